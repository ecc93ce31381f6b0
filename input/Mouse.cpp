#include "input/Mouse.h"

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
  moved = false;
  int nx = 0, ny = 0;
  if (warpX == -1 && warpY == -1) {
    in.mousePosition(nx, ny);
    if (nx != x || ny != y) {
      moved = true;
      movedTime = currentTime;
    }
  } else {
    in.warpMouse(warpX, warpY);
    // The platform clamps the warp to the screen; take the point it settled on.
    in.mousePosition(nx, ny);
    warpX = warpY = -1;
  }
  x = nx;
  y = ny;

  leftPressed = leftReleased = rightPressed = rightReleased = middlePressed = false;
  int buttons = in.mouseButtons();
  stepButton(buttons & platform::kMouseLeft, leftPressed, leftReleased, leftHeldFrames, leftReleasedFrames);
  stepButton(buttons & platform::kMouseRight, rightPressed, rightReleased, rightHeldFrames,
             rightReleasedFrames);
  if (buttons & platform::kMouseMiddle) {
    if (middleHeldFrames == 0) middlePressed = true;
    middleHeldFrames += 1;
  } else {
    middleHeldFrames = 0;
  }
  wheel = in.takeWheel();
}
