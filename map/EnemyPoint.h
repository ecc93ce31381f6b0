// An enemy spawn point. For now only its place among the map objects; its
// step (EventOwner::update, overridden) spawns enemies once the maps land.
#pragma once

#include "map/MapObject.h"

class EnemyPoint : public MapObject {
 public:
  using MapObject::MapObject;
};
