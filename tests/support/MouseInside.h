// Arranging the mouse of a frame by hand, as update() would have left it,
// for tests that drive screens without the platform's pointer.
#pragma once

#include "services/input/Mouse.h"

struct MouseTestAccess {
  static auto& of(Mouse& m) { return m.state_; }
};

// The mouse's state for this frame, to set by field (x, y, leftPressed,
// leftHeldFrames, wheel, warpX, ...).
inline auto& mouseState() { return MouseTestAccess::of(*Mouse::getInstance()); }
