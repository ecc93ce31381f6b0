#include "game/world/map/MapObject.h"

#include "data/records/MapRecords.h"

MapObject::MapObject(const MapObjectData& record)
    : EventOwner(record),
      x(record.position.x),
      y(record.position.y),
      cellRange{-1, -1, -1, -1} {}
