#include "map/MapFactory.h"

#include <memory>

#include "map/MapMediator.h"
#include "game/GameMain.h"

std::shared_ptr<MapMediator> MapFactory::changeMap(const std::string& mapName, bool /*noDarken*/) {
  std::shared_ptr<MapMediator> old = gameMain.getMapMediator();
  Point<int> size = old ? old->getMapSize() : Point<int>{0, 0};
  gameMain.newMapMediator(std::make_shared<MapMediator>(size.x, size.y, mapName));
  return gameMain.getMapMediator();
}
