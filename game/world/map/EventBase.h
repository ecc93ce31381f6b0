// An event as the world sees it: its owner steps and restarts it, the game
// steps the main one. The scripted events (game/events/Event) and a treasure
// box's built-in event derive from it; both live above the world, so the
// world has them made by the makers the game installs
// (EventOwner::eventMaker, TreasureBox::openEventMaker). Whatever steps an
// event holds it for the whole step, so a script may replace or drop its
// own event.
#pragma once

#include <map>
#include <memory>

#include "game/world/actors/Thing.h"

class EffectImage;

class EventBase : public Thing {
 public:
  int getThingType() const override { return MAP_OBJECT; }
  Coordinates getPos() const override { return Coordinates(0, 0); }

  // One step.
  virtual void update() = 0;
  // Back to waiting for its start, from the beginning.
  virtual void restart() = 0;

  // The effects its script made, by number.
  std::map<int, std::shared_ptr<EffectImage>> effects;
};
