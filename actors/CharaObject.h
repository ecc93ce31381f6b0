// A map character (villagers, companions' bodies, script-made characters).
// For now the character built from its record, which the data facade uses to
// load a map character's pictures before a script needs them, and its event
// side: a trigger rectangle around its body and the active flag the map hub
// reads. Its events and scripted input come with the map characters.
#pragma once

#include "actors/Chara.h"
#include "events/EventOwner.h"

class CharaObject : public Chara, public EventOwner {
 public:
  explicit CharaObject(const CharaData& record) : Chara(record) {}

  bool isMapChara() const override { return true; }
  bool isEventActive() const override { return active; }

  Coordinates getOwnerPos() const override { return getPos(); }
  // What its talk balloon's name plate shows.
  std::string getOwnerName() const override { return getName(); }
  int getTriggerLeft() const override { return getLeft(); }
  int getTriggerRight() const override { return getRight(); }
  int getTriggerTop() const override { return getTop(); }
  int getTriggerBottom() const override { return getBottom(); }
};
