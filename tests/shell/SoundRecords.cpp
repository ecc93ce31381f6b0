// The sound records of the tests, kept apart: the record headers bring their
// own point types, which the shell's headers also define.
#include <string>

#include "data/SolidDataFacade.h"
// The map records need this before boost's list support.
#include <boost/serialization/library_version_type.hpp>

#include "data/records/ImageRecords.h"
#include "data/records/MapRecords.h"
#include "data/records/SoundFontRecords.h"
#include "data/Scrambler.h"
#include "data/SolidDataTables.h"
#include "data/archive/Archive32.h"

void addSE(const std::string& key, const std::string& file, double masterVol, const std::string& secondName) {
  SEData record;
  record.directory = "sound/se/";
  record.fileName = file;
  record.secondName = secondName.empty() ? key : secondName;
  record.masterVol = masterVol;
  SolidDataFacade::getInstance()->addSEData(key, record);
}

void addBGM(const std::string& key, const std::string& file, double masterVol) {
  BGMData record;
  record.directory = "sound/bgm/";
  record.fileName = file;
  record.masterVol = masterVol;
  SolidDataFacade::getInstance()->addBGMData(key, record);
}

void addMapBGM(const std::string& mapName, const std::string& bgmName) {
  MapData record;
  record.name = mapName;
  record.bgmName = bgmName;
  // Built from this record alone: there is no map file to read.
  record.fullDataLoaded = true;
  SolidDataFacade::getInstance()->addMapData(mapName, record);
}

void writeGameDataFiles() {
  SolidDataFacade::Tables& t = SolidDataFacade::getInstance()->tables();
  auto stored = [](const std::string& name) { return "GameData/" + scrambleResourceName(name); };
  forEachTable([&]<class T>(const char* name) { writeArchiveFile(stored(name), T{}); });
  writeArchiveFile(stored("ImageData"), t.imageData);
  writeArchiveFile(stored("BGMData"), t.bgmData);
  writeArchiveFile(stored("SEData"), t.seData);
  FullMapLayout summary(false);
  writeArchiveFile(stored(kMapIndexLogicalName), t.allMapData);
}

void addPicture(const std::string& directory, const std::string& file, int width, int height) {
  ImageData& d = SolidDataFacade::getInstance()->tables().imageData[directory][file];
  d.directory = directory;
  d.fileName = file;
  d.totalNum = 1;
  d.xSplit = 1;
  d.ySplit = 1;
  d.xSize = width;
  d.ySize = height;
  d.frames.emplace_back();
}
