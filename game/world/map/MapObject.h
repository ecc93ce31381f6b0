// What a map file places at a fixed spot and what reacts to the player:
// portals, treasure boxes, water and spawn points. A 100 x 100 square from
// its lower-left corner, and an owner of events.
#pragma once

#include <array>
#include <memory>

#include "game/world/actors/Thing.h"
#include "game/world/map/EventOwner.h"

class MapMediator;
class MapObjectData;

class MapObject : public Thing, public EventOwner {
 public:
  MapObject() = default;
  explicit MapObject(const MapObjectData& record);

  int getThingType() const override { return MAP_OBJECT; }
  // The centre of the square.
  Coordinates getPos() const override { return Coordinates(x + 50, y + 50); }
  Coordinates getOwnerPos() const override { return getPos(); }

  int getTriggerLeft() const override { return x; }
  int getTriggerBottom() const override { return y; }
  int getTriggerRight() const override { return getTriggerLeft() + 100; }
  int getTriggerTop() const override { return getTriggerBottom() + 100; }

  int x = 0;
  int y = 0;
  // The map hub the object stands on: the hub sets it when it takes the
  // object; null while it is on none.
  std::shared_ptr<MapMediator> getHub() const { return hub.lock(); }
  void setHub(const std::weak_ptr<MapMediator>& onHub) { hub = onHub; }

  // Left column, bottom row, right column, top row in the hub's object
  // grid; -1 until the hub files an object built from a record.
  std::array<int, 4> cellRange{0, 0, 0, 0};

 private:
  std::weak_ptr<MapMediator> hub;
};
