#include "data/SolidDataFacade.h"

#include <string>

#include "data/SaveDataManager.h"
#include "data/SolidDataTables.h"
#include "core/ScriptReport.h"
#include "platform/Log.h"
#include "platform/System.h"

namespace {

// The records reach the tables through their hooks; they always ask the
// current instance, so a facade made anew (tests) is the one they see.
void installRecordHooks() {
  RecordHooks& h = recordHooks();
  h.getConstant = [](const std::string& n) { return SolidDataFacade::getInstance()->getConstant(n); };
  h.getDefaultSkillNames = [] { return SolidDataFacade::getInstance()->getDefaultSkillNames(); };
  h.getItemData = [](const std::string& n) { return SolidDataFacade::getInstance()->getItemData(false, n); };
  h.getSwordData = [](const std::string& n) { return SolidDataFacade::getInstance()->getSwordData(n); };
  h.getStarData = [](const std::string& n) { return SolidDataFacade::getInstance()->getStarData(n); };
  h.getAcceData = [](const std::string& n) { return SolidDataFacade::getInstance()->getAcceData(n); };
  // Music loaded while the library loads asynchronously arrives later. The
  // switch is the platform's; nothing installs registerPendingLoad yet (the
  // map change that waits for such loads will).
  if (!h.isAsyncLoading) h.isAsyncLoading = [] { return platform::system().asyncLoad(); };
}

template <class Table>
auto find(Table& table, const std::string& name) -> decltype(&table.begin()->second) {
  auto it = table.find(name);
  return it == table.end() ? nullptr : &it->second;
}

}  // namespace

SolidDataFacade::SolidDataFacade() : tables_(std::make_unique<Tables>()) { installRecordHooks(); }
SolidDataFacade::~SolidDataFacade() = default;

void SolidDataFacade::setConstant(const std::string& name, double value) { tables_->constData[name] = value; }
const SwordData* SolidDataFacade::getSwordData(const std::string& n) const {
  return find(tables_->swordData, n);
}
const StarData* SolidDataFacade::getStarData(const std::string& n) const {
  return find(tables_->starData, n);
}
const AcceData* SolidDataFacade::getAcceData(const std::string& n) const {
  return find(tables_->acceData, n);
}
const EtcData* SolidDataFacade::getEtcData(const std::string& n) const { return find(tables_->etcData, n); }
const ImportantData* SolidDataFacade::getImportantData(const std::string& n) const {
  return find(tables_->importantData, n);
}
const ConsumeData* SolidDataFacade::getConsumeData(const std::string& n) const {
  return find(tables_->consumeData, n);
}
FloorImageData* SolidDataFacade::getFloorImageData(const std::string& n) {
  return find(tables_->floorImageData, n);
}
MapData* SolidDataFacade::getMapData(const std::string& n) { return find(tables_->allMapData.m_MapData, n); }
AllMapData& SolidDataFacade::getAllMapData() { return tables_->allMapData; }

const CharaData* SolidDataFacade::getCharaData(const std::string& name) {
  const CharaData* r = find(tables_->charaData, name);
  if (!r) reportMistake("「" + name + "」というキャラは存在しません。");
  return r;
}

ImageData* SolidDataFacade::getImageData(bool warn, const std::string& directory, const std::string& file) {
  auto dir = tables_->imageData.find(directory);
  if (dir == tables_->imageData.end()) {
    if (warn) reportMistake("ディレクトリ" + directory + "は存在しません");
    return nullptr;
  }
  ImageData* r = find(dir->second, file);
  if (!r && warn) reportMistake("画像「" + directory + file + "」は存在しません");
  return r;
}

ImageTextData* SolidDataFacade::getImageTextData(const std::string& directory, const std::string& name) {
  auto dir = tables_->imageTextData.find(directory);
  if (dir == tables_->imageTextData.end()) {
    reportMistake("フォント" + name + "を読み込もうとしましたが、ディレクトリ「" + directory +
            "」は存在しません。font_image.csvを確認してください。");
    return nullptr;
  }
  ImageTextData* r = find(dir->second, name);
  if (!r)
    reportMistake("ディレクトリ" + directory + "にフォント" + name +
            "は存在しません。font_image.csvを確認してください。");
  return r;
}

double SolidDataFacade::getConstant(const std::string& name) {
  auto it = tables_->constData.find(name);
  if (it != tables_->constData.end()) return it->second;
  reportMistake(name + "という定数は存在しません。");
  tables_->constData.emplace(name, 0.0);
  return 0.0;
}

const SkillData* SolidDataFacade::getSkillData(const std::string& name) {
  const SkillData* r = find(tables_->skillData, name);
  if (!r) reportMistake(name + "というスキルは存在しません。");
  return r;
}

const ItemData* SolidDataFacade::getItemData(bool warn, const std::string& name) {
  const ItemData* r = find(tables_->itemData, name);
  if (!r && warn) reportMistake(name + "というアイテムは存在しません");
  return r;
}

SEData* SolidDataFacade::getSEData(bool warn, const std::string& name) {
  SEData* r = find(tables_->seData, name);
  if (!r && warn) reportMistake(name + "というSEは存在しません");
  return r;
}

BGMData* SolidDataFacade::getBGMData(bool warn, const std::string& name) {
  BGMData* r = find(tables_->bgmData, name);
  if (!r && warn) reportMistake(name + "というBGMは存在しません");
  return r;
}

FontData* SolidDataFacade::getFontData(bool warn, const std::string& name) {
  FontData* r = find(tables_->fontData, name);
  if (!r && warn) reportMistake(name + "というフォントは存在しません");
  return r;
}

void SolidDataFacade::addSEData(const std::string& name, const SEData& record) {
  tables_->seData[name] = record;
}
void SolidDataFacade::addBGMData(const std::string& name, const BGMData& record) {
  tables_->bgmData[name] = record;
}
void SolidDataFacade::addMapData(const std::string& name, const MapData& record) {
  tables_->allMapData.m_MapData[name] = record;
}

int SolidDataFacade::getExpOfLevel(int level) {
  auto it = tables_->expData.find(level);
  if (it != tables_->expData.end()) return it->second;
  logLine(std::to_string(level) + "は不正なレベルです");
  return 0;
}

MapData* SolidDataFacade::getCurrentMapData() {
  const auto& liveMapName = SaveDataManager::sceneHooks().liveMapName;
  std::optional<std::string> name = liveMapName ? liveMapName() : std::nullopt;
  return name ? getMapData(*name) : nullptr;
}

Point<int> SolidDataFacade::getPortalPosition(const std::string& mapName, int n) {
  MapData* map = getMapData(mapName);
  return map ? map->getPortalPosition(n) : Point<int>(0, 0);
}

bool SolidDataFacade::getPortalDownFlag(const std::string& mapName, int n) {
  MapData* map = getMapData(mapName);
  return map && map->getPortalDownFlag(n);
}

const OnePlayerFrame* SolidDataFacade::playerFrame(const std::string& motion, int frame) {
  const PlayerImageData* r = find(tables_->playerImage, motion);
  if (!r) {
    logLine("プレイヤー画像「" + motion + "」は存在しません");
    return nullptr;
  }
  if (frame < 0 || static_cast<std::size_t>(frame) >= r->frames.size()) {
    logLine("プレイヤー画像「" + motion + "」にフレーム" + std::to_string(frame) + "は存在しません");
    return nullptr;
  }
  return &r->frames[static_cast<std::size_t>(frame)];
}

int SolidDataFacade::getPlayerFrameWeaponNum(const std::string& motion, int frame) {
  const OnePlayerFrame* f = playerFrame(motion, frame);
  return f ? f->weaponNum : 0;
}

std::pair<double, double> SolidDataFacade::getPlayerFrameWeaponPos(const std::string& motion, int frame) {
  const OnePlayerFrame* f = playerFrame(motion, frame);
  return f ? std::make_pair(double(f->weaponx), double(f->weapony)) : std::make_pair(0.0, 0.0);
}

double SolidDataFacade::getPlayerFrameWeaponRot(const std::string& motion, int frame) {
  const OnePlayerFrame* f = playerFrame(motion, frame);
  return f ? f->weaponRot : 0.0;
}

const std::vector<const SkillData*>& SolidDataFacade::getSkillsOfMasterLevel(int level) {
  masterLevelSkills.clear();
  for (const auto& [name, skill] : tables_->skillData)
    if (skill.masterLevel == level) masterLevelSkills.push_back(&skill);
  return masterLevelSkills;
}

const std::vector<std::string>& SolidDataFacade::getDefaultSkillNames() {
  defaultSkillNames.clear();
  for (const auto& [name, skill] : tables_->skillData)
    if (skill.masterLevel == 1) defaultSkillNames.push_back(name);
  return defaultSkillNames;
}

void SolidDataFacade::loadCharaImageData(const CharaData& chara) {
  auto dir = tables_->imageData.find(chara.imageDirName);
  if (dir == tables_->imageData.end()) return;
  for (auto& [file, record] : dir->second) record.load();
}

void SolidDataFacade::buildItemTable() {
  tables_->itemData.clear();
  auto take = [this](const auto& table) {
    for (const auto& [key, record] : table) tables_->itemData[key] = static_cast<const ItemData&>(record);
  };
  take(tables_->swordData);
  take(tables_->starData);
  take(tables_->acceData);
  take(tables_->etcData);
  take(tables_->importantData);
  take(tables_->consumeData);
}
