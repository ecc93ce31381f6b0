#include "data/SolidDataLoader.h"

#include "data/FatalDataError.h"
#include "data/Scrambler.h"
#include "data/SolidDataFacade.h"
#include "data/SolidDataTables.h"
#include "data/archive/ArchiveFiles.h"
#include "platform/Log.h"

namespace {

// The data files are plain files under "GameData/", never in the packed
// archives. A failure names the table as its author knows it: the stored
// name means nothing to them.
template <class T>
void readDataFile(const std::string& logicalName, T& out) {
  const std::string path = "GameData/" + scrambleResourceName(logicalName);
  try {
    readArchiveFile(path, out);
  } catch (const std::exception& e) {
    std::string why = e.what();
    for (std::size_t at = why.find(path); at != std::string::npos; at = why.find(path, at))
      why.replace(at, path.size(), logicalName);
    throw FatalDataError("ゲームデータ「" + logicalName + "」を読み込めません: " + why);
  }
}

}  // namespace

namespace SolidDataLoader {

void load() {
  std::shared_ptr<SolidDataFacade> facade = SolidDataFacade::getInstance();
  SolidDataFacade::Tables* f = &facade->tables();
  readDataFile("CharaData", f->charaData);
  readDataFile("ImageData", f->imageData);
  readDataFile("PlayerImage", f->playerImage);
  readDataFile("ConstData", f->constData);
  readDataFile("SwordData", f->swordData);
  readDataFile("StarData", f->starData);
  readDataFile("ImageTextData", f->imageTextData);
  readDataFile("SkillData", f->skillData);
  readDataFile("FloorImageData", f->floorImageData);
  readDataFile("ExpData", f->expData);
  readDataFile("AcceData", f->acceData);
  readDataFile("EtcData", f->etcData);
  readDataFile("ImportantData", f->importantData);
  readDataFile("ConsumeData", f->consumeData);
  readDataFile("BGMData", f->bgmData);
  readDataFile("SEData", f->seData);
  readDataFile("FontData", f->fontData);
  facade->buildItemTable();
  loadMapIndex();
}

void loadMapIndex() {
  AllMapData& index = SolidDataFacade::getInstance()->getAllMapData();
  index.m_MapData.clear();
  FullMapLayout summary(false);
  readDataFile(kMapIndexLogicalName, index);
}

void loadMapData(const std::string& name) {
  std::shared_ptr<SolidDataFacade> f = SolidDataFacade::getInstance();
  MapData* record = f->getMapData(name);
  if (!record || record->fullDataLoaded) return;
  logTrace("マップ" + name + "を読み込み中...");
  MapData full;
  {
    FullMapLayout layout(true);
    readDataFile(kMapFileLogicalPrefix + name, full);
  }
  // Every stored member is replaced; the marks of the world-map walk stay.
  full.visitedInPlay = record->visitedInPlay;
  full.walkMark = record->walkMark;
  *record = std::move(full);
  record->fullDataLoaded = true;
  // The pictures of the map's enemies, so that the map build finds them
  // loaded.
  record->preloadEnemyCharas();
}

}  // namespace SolidDataLoader
