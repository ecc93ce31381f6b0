#include "game/world/actors/EnemyFactory.h"

#include <algorithm>

#include "game/world/actors/CharaImages.h"
#include "game/world/actors/Enemy.h"
#include "game/world/actors/MoverVisitor.h"
#include "core/Numbers.h"
#include "data/SolidDataFacade.h"
#include "data/records/CharaRecords.h"
#include "game/world/map/EnemyPoint.h"
#include "game/world/map/GroundLine.h"
#include "game/world/map/MapMediator.h"
#include "game/world/ai/ScriptAI.h"
#include "game/world/skills/Skill.h"

namespace {

// A character that is no enemy summons outside every enemy group.
constexpr int kNoCluster = -3333;

int clusterOf(const Chara& summoner) {
  const auto* enemy = dynamic_cast<const Enemy*>(&summoner);
  return enemy ? enemy->getClusterIndex() : kNoCluster;
}

// Drops the enemy straight down onto the ground below it.
void fall(Enemy& enemy) {
  enemy.motion().moveWith(Coordinates(0, -4000));
  moveWithMapCollision(enemy);
  enemy.motion().moveByVelocity();
  enemy.motion().stopMoving();
}

bool insideMap(double x, double y, const Point<int>& size) {
  return x >= 5 && x <= size.x - 5 && y >= 5 && y <= size.y - 100;
}

// Its AI, the registry, its skills, the live map, and five frames at once
// so that it stands settled when first drawn.
void finish(const std::shared_ptr<Enemy>& enemy, const CharaData& record, MapMediator& hub) {
  auto ai = std::make_shared<ScriptAI>(enemy, record.aiName, record.aiFuncName);
  ScriptAI::registerInstance(ai);
  enemy->setAI(ai);
  registerEnemy(enemy);
  enemy->createSkills(enemy, record);
  enemy->hpGauge = std::make_shared<Enemy::HPGauge>(enemy);
  setupCharaImages(enemy);
  hub.addEnemy(enemy);
  for (int i = 0; i < 5; ++i) enemy->updateStep();
}

}  // namespace

std::shared_ptr<Enemy> createEnemyFromPoint(const std::string& name, EnemyPoint& point) {
  std::shared_ptr<MapMediator> hub = point.getHub();
  if (!hub) return nullptr;
  static const int enemyMax = truncToInt(movementConstant<"ENEMY_MAX">());
  if (static_cast<int>(hub->getEnemies().size()) >= enemyMax) return nullptr;
  const int cluster = hub->getNewSummonerKey();
  const CharaData* record = SolidDataFacade::getInstance()->getCharaData(name);
  if (!record) return nullptr;
  auto enemy = std::make_shared<Enemy>(*record, cluster);
  enemy->setHub(hub);
  enemy->motion().placeAt(point.getCentre());
  enemy->spawnPoint = point.weak_from_this();
  finish(enemy, *record, *hub);
  return enemy;
}

std::shared_ptr<Enemy> createEnemyAt(const std::string& name, double x, double y, bool snapToGround,
                                     bool clampIntoMap, double maxFall, const Chara& summoner) {
  return createEnemyAt(summoner.getHub(), name, x, y, snapToGround, clampIntoMap, maxFall, clusterOf(summoner));
}

std::shared_ptr<Enemy> createEnemyAt(const std::shared_ptr<MapMediator>& hub, const std::string& name, double x,
                                     double y, bool snapToGround, bool clampIntoMap, double maxFall,
                                     int summonerCluster) {
  if (!hub || !hub->hasRoomForSummon()) return nullptr;
  const CharaData* record = SolidDataFacade::getInstance()->getCharaData(name);
  if (!record) return nullptr;
  auto enemy = std::make_shared<Enemy>(*record, summonerCluster);
  enemy->setHub(hub);
  const Point<int> size = hub->getMapSize();
  if (clampIntoMap) {
    x = std::clamp(x, 5.0, std::max(5.0, size.x - 5.0));
    y = std::clamp(y, 50.0, std::max(50.0, size.y - 100.0));
  }
  enemy->motion().placeAt(Coordinates(x, y));
  if (snapToGround) fall(*enemy);
  if (y - enemy->physics().pos.y > maxFall ||
      !insideMap(enemy->physics().pos.x, enemy->physics().pos.y, size))
    return nullptr;
  finish(enemy, *record, *hub);
  return enemy;
}

std::shared_ptr<Enemy> createEnemyOnGround(const std::string& name, double x, bool clampX, const Chara& summoner,
                                           const GroundLine& line) {
  std::shared_ptr<MapMediator> hub = summoner.getHub();
  if (!hub || !hub->hasRoomForSummon()) return nullptr;
  const CharaData* record = SolidDataFacade::getInstance()->getCharaData(name);
  if (!record) return nullptr;
  auto enemy = std::make_shared<Enemy>(*record, clusterOf(summoner));
  enemy->setHub(hub);
  const Point<int> size = hub->getMapSize();
  if (clampX) x = std::clamp(x, 5.0, std::max(5.0, size.x - 5.0));
  const Coordinates p = line.getGroundPointAtX(truncToInt(x));
  const int px = truncToInt(p.x);
  const int py = truncToInt(p.y + 50 + enemy->body().footHeight / 2.0);
  if (!insideMap(px, py, size)) return nullptr;
  enemy->motion().placeAt(Coordinates(px, py));
  fall(*enemy);
  finish(enemy, *record, *hub);
  return enemy;
}
