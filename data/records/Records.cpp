#include <cmath>
#include <optional>

#include "data/SolidDataFacade.h"
#include "data/records/CharaRecords.h"
#include "data/records/ImageRecords.h"
#include "data/records/ItemRecords.h"
#include "data/records/Items.h"
#include "data/records/MapRecords.h"
#include "data/records/RecordBasics.h"
#include "data/records/SaveRecords.h"
#include "data/records/SkillRecords.h"
#include "data/records/SoundFontRecords.h"
#include "platform/Log.h"
#include "platform/Audio.h"
#include "platform/Fonts.h"

RecordHooks defaultRecordHooks() {
  RecordHooks h;
  h.getConstant = [](const std::string& name) { return SolidDataFacade::getInstance()->getConstant(name); };
  return h;
}

RecordHooks& recordHooks() {
  static RecordHooks hooks = defaultRecordHooks();
  return hooks;
}

void MapData::preloadEnemyCharas() {
  std::shared_ptr<SolidDataFacade> facade = SolidDataFacade::getInstance();
  for (const auto& [charaName, unused] : m_EnemyName) {
    if (const CharaData* chara = facade->getCharaData(charaName)) facade->loadCharaImageData(*chara);
  }
}

void ReleasableData::registerLoaded() {
  if (recordHooks().registerLoaded) recordHooks().registerLoaded(*this);
}

bool ImageData::load() { return recordHooks().loadImage ? recordHooks().loadImage(*this) : false; }
bool ImageData::release() { return recordHooks().releaseImage ? recordHooks().releaseImage(*this) : false; }

bool BGMData::load() {
  if (loaded) return false;
  loaded = true;
  handle = platform::audio().loadSound(getPath(), 3, true);
  if (handle == platform::kNone) logLine(getPath() + "が読み込めませんでした");
  const RecordHooks& h = recordHooks();
  if (h.isAsyncLoading && h.isAsyncLoading() && h.registerPendingLoad)
    h.registerPendingLoad(handle, getPath());
  return true;
}

bool BGMData::release() {
  if (!loaded) return false;
  loaded = false;
  platform::audio().deleteSound(handle);
  handle = platform::kNone;
  return true;
}

int FontData::computeColor() const { return static_cast<int>(platform::color(R, G, B)); }

void FontData::load() {
  if (loaded) return;
  handle = platform::fonts().createFont(faceName, fontSize, thick, fontType);
  if (handle == platform::kNone) logLine("フォント" + name + "の読み込み失敗");
  loaded = true;
}

int SkillData::kind() const {
  if (kindName == "ATK") return 0;
  if (kindName == "EX") return 2;
  if (kindName == "BUF") return 1;
  return 3;
}

bool& mapDataFullLayout() {
  static bool full = false;
  return full;
}

namespace {

struct WaterConstants {
  double water, air, haieki;
};

std::optional<WaterConstants>& waterConstants() {
  static std::optional<WaterConstants> c;
  return c;
}

}  // namespace

void WaterData::resetConstants() { waterConstants().reset(); }

void WaterData::substituteViscosity() {
  auto& c = waterConstants();
  if (!c) {
    const auto& get = recordHooks().getConstant;
    if (!get) return;
    c = WaterConstants{get("WATER_COF"), get("AIR_COF"), get("HAIEKI_COF")};
  }
  if (viscosity >= 0) return;
  auto near = [this](double sentinel) { return std::fabs(viscosity - sentinel) < 1.0; };
  if (near(-111.111))
    viscosity = c->water;
  else if (near(-333.333))
    viscosity = c->air;
  else if (near(-222.222))
    viscosity = c->haieki;
}

SaveData::PlayerData::PlayerData() {
  const auto& get = recordHooks().getConstant;
  if (get) HP = static_cast<int>(get("HP_FIRST"));
}

SaveData::MasteredSkillDatas::MasteredSkillDatas() {
  const auto& get = recordHooks().getDefaultSkillNames;
  if (!get) return;
  for (const std::string& n : get()) masteredSkills[n] = MasteredSkillData{n, 1};
}

void SaveData::ItemData::buildForPlay() {
  for (EquipItem& item : equipItems) item.reload();
  for (auto& stack : etcItems) stack.first.reload();
  for (ImportantItem& item : importantItems) item.reload();
}

int SaveData::getFlag(const std::string& name) const {
  auto it = flagData.flags.find(name);
  return it == flagData.flags.end() ? -1 : it->second;
}

void SaveData::setFlag(const std::string& name, int value) { flagData.flags[name] = value; }

int SaveData::getChapter() const {
  int count = 0;
  for (int i = 1; i <= 5; ++i) {
    auto it = flagData.flags.find("chap" + std::to_string(i) + "_end");
    if (it != flagData.flags.end() && it->second > 0) ++count;
  }
  return 1 + count;
}
