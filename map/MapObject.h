// Objects a map file places at a fixed spot: portals, treasure boxes, water,
// spawn points. For now the common part the map hub files and triggers (the
// position, the 100 x 100 trigger square, the cell range) and the portal's
// destination and sound; pictures, scripts and entry come with the maps.
#pragma once

#include <array>
#include <string>

#include "actors/Thing.h"
#include "data/records/MapRecords.h"
#include "events/EventOwner.h"

class MapObject : public Thing, public EventOwner {
 public:
  MapObject() = default;
  explicit MapObject(const MapObjectData& r) : x(r.position.x), y(r.position.y) {
    hasEventKey = r.hasEventKey != 0;
  }

  int getThingType() const override { return MAP_OBJECT; }
  Coordinates getPos() const override { return Coordinates(x + 50.0, y + 50.0); }

  int getTriggerLeft() const override { return x; }
  int getTriggerBottom() const override { return y; }
  int getTriggerRight() const override { return getTriggerLeft() + 100; }
  int getTriggerTop() const override { return getTriggerBottom() + 100; }

  int x = 0;
  int y = 0;
  // Left column, bottom row, right column, top row in the hub's object grid.
  std::array<int, 4> cellRange{0, 0, 0, 0};
};

class Portal : public MapObject {
 public:
  Portal() = default;
  explicit Portal(const PortalData& r)
      : MapObject(r), nextPortalIndex(r.nextPortalIndex), nextMapName(r.nextMapName), seName(r.seName) {}

  std::string getNextMapName() const { return nextMapName; }
  std::string getSEName() const { return seName; }
  // Where the destination portal stands on its map.
  Point<int> getDestinationPosition() const;

  int nextPortalIndex = 0;
  std::string nextMapName;
  std::string seName;
};
