#include "data/SolidDataFacade.h"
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
