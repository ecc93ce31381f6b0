// The live map hub. For now it holds what the camera, the main loop and the
// game states reach: the map's name and size, the player and companions, the
// map objects, and the steps the states run (noted in `journal` until the
// real steps exist).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Coordinates.h"

class Chara;
class DrawInterface;
class Player;

class MapMediator {
 public:
  MapMediator(int xdist, int ydist, std::string mapName = "")
      : xdist(xdist), ydist(ydist), mapName(std::move(mapName)) {}

  // (xdist, ydist) of the map record.
  Point<int> getMapSize() const { return Point<int>{xdist, ydist}; }
  const std::string& getMapName() const { return mapName; }

  Coordinates getPlayerPos() const;
  void setPlayerPos(const Coordinates& pos) { playerPos = pos; }

  std::shared_ptr<Player> getPlayer() const { return player; }
  void setPlayer(std::shared_ptr<Player> p) { player = std::move(p); }
  void takeOverPlayer(std::shared_ptr<Player> p);
  const std::map<std::string, std::shared_ptr<Chara>>& getFriends() const { return friends; }
  void setFriends(const std::map<std::string, std::shared_ptr<Chara>>& f) { friends = f; }

  // Portals and treasure boxes.
  std::vector<std::shared_ptr<DrawInterface>> mapObjects;

  // Puts the player (and the companions) at the position.
  void placePlayerAndFriends(double x, double y, bool downFlag);

  void update();
  void updateEventMode();
  void updateEventOwners();
  void updateCharas();
  void clearFieldEffects();
  void closeTalkBalloons();
  void resetEventMoveParams();

  std::vector<std::string> journal;

 private:
  int xdist;
  int ydist;
  std::string mapName;
  Coordinates playerPos;
  std::shared_ptr<Player> player;
  std::map<std::string, std::shared_ptr<Chara>> friends;
};
