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

class Canvas;
class Chara;
class DrawInterface;
class EnemyPoint;
class MapObject;
class Player;
class PolygonImage;
class Portal;
class TreasureBox;
class Water;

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

  // ---- Filled by the map build; services of the event commands
  // ---- (map/MapMediatorServices.cpp).
  void addCanvas(std::shared_ptr<Canvas> canvas, double depth) { canvases[depth] = std::move(canvas); }
  // Into the canvas filed under exactly that depth (the build adds it first).
  void addToCanvas(std::shared_ptr<DrawInterface> drawable, double depth);
  void setOutsideImage(std::shared_ptr<PolygonImage> image);
  void addEnemyPoint(std::shared_ptr<EnemyPoint> point);
  // The portal starts its event, is shown and joins the map objects.
  void addPortal(std::shared_ptr<Portal> portal);
  void addWater(std::shared_ptr<Water> water);
  void addTreasureBox(std::shared_ptr<TreasureBox> box);
  // Plays the portal's sound and asks for the change to the map it leads to.
  void enterPortal(const Chara& player, Portal& portal);

  // The map's message board (empty on every newly built map); -1 when unwritten.
  int getMapMessage(const std::string& name) const;
  void setMapMessage(const std::string& name, int value) { mapMessages[name] = value; }
  // The live size of a summoner's cluster; 0 when absent.
  int getAliveEnemyCount(int key) const;
  // 1 on an empty table, else the largest key + 1.
  int getNewSummonerKey() const;

  std::map<double, std::shared_ptr<Canvas>> canvases;
  std::shared_ptr<PolygonImage> outsideImage;
  std::vector<std::shared_ptr<EnemyPoint>> enemyPoints;
  std::vector<std::shared_ptr<Water>> waters;
  // Portals and treasure boxes as owners of events (mapObjects holds them
  // as drawables).
  std::vector<std::shared_ptr<MapObject>> objectOwners;
  std::map<int, int> aliveEnemyCounts;
  std::map<std::string, int> mapMessages;

 private:
  int xdist;
  int ydist;
  std::string mapName;
  Coordinates playerPos;
  std::shared_ptr<Player> player;
  std::map<std::string, std::shared_ptr<Chara>> friends;
};
