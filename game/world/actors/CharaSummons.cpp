#include "game/world/actors/CharaSummons.h"

#include "game/world/actors/Enemy.h"

int CharaSummons::registerSummoned(const std::weak_ptr<Enemy>& enemy) {
  const int id = enemies_.empty() ? 1 : enemies_.rbegin()->first + 1;
  enemies_[id] = enemy;
  return id;
}

bool CharaSummons::checkAlive(int id) {
  auto it = enemies_.find(id);
  if (it == enemies_.end()) return false;
  if (it->second.expired()) {
    enemies_.erase(it);
    return false;
  }
  return true;
}

Coordinates CharaSummons::getSummonedPos(int id) {
  auto it = enemies_.find(id);
  if (it != enemies_.end()) {
    if (std::shared_ptr<Enemy> enemy = it->second.lock()) return enemy->physics().pos;
    enemies_.erase(it);
  }
  return Coordinates(2147483647, 2147483647);
}
