// Map records: the map index and the map files share one MapData routine,
// whose layout (summary or full) is chosen by the full-layout flag.
#pragma once

#include <boost/serialization/base_object.hpp>
#include <boost/serialization/export.hpp>
#include <boost/serialization/library_version_type.hpp>  // list.hpp uses it without including it
#include <boost/serialization/list.hpp>
#include <boost/serialization/map.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/version.hpp>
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
  void serialize(Ar& ar, const unsigned int) {
    using boost::serialization::make_nvp;
    ar& make_nvp("begin", begin);
    ar& make_nvp("end", end);
    ar& make_nvp("bound", bound);
    ar& make_nvp("slip", slip);
    ar& make_nvp("slipAngle", slipAngle);
    ar& make_nvp("autoFlowSpeed", autoFlowSpeed);
    ar& make_nvp("canPass", canPass);
    ar& make_nvp("floorImageNames", floorImageNames);
    ar& make_nvp("ceilingImageNames", ceilingImageNames);
    ar& make_nvp("wallImageNames", wallImageNames);
    ar& make_nvp("footSE", footSE);
    ar& make_nvp("layer", layer);
    ar& make_nvp("isHitActive", isHitActive);
  }
};

struct GroundData {
  struct Triangle {
    Coordinates p1, p2, p3;

    template <class Ar>
    void serialize(Ar& ar, const unsigned int) {
      using boost::serialization::make_nvp;
      ar& make_nvp("p1", p1);
      ar& make_nvp("p2", p2);
      ar& make_nvp("p3", p3);
    }
  };

  std::list<GroundLineData> lines;
  bool isClosed = false;
  std::list<Triangle> triangles;
  std::string imageName;  // under "image/C/g/"; empty = none
  int tileLayer = -1;

  template <class Ar>
  void serialize(Ar& ar, const unsigned int) {
    using boost::serialization::make_nvp;
    ar& make_nvp("lines", lines);
    ar& make_nvp("isClosed", isClosed);
    ar& make_nvp("triangles", triangles);
    ar& make_nvp("imageName", imageName);
    ar& make_nvp("tileLayer", tileLayer);
  }
};

struct EventData {
  std::string scriptName;  // runs "event/" + name + ".lua"

  template <class Ar>
  void serialize(Ar& ar, const unsigned int) {
    ar& boost::serialization::make_nvp("scriptName", scriptName);
  }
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
  void serialize(Ar& ar, const unsigned int) {
    using boost::serialization::make_nvp;
    ar& make_nvp("position", position);
    ar& make_nvp("objectKind", objectKind);
    ar& make_nvp("events", events);
    ar& make_nvp("hasEventKey", hasEventKey);
  }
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
  void serialize(Ar& ar, const unsigned int version) {
    using boost::serialization::make_nvp;
    serializeBase<MapObjectData>(ar, *this, "MapObjectData");
    ar& make_nvp("index", index);
    ar& make_nvp("nextMapName", nextMapName);
    ar& make_nvp("nextPortalIndex", nextPortalIndex);
    ar& make_nvp("isAuto", isAuto);
    ar& make_nvp("isActive", isActive);
    ar& make_nvp("canJumpIn", canJumpIn);
    ar& make_nvp("downFlag", downFlag);
    ar& make_nvp("scriptName", scriptName);
    ar& make_nvp("imageName", imageName);
    ar& make_nvp("seName", seName);
    if (version >= 2) ar& make_nvp("isOnThisSide", isOnThisSide);
  }
};
BOOST_CLASS_VERSION(PortalData, 2)

class TreasureBoxData : public MapObjectData {
 public:
  std::string label;
  std::string boxName;
  std::string imageName;
  std::list<std::string> itemNames;
  bool isLeft = false;
  std::string extra;  // sound effect played when the box opens

  template <class Ar>
  void serialize(Ar& ar, const unsigned int) {
    using boost::serialization::make_nvp;
    serializeBase<MapObjectData>(ar, *this, "MapObjectData");
    ar& make_nvp("label", label);
    ar& make_nvp("boxName", boxName);
    ar& make_nvp("imageName", imageName);
    ar& make_nvp("itemNames", itemNames);
    ar& make_nvp("isLeft", isLeft);
    ar& make_nvp("extra", extra);
  }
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
  void serialize(Ar& ar, const unsigned int) {
    using boost::serialization::make_nvp;
    serializeBase<MapObjectData>(ar, *this, "MapObjectData");
    ar& make_nvp("width", width);
    ar& make_nvp("height", height);
    ar& make_nvp("waterType", waterType);
    ar& make_nvp("viscosity", viscosity);
    if constexpr (Ar::is_loading::value) substituteViscosity();
  }
};

class EnemyPointData : public MapObjectData {
 public:
  void setPosition(int x, int y) override { position = Point<int>(x, y); }

  std::map<std::string, int> enemies;  // chara name -> spawn weight
  int maxCount = 0;
  int appearFrameMax = 0;
  int appearFrameMin = 0;

  template <class Ar>
  void serialize(Ar& ar, const unsigned int) {
    using boost::serialization::make_nvp;
    serializeBase<MapObjectData>(ar, *this, "MapObjectData");
    ar& make_nvp("enemies", enemies);
    ar& make_nvp("maxCount", maxCount);
    ar& make_nvp("appearFrameMax", appearFrameMax);
    ar& make_nvp("appearFrameMin", appearFrameMin);
  }
};

class CharaObjectData : public MapObjectData {
 public:
  std::string charaName;
  int isLeft = 0;  // non-zero: faces left

  template <class Ar>
  void serialize(Ar& ar, const unsigned int) {
    using boost::serialization::make_nvp;
    serializeBase<MapObjectData>(ar, *this, "MapObjectData");
    ar& make_nvp("charaName", charaName);
    ar& make_nvp("isLeft", isLeft);
  }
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
  void serialize(Ar& ar, const unsigned int version) {
    using boost::serialization::make_nvp;
    ar& make_nvp("directory", directory);
    ar& make_nvp("distance", distance);
    ar& make_nvp("fileName", fileName);
    ar& make_nvp("layer", layer);
    ar& make_nvp("position", position);
    ar& make_nvp("rot", rot);
    ar& make_nvp("isTurn", isTurn);
    ar& make_nvp("isMixedImage", isMixedImage);
    if (version >= 3) ar& make_nvp("scriptName", scriptName);
    if (version >= 4) {
      ar& make_nvp("xExtendRate", xExtendRate);
      ar& make_nvp("yExtendRate", yExtendRate);
    }
  }
};
BOOST_CLASS_VERSION(BgImageData, 4)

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

  template <class Ar>
  void serialize(Ar& ar, const unsigned int) {
    using boost::serialization::make_nvp;
    const bool full = mapDataFullLayout();
    ar& make_nvp("name", name);
    ar& make_nvp("displayName", displayName);
    ar& make_nvp("mapExplanation", mapExplanation);
    ar& make_nvp("editPosition", editPosition);
    ar& make_nvp("xdist", xdist);
    ar& make_nvp("ydist", ydist);
    if (full) {
      ar& make_nvp("l_GroundData", l_GroundData);
      ar& make_nvp("m_PortalData", m_PortalData);
      ar& make_nvp("l_TreasureBoxData", l_TreasureBoxData);
      ar& make_nvp("m_l_BgImageData", m_l_BgImageData);
      ar& make_nvp("bgmName", bgmName);
      ar& make_nvp("comment", comment);
      ar& make_nvp("l_WaterData", l_WaterData);
      ar& make_nvp("l_EnemyPointData", l_EnemyPointData);
      ar& make_nvp("m_EnemyName", m_EnemyName);
      ar& make_nvp("l_CharaObjectData", l_CharaObjectData);
      ar& make_nvp("l_savePointData", l_savePointData);
      ar& make_nvp("outsideImageName", outsideImageName);
      ar& make_nvp("isShownInMenu", isShownInMenu);
      ar& make_nvp("ssFileName", ssFileName);
      ar& make_nvp("substituteMapName", substituteMapName);
      ar& make_nvp("mapType", mapType);
      ar& make_nvp("l_outTriangle", l_outTriangle);
    } else {
      ar& make_nvp("bgmName", bgmName);
      ar& make_nvp("comment", comment);
      ar& make_nvp("m_PortalData", m_PortalData);
      // The index lists the enemies too, but the record takes them only from
      // its map file.
      if constexpr (Ar::is_loading::value) {
        std::map<std::string, std::string> dropped;
        ar& make_nvp("m_EnemyName", dropped);
      } else {
        ar& make_nvp("m_EnemyName", m_EnemyName);
      }
      ar& make_nvp("isShownInMenu", isShownInMenu);
      ar& make_nvp("ssFileName", ssFileName);
      ar& make_nvp("substituteMapName", substituteMapName);
      ar& make_nvp("mapType", mapType);
    }
  }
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

  template <class Ar>
  void serialize(Ar& ar, const unsigned int) {
    ar& boost::serialization::make_nvp("m_MapData", m_MapData);
  }
};

// Stored by value only, never through a pointer: the keys name the classes
// without registering pointer serializers, which would switch on object
// tracking and change the stored layout.
BOOST_CLASS_EXPORT_KEY2(MapObjectData, "MapObjectData")
BOOST_CLASS_EXPORT_KEY2(PortalData, "PortalData")
BOOST_CLASS_EXPORT_KEY2(TreasureBoxData, "TreasureBoxData")
BOOST_CLASS_EXPORT_KEY2(WaterData, "WaterData")
BOOST_CLASS_EXPORT_KEY2(EnemyPointData, "EnemyPointData")
BOOST_CLASS_EXPORT_KEY2(CharaObjectData, "CharaObjectData")
