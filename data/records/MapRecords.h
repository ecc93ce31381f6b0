// Map records: the map index and the map files share one MapData routine,
// whose layout (summary or full) is chosen by the full-layout flag.
#pragma once

#include <list>
#include <map>
#include <string>

#include "data/records/RecordBasics.h"

// The full-layout flag that MapData reads at the start of its routine: set
// while a map file is read or written, clear for the map index. The facade
// keeps it; FullMapLayout sets it for a scope.
bool& mapDataFullLayout();

class FullMapLayout {
 public:
  explicit FullMapLayout(bool full = true) : previous_(mapDataFullLayout()) { mapDataFullLayout() = full; }
  ~FullMapLayout() { mapDataFullLayout() = previous_; }
  FullMapLayout(const FullMapLayout&) = delete;
  FullMapLayout& operator=(const FullMapLayout&) = delete;

 private:
  bool previous_;
};

struct GroundLineData {
  Coordinates begin;
  Coordinates end;
  // Within 1 of -1111: the constants' defaults, replaced when the line is built.
  double bound = 0.0;
  double slip = 0.0;
  double slipAngle = 0.0;
  double autoFlowSpeed = 0.0;
  bool canPass = false;
  std::list<std::string> floorImageNames;
  std::list<std::string> ceilingImageNames;
  std::list<std::string> wallImageNames;
  std::string footSE;
  int layer = -1;
  bool isHitActive = true;

  template <class Ar>
  void serialize(Ar& ar, unsigned int version);
};

struct GroundData {
  struct Triangle {
    Coordinates p1, p2, p3;

    template <class Ar>
    void serialize(Ar& ar, unsigned int version);
  };

  std::list<GroundLineData> lines;
  bool isClosed = false;
  std::list<Triangle> triangles;
  std::string imageName;  // under "image/C/g/"; empty = none
  int tileLayer = -1;

  template <class Ar>
  void serialize(Ar& ar, unsigned int version);
};

struct EventData {
  std::string scriptName;  // runs "event/" + name + ".lua"

  template <class Ar>
  void serialize(Ar& ar, unsigned int version);
};

class MapObjectData {
 public:
  virtual ~MapObjectData() = default;
  virtual void setPosition(int x, int y) { position = Point<int>(x, y); }

  Point<int> position;  // lower left corner
  int objectKind = 0;
  std::map<int, EventData> events;
  int hasEventKey = 1;

  template <class Ar>
  void serialize(Ar& ar, unsigned int version);
};

class PortalData : public MapObjectData {
 public:
  int index = 0;
  std::string nextMapName;
  int nextPortalIndex = 0;
  bool isAuto = false;
  bool isActive = false;
  bool canJumpIn = false;
  bool downFlag = true;
  std::string scriptName;            // "event/portal/" + name + ".lua"; empty = none
  std::string imageName = "portal";  // "null" = none
  std::string seName = "portal1";
  bool isOnThisSide = false;  // stored from version 2 on

  template <class Ar>
  void serialize(Ar& ar, unsigned int version);
};

class TreasureBoxData : public MapObjectData {
 public:
  std::string label;
  std::string boxName;
  std::string imageName;
  std::list<std::string> itemNames;
  bool isLeft = false;
  std::string extra;  // sound effect played when the box opens

  template <class Ar>
  void serialize(Ar& ar, unsigned int version);
};

class WaterData : public MapObjectData {
 public:
  int width = 0;
  int height = 0;
  int waterType = 0;  // 0 normal, 1 poison, 2 gas, 3 haieki
  double viscosity = 0.0;

  // Replaces a sentinel viscosity by its constant (WATER_COF, AIR_COF,
  // HAIEKI_COF); the constants are read once per run.
  void substituteViscosity();
  // Forgets the constants read so far (tests).
  static void resetConstants();

  template <class Ar>
  void serialize(Ar& ar, unsigned int version);
};

class EnemyPointData : public MapObjectData {
 public:
  void setPosition(int x, int y) override { position = Point<int>(x, y); }

  std::map<std::string, int> enemies;  // chara name -> spawn weight
  int maxCount = 0;
  int appearFrameMax = 0;
  int appearFrameMin = 0;

  template <class Ar>
  void serialize(Ar& ar, unsigned int version);
};

class CharaObjectData : public MapObjectData {
 public:
  std::string charaName;
  int isLeft = 0;  // non-zero: faces left

  template <class Ar>
  void serialize(Ar& ar, unsigned int version);
};

struct BgImageData {
  std::string directory;
  double distance = 0.0;
  std::string fileName;
  int layer = 0;
  Point<int> position;
  double rot = 0.0;
  bool isTurn = false;
  bool isMixedImage = false;
  std::string scriptName;    // stored from version 3 on
  double xExtendRate = 1.0;  // stored from version 4 on
  double yExtendRate = 1.0;  // stored from version 4 on

  template <class Ar>
  void serialize(Ar& ar, unsigned int version);
};

struct WorldMapNode;
struct WorldMapEdge;

class MapData {
 public:
  MapData() { m_l_BgImageData[1.0]; }

  std::string name;
  std::wstring displayName;
  std::wstring mapExplanation;
  Point<int> editPosition;
  int xdist = 1000;
  int ydist = 1000;
  std::list<GroundData> l_GroundData;
  std::map<int, PortalData> m_PortalData;
  std::list<TreasureBoxData> l_TreasureBoxData;
  std::map<double, std::list<BgImageData>> m_l_BgImageData;
  std::string bgmName;
  std::string comment;
  std::list<WaterData> l_WaterData;
  std::list<EnemyPointData> l_EnemyPointData;
  std::map<std::string, std::string> m_EnemyName;
  std::list<CharaObjectData> l_CharaObjectData;
  std::list<MapObjectData> l_savePointData;
  std::string outsideImageName = "black.png";
  bool isShownInMenu = true;
  std::string ssFileName = "sample.jpg";
  std::string substituteMapName;
  int mapType = 0;
  std::list<GroundData::Triangle> l_outTriangle;
  // Not stored.
  bool fullDataLoaded = false;
  bool visitedInPlay = false;
  int walkMark = 0;

  // Loads the pictures of every character named in m_EnemyName; a name the
  // character table lacks is reported and skipped.
  void preloadEnemyCharas();

  // Where portal n stands and whether it drops the player there. A number
  // the map lacks is reported and answers (0, 0) / false.
  Point<int> getPortalPosition(int n) const;
  bool getPortalDownFlag(int n) const;

  std::wstring getDisplayName() const { return displayName; }
  std::wstring getMapExplanation() const { return mapExplanation; }
  std::string getSsFileName() const { return ssFileName; }
  // A map hidden from the menu shows as its substitute (when that exists).
  std::string getShownName() const;
  Coordinates getShownEditPosition() const;

  // One step of the world-map walk: this map's node, the edges to the maps
  // behind its portals, then those maps.
  void walkWorldMap(std::list<WorldMapNode>& nodes, std::list<WorldMapEdge>& edges);

  template <class Ar>
  void serialize(Ar& ar, unsigned int version);
};

struct WorldMapNode {
  int x = 0;
  int y = 0;
  std::string mapName;
  int mapType = 0;
};

struct WorldMapEdge {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  std::string name1;
  std::string name2;
};

class AllMapData {
 public:
  std::map<std::string, MapData> m_MapData;
  // Not stored: filled by the world-map walk.
  std::list<WorldMapNode> worldMapNodes;
  std::list<WorldMapEdge> worldMapEdges;

  // Rebuilds the world map's nodes and edges by walking the portals from the
  // first map of the table.
  void walkVisitedMaps();

  template <class Ar>
  void serialize(Ar& ar, unsigned int version);
};
