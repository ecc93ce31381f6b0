// The mouse as the game sees it: position in screen pixels, a moved flag
// with its time, button edges and held durations, the wheel, and a pending
// warp. Refreshed once per displayed frame, after the keyboard.
#pragma once

#include "core/Singleton.h"

class Mouse : public Singleton<Mouse> {
 public:
  void update();
  // Moves the cursor at the next update; that move does not count as moved.
  void setPosition(int x_, int y_) {
    warpX = x_;
    warpY = y_;
  }

  // Whether a button went down or up, or the pointer moved, this frame.
  bool acted() const { return leftPressed || leftReleased || rightPressed || rightReleased || moved; }

  int x = 0;
  int y = 0;
  bool leftPressed = false;
  bool leftReleased = false;
  double leftHeldFrames = 0;
  bool rightPressed = false;
  bool rightReleased = false;
  double rightHeldFrames = 0;
  bool middlePressed = false;
  double middleHeldFrames = 0;
  // Notches since the previous frame; positive away from the user.
  int wheel = 0;
  bool moved = false;
  // currentTime of the last frame in which the mouse moved.
  double movedTime = 0;
  int leftReleasedFrames = 0;
  int rightReleasedFrames = 0;
  // Pending cursor move; -1, -1 is none.
  int warpX = -1;
  int warpY = -1;

 private:
  friend class Singleton<Mouse>;
  Mouse() = default;
};
