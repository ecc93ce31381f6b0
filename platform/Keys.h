// The keys the game reads, named once. A key is its DirectInput scan code:
// the index of Input::keyState and of the keyboard's counters, the number the
// key configuration of the save data stores, autoplay's key names and the
// number scripts pass. Decimal, as the data and the scripts write them.
// Nothing else defines a scan code: the SDL implementation maps SDL's codes
// onto these (platform/sdl/SdlInputMap.h), and the AI scripts' own virtual
// keys (1 to 19) are turned into them by ScriptAI.
#pragma once

namespace platform::keys {

inline constexpr int kEscape = 1;
inline constexpr int kDigit1 = 2;  // the digits 1 to 9 follow one another
inline constexpr int kDigit9 = 10;
inline constexpr int kDigit0 = 11;
inline constexpr int kBackspace = 14;
inline constexpr int kEnter = 28;
inline constexpr int kLeftCtrl = 29;
inline constexpr int kS = 31;
inline constexpr int kD = 32;
inline constexpr int kLeftShift = 42;
inline constexpr int kZ = 44;
inline constexpr int kX = 45;
inline constexpr int kC = 46;
inline constexpr int kSpace = 57;
inline constexpr int kRightCtrl = 157;
inline constexpr int kUp = 200;
inline constexpr int kLeft = 203;
inline constexpr int kRight = 205;
inline constexpr int kDown = 208;

// The key of a digit 0 to 9.
constexpr int digit(int n) { return n == 0 ? kDigit0 : kDigit1 + n - 1; }

}  // namespace platform::keys
