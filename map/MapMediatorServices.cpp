// The hub's map-object building blocks for the map build and its services
// for event commands: kept apart from the hub's own step and queries.
#include "map/MapMediator.h"
#include "map/Portal.h"
#include "map/TreasureBox.h"

void MapMediator::addPortal(const std::shared_ptr<Portal>& portal) {
  portal->startPortalEvent();
  portal->show();
  addMapObject(portal);
}

void MapMediator::addTreasureBox(const std::shared_ptr<TreasureBox>& box) {
  box->show();
  box->prepareOpenEvent();
  addMapObject(box);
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
