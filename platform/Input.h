// Input: keys, the first game pad folded onto keys, and the mouse.
#pragma once

#include "platform/Types.h"
#include <cstdint>

namespace platform {

constexpr int kKeyCount = 256;

// Game pad bits, folded onto keys by the keyboard.
enum PadBit : std::uint32_t {
  kPadDown = 1u << 0,
  kPadLeft = 1u << 1,
  kPadRight = 1u << 2,
  kPadUp = 1u << 3,
  kPadButton1 = 1u << 4,  // further buttons follow: kPadButton1 << n
};

enum MouseButton : int { kMouseLeft = 1, kMouseRight = 2, kMouseMiddle = 4 };

class Input {
 public:
  virtual ~Input() = default;
  // Fills 256 entries, non-zero = held, indexed by DirectInput scan code.
  // Read once per frame: a key pressed and let go since the last read reads
  // as held this once.
  virtual void keyState(std::uint8_t out[kKeyCount]) = 0;
  // Pad 1 as a PadBit mask; 0 without a pad.
  virtual std::uint32_t padState() = 0;
  // Logical position, also outside the window.
  virtual void mousePosition(int& x, int& y) = 0;
  // Sets the logical pointer at once, clamped to the screen; never counts as
  // movement.
  virtual void warpMouse(int x, int y) = 0;
  // MouseButton bits currently held, or pressed since the last read (once).
  virtual int mouseButtons() = 0;
  // Wheel notches since the last call (up positive).
  virtual int takeWheel() = 0;
};

// The installed implementation (see Services.h).
Input& input();

}  // namespace platform
