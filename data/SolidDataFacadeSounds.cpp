#include "data/SolidDataFacade.h"
// The map records need this before boost's list support.
#include <boost/serialization/library_version_type.hpp>

#include "data/records/MapRecords.h"
#include "data/records/SoundFontRecords.h"
#include "platform/Log.h"

SEData* SolidDataFacade::getSEData(bool warn, const std::string& name) {
  auto it = seData.find(name);
  if (it != seData.end()) return it->second.get();
  if (warn) logLine(name + "というSEは存在しません");
  return nullptr;
}

BGMData* SolidDataFacade::getBGMData(bool warn, const std::string& name) {
  auto it = bgmData.find(name);
  if (it != bgmData.end()) return it->second.get();
  if (warn) logLine(name + "というBGMは存在しません");
  return nullptr;
}

void SolidDataFacade::addSEData(const std::string& name, const SEData& record) {
  seData[name] = std::make_shared<SEData>(record);
}

void SolidDataFacade::addBGMData(const std::string& name, const BGMData& record) {
  bgmData[name] = std::make_shared<BGMData>(record);
}

MapData* SolidDataFacade::getMapData(const std::string& name) {
  auto it = allMapData.find(name);
  return it == allMapData.end() ? nullptr : it->second.get();
}

void SolidDataFacade::addMapData(const std::string& name, const MapData& record) {
  allMapData[name] = std::make_shared<MapData>(record);
}
