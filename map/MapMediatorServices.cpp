// The hub's building blocks for the map build and its services for event
// commands: kept apart from the hub's own step and queries.
#include "actors/Chara.h"
#include "data/SolidDataFacade.h"
#include "map/Canvas.h"
#include "map/EnemyPoint.h"
#include "map/MapMediator.h"
#include "map/Portal.h"
#include "map/TreasureBox.h"
#include "map/Water.h"
#include "game/GameMain.h"
#include "graphics/PolygonImage.h"
#include "audio/SoundControler.h"

void MapMediator::addToCanvas(std::shared_ptr<DrawInterface> drawable, double depth) {
  auto it = canvases.find(depth);
  if (it != canvases.end()) it->second->add(std::move(drawable));
}

void MapMediator::setOutsideImage(std::shared_ptr<PolygonImage> image) {
  if (!image) return;
  outsideImage = std::move(image);
  outsideImage->show();
}

void MapMediator::addEnemyPoint(std::shared_ptr<EnemyPoint> point) { enemyPoints.push_back(std::move(point)); }

void MapMediator::addPortal(std::shared_ptr<Portal> portal) {
  portal->startPortalEvent();
  portal->show();
  mapObjects.push_back(portal);
  objectOwners.push_back(portal);
}

void MapMediator::addWater(std::shared_ptr<Water> water) {
  water->show();
  waters.push_back(std::move(water));
}

void MapMediator::addTreasureBox(std::shared_ptr<TreasureBox> box) {
  box->show();
  box->prepareOpenEvent();
  mapObjects.push_back(box);
  objectOwners.push_back(box);
}

void MapMediator::enterPortal(const Chara& player, Portal& portal) {
  SoundControler::getInstance()->playSE(portal.getSEName(), false, false, nullptr);
  const std::string next = portal.getNextMapName();
  const Point<int> at = portal.getDestinationPosition();
  const bool down = SolidDataFacade::getInstance()->getPortalDownFlag(next, portal.nextPortalIndex);
  gameMain.requestMapChange(next, at.x + 50, at.y + player.bodyHeight / 2 + 1, down, true, false, false);
}

int MapMediator::getMapMessage(const std::string& name) const {
  auto it = mapMessages.find(name);
  return it == mapMessages.end() ? -1 : it->second;
}

int MapMediator::getAliveEnemyCount(int key) const {
  auto it = aliveEnemyCounts.find(key);
  return it == aliveEnemyCounts.end() ? 0 : it->second;
}

int MapMediator::getNewSummonerKey() const {
  return aliveEnemyCounts.empty() ? 1 : aliveEnemyCounts.rbegin()->first + 1;
}
