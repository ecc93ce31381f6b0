// The mouse as the game sees it: position in screen pixels, a moved flag
// with its time, button edges and held durations, the wheel, and a pending
// warp. Refreshed once per displayed frame, after the keyboard; between
// refreshes only a warp and the consuming of a press change it.
#pragma once

#include <utility>

#include "core/Singleton.h"

class Mouse : public Singleton<Mouse> {
 public:
  void update();
  // Moves the cursor at the next update; that move does not count as moved.
  void setPosition(int x, int y) {
    state_.warpX = x;
    state_.warpY = y;
  }
  // The move setPosition asked for, until the next update makes it; -1, -1
  // is none.
  std::pair<int, int> pendingWarp() const { return {state_.warpX, state_.warpY}; }

  // The pointer in screen pixels.
  int x() const { return state_.x; }
  int y() const { return state_.y; }
  // Whether the pointer moved this frame (a warp does not count), and the
  // currentTime of the last frame in which it did.
  bool moved() const { return state_.moved; }
  double movedTime() const { return state_.movedTime; }
  // A button went down or up this frame; frames it has been down, this one
  // included (0 when up); frames it has been up, this one included (0 when
  // down).
  bool leftPressed() const { return state_.leftPressed; }
  bool leftReleased() const { return state_.leftReleased; }
  double leftHeldFrames() const { return state_.leftHeldFrames; }
  int leftReleasedFrames() const { return state_.leftReleasedFrames; }
  bool rightPressed() const { return state_.rightPressed; }
  bool rightReleased() const { return state_.rightReleased; }
  double rightHeldFrames() const { return state_.rightHeldFrames; }
  int rightReleasedFrames() const { return state_.rightReleasedFrames; }
  bool middlePressed() const { return state_.middlePressed; }
  double middleHeldFrames() const { return state_.middleHeldFrames; }
  // Notches since the previous frame; positive away from the user.
  int wheel() const { return state_.wheel; }
  // Whether a button went down or up, or the pointer moved, this frame.
  bool acted() const {
    return state_.leftPressed || state_.leftReleased || state_.rightPressed || state_.rightReleased ||
           state_.moved;
  }

  // A press that one screen has acted on reads as no press for the rest of
  // the frame, so that what reads the mouse after it does not act again.
  void consumeLeftPress() { state_.leftPressed = false; }
  void consumeRightPress() { state_.rightPressed = false; }

 private:
  friend class Singleton<Mouse>;
  // Tests arrange a frame's state through it (tests/support/MouseInside.h).
  friend struct MouseTestAccess;
  Mouse() = default;

  // What update() reads from the platform and counts.
  struct State {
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
    int wheel = 0;
    bool moved = false;
    double movedTime = 0;
    int leftReleasedFrames = 0;
    int rightReleasedFrames = 0;
    int warpX = -1;
    int warpY = -1;
  };
  State state_;
};
