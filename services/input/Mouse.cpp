#include "services/input/Mouse.h"

#include "platform/Input.h"
#include "core/FrameClock.h"

namespace {
void stepButton(bool down, bool& pressed, bool& releasedNow, double& heldFrames, int& releasedFrames) {
  if (down) {
    releasedFrames = 0;
    if (heldFrames == 0) pressed = true;
    heldFrames += 1;
  } else {
    heldFrames = 0;
    if (releasedFrames == 0) releasedNow = true;
    releasedFrames += 1;
  }
}
}  // namespace

void Mouse::update() {
  platform::Input& in = platform::input();
  State& s = state_;
  s.moved = false;
  int nx = 0, ny = 0;
  if (s.warpX == -1 && s.warpY == -1) {
    in.mousePosition(nx, ny);
    if (nx != s.x || ny != s.y) {
      s.moved = true;
      s.movedTime = currentTime;
    }
  } else {
    in.warpMouse(s.warpX, s.warpY);
    // The platform clamps the warp to the screen; take the point it settled on.
    in.mousePosition(nx, ny);
    s.warpX = s.warpY = -1;
  }
  s.x = nx;
  s.y = ny;

  s.leftPressed = s.leftReleased = s.rightPressed = s.rightReleased = s.middlePressed = false;
  int buttons = in.mouseButtons();
  stepButton(buttons & platform::kMouseLeft, s.leftPressed, s.leftReleased, s.leftHeldFrames,
             s.leftReleasedFrames);
  stepButton(buttons & platform::kMouseRight, s.rightPressed, s.rightReleased, s.rightHeldFrames,
             s.rightReleasedFrames);
  if (buttons & platform::kMouseMiddle) {
    if (s.middleHeldFrames == 0) s.middlePressed = true;
    s.middleHeldFrames += 1;
  } else {
    s.middleHeldFrames = 0;
  }
  s.wheel = in.takeWheel();
}
