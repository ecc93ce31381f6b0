// The built-in event of an opened treasure box: it gives the items, shows
// what was inside, stores the box's flag, waits for the player and returns
// to the field. The box (game/world/map/TreasureBox) has it made through its opening
// event maker, which the game installs.
#pragma once

#include <memory>

#include "game/events/Event.h"

class TreasureBox;

class TreasureBoxEvent : public Event {
 public:
  TreasureBoxEvent(PlayInProgress& plays, std::weak_ptr<TreasureBox> box)
      : Event(plays), box(std::move(box)) {}
  void update() override;

  std::weak_ptr<TreasureBox> box;
  int step = 0;
};
