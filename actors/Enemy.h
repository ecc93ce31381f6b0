// An enemy. For now only the character built from its record, which the data
// facade uses to load an enemy's pictures before the map needs them.
#pragma once

#include "actors/Chara.h"

class Enemy : public Chara {
 public:
  explicit Enemy(const CharaData& record) : Chara(record) {}

  // The summoner key under which the hub counts live enemies.
  virtual int getClusterIndex() const { return clusterIndex; }

  int clusterIndex = -1;
};
