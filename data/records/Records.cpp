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

void Item::refreshFromData() {
  const auto& get = recordHooks().getItemData;
  const ItemData* d = get ? get(name) : nullptr;
  if (!d) return;
  kind = d->kind;
  explanation = d->explanation;
  iconName = d->iconName;
  sellPrice = d->sellPrice;
  price = d->price;
}

void Item::loadIcon() {
  if (recordHooks().loadIcon) recordHooks().loadIcon(*this);
}

void Item::buildInfoWindow() {
  if (recordHooks().buildInfoWindow) recordHooks().buildInfoWindow(*this);
}

namespace {

template <class Rec>
void copyBonuses(EquipItem& e, const Rec& r) {
  e.ATK = r.ATK;
  e.DEF = r.DEF;
  e.RUN = r.RUN;
  e.JMP = r.JMP;
  e.CRI = r.CRI;
  e.HP = r.HP;
  e.TEN = r.TEN;
  e.STR = r.STR;
  e.EXP_PERCENT = r.EXP_PERCENT;
  e.DROP_PERCENT = r.DROP_PERCENT;
}

}  // namespace

void EquipItem::loadStats() {
  const RecordHooks& h = recordHooks();
  switch (kind) {
    case ITEM_SWORD:
      if (const SwordData* r = h.getSwordData ? h.getSwordData(name) : nullptr) {
        copyBonuses(*this, *r);
        WATER_RUN = r->WATER_RUN;
        LEN = r->LEN;
        SPD = r->SPD;
        MAX = r->MAX;
        swordScriptName = r->scriptName;
        composePrefix = r->composePrefix;
      }
      break;
    case ITEM_ACCE:
      if (const AcceData* r = h.getAcceData ? h.getAcceData(name) : nullptr) {
        copyBonuses(*this, *r);
        WATER_RUN = r->WATER_RUN;
      }
      break;
    case ITEM_STAR:
      if (const StarData* r = h.getStarData ? h.getStarData(name) : nullptr) copyBonuses(*this, *r);
      break;
    default:
      break;
  }
}

void EquipItem::loadWeaponImage() {
  if (recordHooks().loadWeaponImage) recordHooks().loadWeaponImage(*this);
}
void EquipItem::loadSwordScript() {
  if (recordHooks().loadSwordScript) recordHooks().loadSwordScript(*this);
}
void EquipItem::loadComposedItem() {
  if (recordHooks().loadComposedItem) recordHooks().loadComposedItem(*this);
}
void EquipItem::makeEquipIcon() {
  if (recordHooks().makeEquipIcon) recordHooks().makeEquipIcon(*this);
}

void ConsumeItem::prepareUseEvent() {
  if (recordHooks().prepareUseEvent) recordHooks().prepareUseEvent(*this);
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
