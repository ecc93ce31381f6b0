// An invisible spawn point: while fewer of its enemies live than its maximum
// and the player is far enough away, it makes enemies of kinds drawn by
// weight at random intervals.
#pragma once

#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>

#include "game/world/map/MapObject.h"

class Enemy;
class EnemyPointData;

class EnemyPoint : public MapObject, public std::enable_shared_from_this<EnemyPoint> {
 public:
  // Makes an enemy of a chara name at a point (the game installs the enemy
  // factory's createEnemyFromPoint, game/Hooks.cpp); empty when it refuses.
  using EnemyMaker = std::function<std::shared_ptr<Enemy>(const std::string& charaName, EnemyPoint& point)>;
  static EnemyMaker& enemyMaker();

  EnemyPoint() = default;
  explicit EnemyPoint(const EnemyPointData& record);

  // One spawn step of the field.
  void update() override;
  // The kind whose running weight sum first reaches g, in name order; empty
  // when none does.
  std::string chooseKind(int g) const;

  Coordinates getCentre() const { return centre; }
  int getInterval() const { return interval; }
  std::size_t liveCount() const { return liveEnemies.size(); }

  std::map<std::string, int> kinds;
  Coordinates centre;
  int maxCount = 0;
  int appearFrameMax = 0;
  int appearFrameMin = 0;
  int totalWeight = 0;
  int interval = 0;
  int counter = 0;
  bool firstSpawnDone = false;
  std::list<std::weak_ptr<Enemy>> liveEnemies;
};
