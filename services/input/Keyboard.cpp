#include "services/input/Keyboard.h"

#include <algorithm>
#include <cstdint>

#include "platform/Input.h"
#include "platform/Keys.h"

namespace {
struct PadFold {
  std::uint32_t bit;
  int code;
};
// Pad 1's buttons and directions, as the keys they stand for. The platform
// reports the analogue stick past half its range as the direction bits.
constexpr PadFold kPadFold[] = {
    {platform::kPadButton1 << 0, platform::keys::kZ},
    {platform::kPadButton1 << 1, platform::keys::kX},
    {platform::kPadButton1 << 2, platform::keys::kC},
    {platform::kPadButton1 << 3, platform::keys::kLeftShift},
    {platform::kPadButton1 << 4, platform::keys::kLeftCtrl},
    {platform::kPadButton1 << 8, platform::keys::kEscape},
    {platform::kPadButton1 << 9, platform::keys::kSpace},
    {platform::kPadDown, platform::keys::kDown},
    {platform::kPadUp, platform::keys::kUp},
    {platform::kPadLeft, platform::keys::kLeft},
    {platform::kPadRight, platform::keys::kRight},
};
}  // namespace

void Keyboard::update() {
  std::uint8_t down[kKeyCount] = {};
  platform::Input& in = platform::input();
  in.keyState(down);
  std::uint32_t pad = in.padState();
  // The pad only adds presses; it never lifts a key the keyboard holds.
  for (const PadFold& f : kPadFold)
    if (pad & f.bit) down[f.code] = 1;

  for (int i = 0; i < kKeyCount; ++i) {
    prevHeld[i] = held[i];
    if (down[i]) {
      released[i] = 0;
      held[i] = std::min(held[i] + 1, kMaxFrames);
    } else {
      held[i] = 0;
      released[i] = std::min(released[i] + 1, kMaxFrames);
    }
  }
}

int Keyboard::getHeldFrames(int code) const { return isKey(code) ? held[code] : -1; }

int Keyboard::getPrevHeldFrames(int code) const { return isKey(code) ? prevHeld[code] : -1; }

bool Keyboard::isJustPressed(int code) const { return isKey(code) && held[code] == 1; }

bool Keyboard::isJustReleased(int code) const { return isKey(code) && released[code] == 1; }

void Keyboard::consumePress(int code) {
  if (isKey(code) && held[code] == 1) held[code] = 2;
}
