// The enemies a character summoned, filed by id, so that its scripts can
// ask after them: a new one takes one past the highest id held, and an
// enemy that is gone is forgotten when it is asked after.
#pragma once

#include <map>
#include <memory>

#include "core/Coordinates.h"

class Enemy;

class CharaSummons {
 public:
  // Files the enemy; its id.
  int registerSummoned(const std::weak_ptr<Enemy>& enemy);
  // The enemy of that id is alive (a dead one is forgotten).
  bool checkAlive(int id);
  // Where the enemy of that id is; (2147483647, 2147483647) when it is gone
  // (and forgotten) or was never filed.
  Coordinates getSummonedPos(int id);
  // The ids filed, those of enemies gone but not yet asked after included.
  std::size_t size() const { return enemies_.size(); }

 private:
  std::map<int, std::weak_ptr<Enemy>> enemies_;
};
