// The archive routines of the map records (MapRecords.h) and of the map
// file's top object (MapFileData, GameDataFiles.h).
#pragma once

#include "data/records/GameDataFiles.h"
#include "data/records/MapRecords.h"
#include "data/records/RecordSerialization.h"

// Reads and writes the map records with one routine per type, so the order of the lines in a
// routine is the stored order for both directions. Map objects store their MapObjectData part
// first and their own fields after it. Two top objects lead to MapData's routine: AllMapData
// through its table of maps, and MapFileData, which turns the full-layout flag on around the call.
// MapData reads that flag once and picks one of two field lists. PortalData and BgImageData also
// test the stored class version before reading their later fields.
BOOST_CLASS_VERSION(PortalData, 2)
BOOST_CLASS_VERSION(BgImageData, 4)
// The map file's top object adds no class information of its own.
BOOST_CLASS_IMPLEMENTATION(MapFileData, boost::serialization::object_serializable)
BOOST_CLASS_TRACKING(MapFileData, boost::serialization::track_never)

template <class Ar>
void GroundLineData::serialize(Ar& ar, const unsigned int) {
  using boost::serialization::make_nvp;
  ar& make_nvp("begin", begin);
  ar& make_nvp("end", end);
  // Stored as held: a sentinel in these values passes through unchanged, unlike WaterData's
  // viscosity, which is replaced on loading.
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

// Serves both GroundData's triangles and MapData's l_outTriangle, so a change here alters two
// places in a map file.
template <class Ar>
void GroundData::Triangle::serialize(Ar& ar, const unsigned int) {
  using boost::serialization::make_nvp;
  ar& make_nvp("p1", p1);
  ar& make_nvp("p2", p2);
  ar& make_nvp("p3", p3);
}

template <class Ar>
void GroundData::serialize(Ar& ar, const unsigned int) {
  using boost::serialization::make_nvp;
  ar& make_nvp("lines", lines);
  ar& make_nvp("isClosed", isClosed);
  ar& make_nvp("triangles", triangles);
  ar& make_nvp("imageName", imageName);
  ar& make_nvp("tileLayer", tileLayer);
}

template <class Ar>
void EventData::serialize(Ar& ar, const unsigned int) {
  ar& boost::serialization::make_nvp("scriptName", scriptName);
}

// Shared by every map object kind below and also stored on its own in l_savePointData. A field
// added here shifts all of them, and the map index as well, since that holds portals.
template <class Ar>
void MapObjectData::serialize(Ar& ar, const unsigned int) {
  using boost::serialization::make_nvp;
  ar& make_nvp("position", position);
  ar& make_nvp("objectKind", objectKind);
  ar& make_nvp("events", events);
  ar& make_nvp("hasEventKey", hasEventKey);
}

template <class Ar>
void PortalData::serialize(Ar& ar, const unsigned int version) {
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
  // Writing uses the current version, 2, and so includes this field. A version 1 portal ends at
  // seName, and a fresh record then keeps the default false.
  if (version >= 2) ar& make_nvp("isOnThisSide", isOnThisSide);
}

template <class Ar>
void TreasureBoxData::serialize(Ar& ar, const unsigned int) {
  using boost::serialization::make_nvp;
  serializeBase<MapObjectData>(ar, *this, "MapObjectData");
  ar& make_nvp("label", label);
  ar& make_nvp("boxName", boxName);
  ar& make_nvp("imageName", imageName);
  ar& make_nvp("itemNames", itemNames);
  ar& make_nvp("isLeft", isLeft);
  ar& make_nvp("extra", extra);
}

template <class Ar>
void WaterData::serialize(Ar& ar, const unsigned int) {
  using boost::serialization::make_nvp;
  serializeBase<MapObjectData>(ar, *this, "MapObjectData");
  ar& make_nvp("width", width);
  ar& make_nvp("height", height);
  ar& make_nvp("waterType", waterType);
  ar& make_nvp("viscosity", viscosity);
  // Runs last because it works on the viscosity just read. Writing skips it and stores whatever
  // value the record holds.
  if constexpr (Ar::is_loading::value) substituteViscosity();
}

template <class Ar>
void EnemyPointData::serialize(Ar& ar, const unsigned int) {
  using boost::serialization::make_nvp;
  serializeBase<MapObjectData>(ar, *this, "MapObjectData");
  ar& make_nvp("enemies", enemies);
  ar& make_nvp("maxCount", maxCount);
  // The maximum comes before the minimum. Both are int, so an archive that keeps no field names
  // would accept a swap and exchange the two bounds.
  ar& make_nvp("appearFrameMax", appearFrameMax);
  ar& make_nvp("appearFrameMin", appearFrameMin);
}

template <class Ar>
void CharaObjectData::serialize(Ar& ar, const unsigned int) {
  using boost::serialization::make_nvp;
  serializeBase<MapObjectData>(ar, *this, "MapObjectData");
  ar& make_nvp("charaName", charaName);
  // An int here but a bool in TreasureBoxData, so the two stored fields differ in type despite the
  // shared name.
  ar& make_nvp("isLeft", isLeft);
}

template <class Ar>
void BgImageData::serialize(Ar& ar, const unsigned int version) {
  using boost::serialization::make_nvp;
  ar& make_nvp("directory", directory);
  ar& make_nvp("distance", distance);
  ar& make_nvp("fileName", fileName);
  ar& make_nvp("layer", layer);
  ar& make_nvp("position", position);
  ar& make_nvp("rot", rot);
  ar& make_nvp("isTurn", isTurn);
  ar& make_nvp("isMixedImage", isMixedImage);
  // A version 3 image yields scriptName but leaves both extend rates as they were, 1.0 in a fresh
  // record; a version 2 image ends at isMixedImage.
  if (version >= 3) ar& make_nvp("scriptName", scriptName);
  if (version >= 4) {
    ar& make_nvp("xExtendRate", xExtendRate);
    ar& make_nvp("yExtendRate", yExtendRate);
  }
}

template <class Ar>
void MapData::serialize(Ar& ar, const unsigned int) {
  using boost::serialization::make_nvp;
  // The archive gets no mark of the layout chosen, so a reader must have the flag in the same
  // state as the writer had, or the fields after ydist are misread.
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
    // The order differs from the full layout, where portals come before bgmName, so the branches
    // cannot share these lines. Portals, editPosition, isShownInMenu and mapType are in the index,
    // which gives walkWorldMap its stored inputs without the map files.
    ar& make_nvp("bgmName", bgmName);
    ar& make_nvp("comment", comment);
    ar& make_nvp("m_PortalData", m_PortalData);
    // The index lists the enemies too, but the record takes them only from
    // its map file.
    if constexpr (Ar::is_loading::value) {
      // The names still have to be read to reach isShownInMenu behind them; m_EnemyName keeps what
      // it held.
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

template <class Ar>
void AllMapData::serialize(Ar& ar, const unsigned int) {
  // Leaves the flag alone, so the maps take the index layout only while no FullMapLayout scope is
  // active around this call.
  ar& boost::serialization::make_nvp("m_MapData", m_MapData);
}

template <class Ar>
void MapFileData::serialize(Ar& ar, const unsigned int) {
  // Must stand before the base call, as MapData's routine reads the flag on entry. The destructor
  // puts the previous value back on return or on an exception, so an index handled next finds the
  // flag as it was.
  FullMapLayout full;
  serializeBase<MapData>(ar, *this, "MapData");
}

// Stored by value only, never through a pointer: the keys name the classes
// without registering pointer serializers, which would switch on object
// tracking and change the stored layout.
BOOST_CLASS_EXPORT_KEY2(MapObjectData, "MapObjectData")
BOOST_CLASS_EXPORT_KEY2(PortalData, "PortalData")
BOOST_CLASS_EXPORT_KEY2(TreasureBoxData, "TreasureBoxData")
BOOST_CLASS_EXPORT_KEY2(WaterData, "WaterData")
BOOST_CLASS_EXPORT_KEY2(EnemyPointData, "EnemyPointData")
BOOST_CLASS_EXPORT_KEY2(CharaObjectData, "CharaObjectData")
