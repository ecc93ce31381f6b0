// What a character reads of its keys, by named key (platform/Keys.h): how
// many steps a key has been held, and whether it went down or up this step.
// The heroine's controller reads the keyboard, an AI's is its own bank of
// virtual keys, and the keys event scripts hold down for a character are
// another bank; so one set of chords and movement rules drives them all.
// Which key jumps, talks or enters a portal stays the key configuration of
// the playing data, which the movement states read for every character.
// What a code that is no key reads as is each controller's own (the keyboard
// and the AI answer -1 and false).
#pragma once

#include <map>
#include <utility>

class Controller {
 public:
  virtual ~Controller() = default;

  // Steps the key has been held, this one included; 0 while it is up.
  virtual int getHeldFrames(int key) const = 0;
  // heldFrames as it stood the step before.
  virtual int getPrevHeldFrames(int key) const = 0;
  // Went down / came up this step.
  virtual bool isJustPressed(int key) const = 0;
  virtual bool isJustReleased(int key) const = 0;
  // The pointer's main button went down this step (a click talks, as the
  // event key does). Only the heroine's own keyboard has a pointer.
  virtual bool isPointerJustPressed() const { return false; }

  // Holds no key, ever: the controller of a character nothing steers.
  static const Controller& none();
};

// The keyboard (with the pad folded onto it), as the main loop refreshed it
// this frame.
class KeyboardController : public Controller {
 public:
  int getHeldFrames(int key) const override;
  int getPrevHeldFrames(int key) const override;
  bool isJustPressed(int key) const override;
  bool isJustReleased(int key) const override;
  // The mouse's left button, as the main loop refreshed it this frame.
  bool isPointerJustPressed() const override;
};

// Keys a script holds down one step at a time (an event's C_inputKey): a
// key pressed in a step counts one step more; a key not pressed since the
// last step() is let go. There is no fresh press and no previous count: the
// previous count reads as the current one, and a key reads as released while
// its count is exactly 1, as the scenes were written for.
class ScriptedKeys : public Controller {
 public:
  // The key is held for this step too.
  void press(int key);
  // Keys no script pressed since the last step are let go.
  void step();

  int getHeldFrames(int key) const override;
  int getPrevHeldFrames(int key) const override { return getHeldFrames(key); }
  bool isJustPressed(int /*key*/) const override { return false; }
  bool isJustReleased(int key) const override { return getHeldFrames(key) == 1; }

 private:
  // Key -> (steps held, pressed since the last step).
  std::map<int, std::pair<int, bool>> keys;
};
