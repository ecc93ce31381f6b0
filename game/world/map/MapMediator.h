// The live map: it owns everything on the current map (the player and the
// companions while they are on it, enemies, spawn points, map characters,
// map objects, water, grounds, free movers such as dropped items, effects),
// steps it in a fixed order, and answers the collision, hit and trigger
// questions of the field through three 151-pixel grids and a 51-pixel enemy
// partition, so that every query looks only at the cells near the asker.
#pragma once

#include <array>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "game/world/actors/Attack.h"
#include "core/Bound.h"
#include "core/Coordinates.h"
#include "game/world/map/EnemySchedule.h"
#include "game/world/map/SpatialPartition.h"

class Attack;
class Canvas;
class Chara;
class DrawInterface;
class EffectImage;
class Enemy;
class CharaData;
class EnemyPoint;
class EventOwner;
class Ground;
class GroundLine;
class MapData;
class MapObject;
class Mover;
class Player;
class PolygonImage;
class Portal;
class TreasureBox;
class Water;
struct CharaObjectData;

// The construction values of an effect a character starts on itself.
struct EffectSettings {
  int lifetime = 0;
  bool animate = true;
  bool loop = true;
  bool followOwner = true;
  bool followOwnerFacing = false;
  int layer = 0;
  int xImageBias = 0;
  int yImageBias = 0;
  bool turn = false;
  int blendMode = 1;
  bool screenSpace = false;
  bool keep = false;
  bool freezeInEvents = false;
  double scaleX = 1.0;
  double scaleY = 1.0;
  double rot = 0.0;
  double depth = 1.0;
  double alpha = 255.0;
  double vx = 0.0;
  double vy = 0.0;
  double rotSpeed = 0.0;
  double scaleSpeedX = 0.0;
  double scaleSpeedY = 0.0;
  double alphaSpeed = 0.0;
};

// Whatever the hub takes (the heroine and companions, enemies, map
// characters, free movers, map objects, spawn points, water) is handed the
// hub's reference (setHub) and reaches the hub through it; the hub must be
// held by a shared pointer for that.
class MapMediator : public std::enable_shared_from_this<MapMediator> {
 public:
  static constexpr int kCellSize = 151;
  static constexpr int kEnemyCellSize = 51;

  // What scripts can fill through the hub, each call after call for as long
  // as they run, stops at a size no map of a real game comes near; past it
  // a new one is refused (one console line until there is room again).
  // Effects alive at once (a crowd defeated together makes a few hundred):
  static constexpr std::size_t kMostEffects = 1024;
  // Enemies on the map that scripts may summon up to (spawn points keep to
  // the game's own ENEMY_MAX): room for a swarm of a thousand, which the
  // field step is measured at (bench_field):
  static constexpr std::size_t kMostEnemies = 1024;
  // Lines of the scripts' temporary grounds together (every body meets each
  // of them every step):
  static constexpr std::size_t kMostScriptGroundLines = 1024;
  // Enemies one enemy's body push meets in a cell of the enemy grid. Bodies
  // that overlap push each other apart every step; in a crowd at one spot
  // (a spawn point's, a script summoning at one place) each would push every
  // other, a step growing with the square of the crowd (300 took half a
  // second). Past this many in a cell each meets the ones after it in the
  // cell, as many as this: more than a map's spawn points hold at once
  // (ENEMY_MAX), so that an ordinary crowd pushes as it always did. The
  // heroine's and her companions' pushes and every strike meet them all.
  static constexpr std::size_t kMostPushedInACell = 16;
  // Names on the map's message board, and each name's bytes:
  static constexpr std::size_t kMostMapMessages = 4096;
  static constexpr std::size_t kLongestMapMessageName = 64;

  // A grid cell: weak references to what passes through it.
  template <class T>
  using Cell = std::shared_ptr<std::vector<std::weak_ptr<T>>>;
  template <class T>
  using Grid = std::vector<std::vector<Cell<T>>>;
  template <class T>
  using CellList = std::vector<Cell<T>>;

  // The hub of a map record kept by the data tables.
  explicit MapMediator(MapData& mapData);
  // A hub over a record of its own with that name and size (tests, and maps
  // the index lacks).
  MapMediator(int xdist, int ydist, std::string mapName = "");
  ~MapMediator();

  MapData& getMapData() const { return *mapData; }
  // (xdist, ydist) of the map record.
  Point<int> getMapSize() const;
  const std::string& getMapName() const;

  // Grid index of a coordinate: truncated, then divided by the cell size,
  // so (-151, 151) falls in 0 and -151 or less outside the grid.
  static int cellIndex(double v) { return static_cast<int>(truncToInt(v) / static_cast<double>(kCellSize)); }
  int getMaxColumn() const { return maxColumn; }
  int getMaxRow() const { return maxRow; }

  // Building blocks of the map build.
  void initGrids(int width, int height);
  void addCanvas(const std::shared_ptr<Canvas>& canvas, double depth);
  void addToCanvas(const std::shared_ptr<DrawInterface>& drawable, double depth);
  void addGround(const std::shared_ptr<Ground>& ground);
  void setOutsideImage(const std::shared_ptr<PolygonImage>& image);
  void addEnemyPoint(const std::shared_ptr<EnemyPoint>& point);
  void addWater(const std::shared_ptr<Water>& water);
  // Files the object in the object grid (the portal and treasure box steps
  // of the map build add them with addMapObject).
  void addMapObject(const std::shared_ptr<MapObject>& object);
  // Map objects and map characters alike: whatever answers the trigger and
  // the keys. Answers the cell range it was filed under.
  std::array<int, 4> addObjectToGrid(const std::shared_ptr<EventOwner>& object);
  std::array<int, 4> getObjectCellRange(const EventOwner& object) const;
  // A map character by name; the first of a name enters the by-name table.
  void addChara(const std::shared_ptr<Chara>& chara);
  // A map character of the map file: built from its character's data,
  // with its pictures, shown and filed; one the tables lack is left out.
  // Its events come with the events.
  void addCharaObject(const CharaObjectData& record);

  // Player, companions and enemies.
  void setPlayer(std::shared_ptr<Player> p);
  void takeOverPlayer(std::shared_ptr<Player> p);
  std::shared_ptr<Player> getPlayer() const { return player; }
  Coordinates getPlayerPos() const;
  // Where the player stands while the map has none (a map change in
  // progress); kept for the camera.
  void setPlayerPos(const Coordinates& pos) { playerPos = pos; }
  const std::map<std::string, std::shared_ptr<Chara>>& getFriends() const { return friends; }
  void setFriends(const std::map<std::string, std::shared_ptr<Chara>>& table);
  void addEnemy(const std::shared_ptr<Enemy>& enemy);
  const std::vector<std::shared_ptr<Enemy>>& getEnemies() const { return enemies; }
  // Room for one more enemy a script summons; the first refusal is said.
  bool hasRoomForSummon() { return enemyBound.admits(enemies.size()); }
  const std::map<int, int>& getAliveEnemyCounts() const { return aliveEnemyCounts; }
  SpatialPartition<int, Enemy>& getEnemyPartition() { return *enemyPartition; }
  // The enemies' turns (the crowd benchmark switches its reads).
  EnemySchedule& getEnemySchedule() { return enemySchedule; }

  // Puts a character at (x, y), out of water and off the ground; with snap
  // dropped onto the first floor below.
  void placeChara(bool snap, const std::shared_ptr<Chara>& chara, double x, double y);
  void placePlayerAndFriends(bool snap, double x, double y);
  // A companion arriving with the heroine (a map entry, a load) stands a
  // step behind her, or ahead of her when a wall is behind, on the ground
  // there; false, with the companion left where she was, when neither spot
  // has ground near the heroine's feet. `order` counts the companions placed
  // before her, each a step farther off.
  bool placeBesideHeroine(const std::shared_ptr<Chara>& companion, int order);
  // The heroine outside the map rectangle: back at her saved place, dropped
  // onto the ground; when that leads out of the map again, dropped from the
  // top of the map above it instead (one diagnostic line).
  void returnPlayerToMap(const std::shared_ptr<Chara>& p);
  // As the map entry asks: the down flag drops them onto the ground.
  void placePlayerAndFriends(double x, double y, bool downFlag) { placePlayerAndFriends(downFlag, x, y); }

  // Free movers and effects.
  void dropItem(int itemKind, double angle, const std::string& itemName, double x, double y);
  void addMover(const std::shared_ptr<Mover>& mover);
  const std::map<int, std::shared_ptr<Mover>>& getMovers() const { return movers; }
  void addMoverToGrid(const std::shared_ptr<Mover>& mover);
  void removeMoverFromGrid(const Mover& mover);
  // Files the effect under the owner (not when the map holds kMostEffects).
  void addEffect(int ownerId, const std::shared_ptr<EffectImage>& effect);
  // Room for one more effect; the first refusal is said.
  bool hasRoomForEffect();
  // An effect of "image/Ef/" + name on the owner, shown at once and filed
  // under the owner's mover number; none (empty) past kMostEffects.
  std::weak_ptr<EffectImage> startEffect(const std::shared_ptr<Mover>& owner, const std::string& name,
                                         const EffectSettings& settings);
  const std::multimap<int, std::shared_ptr<EffectImage>>& getEffects() const { return effects; }

  // Per-step and state hooks.
  void update();
  void updateEventMode();
  void updateEnemies();
  void updateEventOwners();
  // Field mode: the named plain map characters that are active; event mode
  // (the default, as the map entry asks): every named character.
  void updateCharas(bool fieldMode = false);
  void updateMovers();
  void updateTalkBalloons();
  void clearFieldEffects();
  void closeTalkBalloons();
  void resetEventMoveParams();

  // Queries.
  void collectLineCells(const Mover& m, CellList<GroundLine>& out) const;
  void collectObjectCells(const Mover& m, CellList<EventOwner>& out) const;
  void collectMoverCells(const Mover& m, CellList<Mover>& out) const;
  bool collideMover(Mover& m);
  bool collideWithLine(Mover& m, const std::shared_ptr<GroundLine>& line);
  // The nearest point where the segment enters the terrain, or (-11111, -11111).
  Coordinates getIntersection(double x1, double y1, double x2, double y2) const;
  bool checkWater(Mover& m);
  bool hitEnemies(const std::shared_ptr<Attack>& attack);
  bool hitPlayer(const std::shared_ptr<Attack>& attack);
  // The same with what the attack's step read of it once for both.
  bool hitEnemies(Attack& attack, const Attack::Strike& strike);
  bool hitPlayer(Attack& attack, const Attack::Strike& strike);
  bool checkPlayerInTriggers(const std::shared_ptr<Player>& p);
  bool pressPortalKey(const std::shared_ptr<Player>& p);
  bool pressEventKey(const std::shared_ptr<Player>& p);
  void enterPortal(const std::shared_ptr<Player>& p, const Portal& portal);
  void pickUpItems(const std::shared_ptr<Player>& p);
  std::shared_ptr<Chara> getChara(bool warn, const std::string& name) const;
  // The cell of the character's foot point.
  Point<int> getCellOf(const Mover& chara) const;

  // The ground-line grid itself, column by column (the companion's search).
  const Grid<GroundLine>& getGroundLineGrid() const { return groundLineGrid; }
  // Ground lines filed in a cell (empty outside the grid).
  std::vector<std::shared_ptr<GroundLine>> linesInCell(int column, int row) const;

  std::list<std::shared_ptr<MapObject>> mapObjects;
  // Temporary grounds of event and skill scripts: owner id -> ground id.
  // Changed through addGroundOfOwner and the deletes, which count the lines.
  std::map<int, std::map<int, std::shared_ptr<Ground>>> scriptGrounds;
  std::map<std::string, int> mapMessages;

  // Calls of the state hooks, in order, for the game-state tests. Only the
  // latest calls are kept (the field steps one a frame for hours).
  std::vector<std::string> journal;
  static constexpr std::size_t kJournalKept = 256;

  // ---- Map objects of the map build and services of event commands
  // ---- (game/world/map/MapMediatorServices.cpp).
  // The portal starts its event, is shown and joins the map objects.
  void addPortal(const std::shared_ptr<Portal>& portal);
  // The box is shown, makes its opening event and joins the map objects.
  void addTreasureBox(const std::shared_ptr<TreasureBox>& box);
  // The map's message board (empty on every newly built map); -1 when unwritten.
  int getMapMessage(const std::string& name) const;
  // A new name past kMostMapMessages, or longer than kLongestMapMessageName,
  // is refused; written names change.
  void setMapMessage(const std::string& name, int value);
  // The live size of a summoner's cluster; 0 when absent.
  int getAliveEnemyCount(int key) const;
  // 1 on an empty table, else the largest key + 1.
  int getNewSummonerKey() const;
  // Named characters. A missing name is reported (shortMessage: the short
  // form of the message) and nothing changes.
  void moveTo(bool snap, bool shortMessage, const std::string& name, double x, double y);
  // A map character of the record of that name, shown and filed, unless a
  // live one of the name exists; scripts then move it with moveTo.
  void generateChara(const std::string& name);
  void eraseChara(bool shortMessage, const std::string& name);
  void changeEventRunSpeed(int speed, const std::string& name);
  void changeEventJumpPower(int power, const std::string& name);
  void changeLayer(const std::string& name, int layer);
  // 1 when the name is missing or its balloon has closed; else 0.
  int releaseClosedTalkBalloon(const std::string& name);
  std::weak_ptr<Chara> getFriend(const std::string& name) const;
  void deleteFriend(const std::string& name);
  // A companion of the record of that name joins (replacing a map
  // character of the name, a little above it); its travel flag is set.
  void addFriend(const std::string& name);
  // The map character of that name becomes a companion of its own record
  // (nothing when no map character has the name).
  void friendize(const std::string& name);
  // Companions whose travel flags are set join at the player.
  void restoreFriends();
  // Temporary grounds of scripts, by the owner's mover number and the
  // script's ground id.
  void addGroundOfOwner(const Mover& owner, int groundId, const std::shared_ptr<Ground>& ground);
  // Whether a ground of `lines` lines may be filed under the owner's id
  // (what it would replace makes room): asked before the ground is built,
  // the bound said once when not.
  bool hasRoomForGround(const Mover& owner, int groundId, std::size_t lines);
  void deleteGroundOfOwner(const Mover& owner, int groundId);
  void deleteAllGroundOfOwner(const Mover& owner);
  // Every enemy leaves at once (no defeat, no drops); the clusters' counts
  // go with them.
  void deleteAllEnemies();
  // What the map build filled in.
  const std::map<double, std::shared_ptr<Canvas>>& getCanvases() const { return canvases; }
  const std::list<std::shared_ptr<Water>>& getWaters() const { return waters; }
  const std::list<std::shared_ptr<EnemyPoint>>& getEnemyPoints() const { return enemyPoints; }
  std::shared_ptr<PolygonImage> getOutsideImage() const { return outsideImage; }

 private:
  // A companion of the record joins in place of a map character of the name.
  void joinAsFriend(const std::string& name, const CharaData& record);
  // The map character leaves the map: out of the map characters and out of
  // the object-grid cells it was filed in.
  void removeMapChara(std::multimap<std::string, std::shared_ptr<Chara>>::iterator it);
  // The live character filed under the name (present tells a dead entry
  // from a missing one).
  std::shared_ptr<Chara> findNamed(const std::string& name, bool& present) const;
  // Files a call in the journal, dropping the oldest beyond what is kept.
  void note(const char* call);
  // The steps without their journal entries.
  void stepEventOwners();
  // The game-wide events' owner, which the game keeps across maps.
  void stepUtilityEventOwner();
  void stepCharas(bool fieldMode);
  bool validCell(int c, int r) const { return c >= 0 && r >= 0 && c <= maxColumn && r <= maxRow; }
  // Whether a wall stands between x1 and x2 (its foot x in that span) and
  // reaches into the heights bottom to top.
  bool wallBetween(double x1, double x2, double bottom, double top) const;
  // Each cell (column, row) a body's band sweeps this step, in order.
  template <class F>
  void forBandCells(const Mover& m, F&& visit) const;
  template <class G, class L>
  void collectBandCells(const Mover& m, const G& grid, L& out) const;
  // Every map object in the player's band, once per cell.
  template <class F>
  bool visitObjectsOf(const std::shared_ptr<Player>& p, F&& visit);
  // The owner's share of the hits an attack made.
  void reportHits(Attack& attack);
  // Lays the ground-line grid flat anew (lineCellStart, lineEntries).
  void refreshLineIndex();
  std::size_t lineCell(int c, int r) const {
    return static_cast<std::size_t>(c) * static_cast<std::size_t>(maxRow + 1) + static_cast<std::size_t>(r);
  }

  std::shared_ptr<MapData> ownedMapData;
  MapData* mapData;
  std::shared_ptr<Player> player;
  Coordinates playerPos;
  std::map<std::string, std::shared_ptr<Chara>> friends;
  std::multimap<std::string, std::shared_ptr<Chara>> mapCharas;
  std::list<std::shared_ptr<Ground>> grounds;
  std::vector<std::shared_ptr<Enemy>> enemies;
  std::map<double, std::shared_ptr<Canvas>> canvases;
  std::list<std::shared_ptr<Water>> waters;
  std::list<std::shared_ptr<EnemyPoint>> enemyPoints;
  std::shared_ptr<PolygonImage> outsideImage;
  std::map<int, std::shared_ptr<Mover>> movers;
  std::multimap<int, std::shared_ptr<EffectImage>> effects;
  Grid<GroundLine> groundLineGrid;
  // The ground-line grid laid flat for the bodies' collisions: the lines of
  // cell (c, r) are lineEntries[lineCellStart[i]] up to
  // lineEntries[lineCellStart[i + 1]] with i = lineCell(c, r), in the cell's
  // order, one array walked where a crowd's collisions went from cell to
  // cell through pointers. Laid anew at the first use after grounds were
  // filed.
  std::vector<std::uint32_t> lineCellStart;
  std::vector<std::weak_ptr<GroundLine>> lineEntries;
  bool lineIndexStale = true;
  Grid<EventOwner> objectGrid;
  Grid<Mover> moverGrid;
  std::map<std::string, std::weak_ptr<Chara>> charasByName;
  std::map<int, int> aliveEnemyCounts;
  // Counts the times enemies left the list other than by the step's own
  // removal of the defeated.
  unsigned enemyRemovals = 0;
  // The enemies' turns and what is read ahead of them.
  EnemySchedule enemySchedule;
  // Lines of scriptGrounds together.
  std::size_t scriptGroundLines = 0;
  Bound effectBound{kMostEffects, "effects: " + std::to_string(kMostEffects) +
                                      " are alive on the map; new ones are not started"};
  Bound enemyBound{kMostEnemies, "enemies: " + std::to_string(kMostEnemies) +
                                     " are on the map; scripts summon no more"};
  Bound groundBound{kMostScriptGroundLines, "grounds: scripts' grounds hold " +
                                                std::to_string(kMostScriptGroundLines) + " lines; new ones are not laid"};
  Bound messageBound{kMostMapMessages, "map messages: the board holds " + std::to_string(kMostMapMessages) +
                                           " names; new names are not written"};
  LengthBound messageNameBound{kLongestMapMessageName, "map messages: a name past " +
                                                           std::to_string(kLongestMapMessageName) +
                                                           " bytes is not written"};
  std::shared_ptr<SpatialPartition<int, Enemy>> enemyPartition;
  int maxColumn = -1;
  int maxRow = -1;
  // The mover-grid cells each free mover was filed in, so that it leaves
  // exactly those whatever it moved since.
  std::unordered_map<int, std::array<int, 4>> moverCells;
  // The same for the object-grid cells of each map character that answers
  // the trigger: a character a script makes and erases again and again would
  // otherwise leave an entry behind each time, and with it the character's
  // memory (a weak reference keeps the block it was made in).
  std::unordered_map<int, std::array<int, 4>> charaCells;
};
