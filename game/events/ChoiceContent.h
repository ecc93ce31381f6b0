// The commands of the choice, system-message and note functions. The choice
// and system balloons live in the game's maps by number (EventGame); the commands find
// them there each step and finish at once when the number holds none.
#pragma once

#include <memory>

#include "game/events/EventContent.h"

class NoteBalloon;

// Lasts until the note has closed itself.
class NoteBalloonContent : public EventContent {
 public:
  explicit NoteBalloonContent(std::weak_ptr<NoteBalloon> note) : note(std::move(note)) {}
  int update() override;

  std::weak_ptr<NoteBalloon> note;
};

// Lasts until the choice is made (or the balloon is gone), then plays "a_key".
class SelectBalloonContent : public EventContent {
 public:
  explicit SelectBalloonContent(int id) : id(id) {}
  int update() override;

  int id;
};

class CloseSelectBalloonContent : public EventContent {
 public:
  explicit CloseSelectBalloonContent(int id) : id(id) {}
  int update() override;

  int id;
};

// Steps its system balloon once more each step (besides the game's step)
// until it has finished, then plays "a_key".
class SystemMessageContent : public EventContent {
 public:
  explicit SystemMessageContent(int id) : id(id) {}
  int update() override;

  int id;
};

class CloseSystemMessageContent : public EventContent {
 public:
  explicit CloseSystemMessageContent(int id) : id(id) {}
  int update() override;

  int id;
};
