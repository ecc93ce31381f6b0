#include "data/PlayScene.h"

#include <memory>

#include "actors/Player.h"
#include "map/MapMediator.h"
#include "shell/Camera.h"
#include "shell/Drawer.h"
#include "shell/GameMain.h"

namespace playscene {

std::optional<std::string> liveMapName() {
  std::shared_ptr<MapMediator> hub = gameMain.getMapMediator();
  if (!hub) return std::nullopt;
  return hub->getMapName();
}

void clearDrawer() { Drawer::getInstance()->clear(); }

void setPlayerPosition(double x, double y) {
  std::shared_ptr<MapMediator> hub = gameMain.getMapMediator();
  std::shared_ptr<Player> player = hub ? hub->getPlayer() : nullptr;
  if (player) player->pos = Coordinates(x, y);
}

std::optional<std::pair<double, double>> livePlayerPosition() {
  std::shared_ptr<MapMediator> hub = gameMain.getMapMediator();
  std::shared_ptr<Player> player = hub ? hub->getPlayer() : nullptr;
  if (!player) return std::nullopt;
  return std::make_pair(player->pos.x, player->pos.y);
}

void resetCamera() {
  std::shared_ptr<Camera> camera = Camera::getInstance();
  camera->setPosition(0.0, 0.0);
  camera->setZoom(1.0);
  camera->enableFollow();
  Coordinates target = camera->getFollowTarget();
  camera->setPosition(target.x, target.y);
}

}  // namespace playscene
