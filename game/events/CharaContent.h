// The commands that steer a map character in a scene: an event motion, and
// a key held in its scripted input.
#pragma once

#include <memory>
#include <string>

#include "game/events/EventContent.h"

class CharaObject;

// The character plays the motion; finished when the motion has played out
// (a looping one only when the event ends it) or the character is gone.
class MotionContent : public EventContent {
 public:
  MotionContent(const std::shared_ptr<CharaObject>& chara, const std::string& motion, bool loop);
  int update() override;

  std::weak_ptr<CharaObject> chara;
};

// The key counts as held by the named character for `frames` steps; the
// command ends early when the character leaves the map.
class KeyInputContent : public EventContent {
 public:
  KeyInputContent(std::string name, int key, int frames);
  int update() override;

  std::string name;
  int key;
  int frames;
  int count = 0;
};
