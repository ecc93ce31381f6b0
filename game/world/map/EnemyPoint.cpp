#include "game/world/map/EnemyPoint.h"

#include <cmath>

#include "game/world/actors/Enemy.h"
#include "game/world/actors/Player.h"
#include "data/SolidDataFacade.h"
#include "data/records/MapRecords.h"
#include "game/world/map/MapMediator.h"
#include "core/Random.h"

EnemyPoint::EnemyMaker& EnemyPoint::enemyMaker() {
  static EnemyMaker maker;
  return maker;
}

EnemyPoint::EnemyPoint(const EnemyPointData& record)
    : MapObject(record),
      kinds(record.enemies),
      centre(x + 50, y + 50),
      maxCount(record.maxCount),
      appearFrameMax(record.appearFrameMax),
      appearFrameMin(record.appearFrameMin) {
  for (const auto& [name, weight] : kinds) totalWeight += weight;
}

std::string EnemyPoint::chooseKind(int g) const {
  int sum = 0;
  for (const auto& [name, weight] : kinds) {
    sum += weight;
    if (sum >= g) return name;
  }
  return "";
}

void EnemyPoint::update() {
  static const int popRadius = static_cast<int>(SolidDataFacade::getInstance()->getConstant("ENEMY_POP_R"));
  double distance = 10000.0;
  std::shared_ptr<MapMediator> hub = getHub();
  if (std::shared_ptr<Player> player = hub ? hub->getPlayer() : nullptr) {
    const Coordinates p = player->getPos();
    distance = std::hypot(p.x - centre.x, p.y - centre.y);
  }
  // At most one dead entry goes per step.
  for (auto it = liveEnemies.begin(); it != liveEnemies.end(); ++it) {
    if (it->expired()) {
      liveEnemies.erase(it);
      break;
    }
  }
  // Compared unsigned: a negative maximum sets no limit of the point's own.
  if (liveEnemies.size() >= static_cast<unsigned>(maxCount) || distance < popRadius) return;
  ++counter;
  if (firstSpawnDone && counter <= interval) return;
  firstSpawnDone = true;
  counter = 0;
  const int r1 = gameRand();
  interval = static_cast<int>((r1 + 1) / 32768.0 * (appearFrameMax - appearFrameMin) + appearFrameMin);
  // Negative weights could leave nothing to divide by.
  const int modulus = totalWeight + 1;
  const int g = modulus > 0 ? gameRand() % modulus : 0;
  const std::string kind = chooseKind(g);
  if (kind.empty() || !enemyMaker()) return;
  if (std::shared_ptr<Enemy> enemy = enemyMaker()(kind, *this)) liveEnemies.push_back(enemy);
}
