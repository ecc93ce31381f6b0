#include "data/records/Items.h"

#include <algorithm>

#include "core/Strings.h"

ItemPresenter::~ItemPresenter() = default;

ItemPresenter& itemPresenter() {
  static ItemPresenter none;
  const std::shared_ptr<ItemPresenter>& installed = recordHooks().itemPresenter;
  return installed ? *installed : none;
}

ItemsAsStored::ItemsAsStored() : presenter_(std::move(recordHooks().itemPresenter)) {
  recordHooks().itemPresenter.reset();
}

ItemsAsStored::~ItemsAsStored() { recordHooks().itemPresenter = std::move(presenter_); }

const std::shared_ptr<lua_State>& SwordScript::state() {
  if (!state_ && make_) {
    // Made once: a script that fails to load keeps its interpreter.
    Maker make = std::move(make_);
    make_ = nullptr;
    state_ = make();
  }
  return state_;
}

// ---- Item

Item::Item(const ItemData& record)
    : kind(record.kind),
      num(record.num),
      name(record.name),
      explanation(record.explanation),
      iconName(record.iconName),
      sellPrice(record.sellPrice),
      price(record.price) {
  loadIcon();
}

const std::shared_ptr<WindowImage>& Item::infoWindow() {
  if (!windows->built) {
    windows->built = true;
    fillInfoWindows();
  }
  return windows->info;
}

const std::shared_ptr<WindowImage>& Item::plainInfoWindow() {
  infoWindow();
  return windows->plain;
}

int Item::drawIcon(const IconPlace& place, int count, bool showCount) {
  return itemPresenter().drawIcon(*this, place, count, showCount);
}

int Item::drawInfoWindow(int x, int y, bool withPrice) {
  return itemPresenter().drawInfoWindow(*this, x, y, withPrice);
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

void Item::loadIcon() { itemPresenter().loadIcon(*this); }

void Item::reload() {
  refreshFromData();
  loadIcon();
  buildInfoWindow();
}

// ---- Ordinary, important and consumable items

EtcItem::EtcItem(const EtcData& record) : Item(record) {}

void EtcItem::fillInfoWindows() { itemPresenter().buildInfoWindow(*this); }

ImportantItem::ImportantItem(const ImportantData& record) : Item(record) {}

void ImportantItem::fillInfoWindows() { itemPresenter().buildInfoWindow(*this); }

int ImportantItem::drawIcon(const IconPlace& place, int count, bool) {
  return Item::drawIcon(place, count, false);
}

ConsumeItem::ConsumeItem(const ConsumeData& record) : Item(record), luaFileName(record.luaFileName) {
  prepareUseEvent();
}

void ConsumeItem::fillInfoWindows() { itemPresenter().buildInfoWindow(*this); }

void ConsumeItem::reload() {
  Item::reload();
  prepareUseEvent();
}

bool ConsumeItem::use() { return itemPresenter().use(*this); }

void ConsumeItem::prepareUseEvent() { itemPresenter().prepareUseEvent(*this); }

// ---- Equipment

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

void copySwordStats(EquipItem& e, const SwordData& r) {
  copyBonuses(e, r);
  e.WATER_RUN = r.WATER_RUN;
  e.LEN = r.LEN;
  e.SPD = r.SPD;
  e.MAX = r.MAX;
  e.swordScriptName = r.scriptName;
  e.composePrefix = r.composePrefix;
}

// A bonus with its sign: "＋" before a positive value (a negative one brings
// its own minus).
std::wstring signedValue(int v) { return (v > 0 ? L"＋" : L"") + intToFullWidthWString(v); }

std::wstring joinLines(const std::vector<EquipItem::StatLine>& lines,
                       std::wstring EquipItem::StatLine::*part) {
  std::wstring out;
  for (const EquipItem::StatLine& line : lines) out += line.*part + L"\n";
  if (out.empty()) return L"　";
  out.pop_back();
  return out;
}

}  // namespace

EquipItem::EquipItem(const SwordData& record) : Item(record) {
  copySwordStats(*this, record);
  loadWeaponImage();
  makeEquipIcon();
  loadSwordScript();
}

EquipItem::EquipItem(const StarData& record) : Item(record) {
  copyBonuses(*this, record);
  makeEquipIcon();
}

EquipItem::EquipItem(const AcceData& record) : Item(record) {
  copyBonuses(*this, record);
  WATER_RUN = record.WATER_RUN;
  makeEquipIcon();
}

void EquipItem::fillInfoWindows() { itemPresenter().buildInfoWindow(*this); }

void EquipItem::reload() {
  refreshFromData();
  loadIcon();
  // Read from a save: the plus value is held to its range once the item's
  // maximum is known (an item the tables no longer know keeps it).
  if (loadStats()) PLS = heldPlus(PLS);
  else PLS = std::max(PLS, kLowestPlus);
  loadWeaponImage();
  loadSwordScript();
  loadComposedItem();
  buildInfoWindow();
  makeEquipIcon();
}

int EquipItem::drawIcon(const IconPlace& place, int, bool) { return itemPresenter().drawIcon(*this, place); }

bool EquipItem::use() { return itemPresenter().use(*this); }

std::string EquipItem::getName() const { return (composedItem ? composedItem->composePrefix : "") + name; }

std::string EquipItem::getExplanation() const {
  if (!composedItem) return explanation;
  return explanation + "\n" + composedItem->getName() + "が合成されている。";
}

std::wstring EquipItem::getKindLabel() const {
  std::wstring label = PLS != 0 ? L"＋" + intToFullWidthWString(PLS) : L"";
  switch (kind) {
    case ITEM_SWORD:
      return label + L"(剣)";
    case ITEM_STAR:
      return label + L"(投げモノ)";
    case ITEM_ACCE:
      return label + L"(アクセサリ)";
    default:
      return label;
  }
}

std::vector<EquipItem::StatLine> EquipItem::baseStatLines() const {
  std::vector<StatLine> lines;
  if (kind == ITEM_SWORD || kind == ITEM_STAR) {
    lines.push_back({L"こうげき", intToFullWidthWString(PLS + ATK)});
    lines.push_back({L"はやさ", intToFullWidthWString(SPD)});
  }
  if (kind == ITEM_SWORD) lines.push_back({L"ながさ", intToFullWidthWString(LEN)});
  return lines;
}

std::vector<EquipItem::StatLine> EquipItem::bonusStatLines() const {
  std::vector<StatLine> lines;
  auto add = [&lines](int v, const wchar_t* label, const wchar_t* unit) {
    if (v != 0) lines.push_back({label, signedValue(v) + unit});
  };
  add(STR, L"ちから", L"");
  if (kind == ITEM_ACCE) add(ATK, L"こうげき", L"");
  add(DEF, L"ぼうぎょ", L"");
  add(HP, L"たいりょく", L"");
  add(TEN, L"テンション", L"％");
  add(RUN, L"いどう", L"");
  add(JMP, L"ジャンプ", L"");
  add(CRI, L"クリティカル", L"％");
  add(EXP_PERCENT, L"経験値", L"％");
  add(DROP_PERCENT, L"ドロップ率", L"％");
  return lines;
}

std::wstring EquipItem::getStatNames() const {
  std::vector<StatLine> lines = baseStatLines();
  for (StatLine& line : bonusStatLines()) lines.push_back(std::move(line));
  return joinLines(lines, &StatLine::label);
}

std::wstring EquipItem::getStatValues() const {
  std::vector<StatLine> lines = baseStatLines();
  for (StatLine& line : bonusStatLines()) lines.push_back(std::move(line));
  return joinLines(lines, &StatLine::value);
}

bool EquipItem::hasBonusStats() const {
  return DEF != 0 || RUN != 0 || JMP != 0 || CRI != 0 || HP != 0 || TEN != 0 || STR != 0 ||
         EXP_PERCENT != 0 || DROP_PERCENT != 0 || swordScript != nullptr;
}

void EquipItem::compose(const std::shared_ptr<EquipItem>& material) {
  if (!material) return;
  if (material->hasBonusStats()) {
    composedEquipName = material->name;
    loadComposedItem();
  }
  PLS = heldPlus(static_cast<long long>(PLS) + material->PLS);
  buildInfoWindow();
}

void EquipItem::addPlus(int n) {
  PLS = heldPlus(static_cast<long long>(PLS) + n);
  buildInfoWindow();
}

int EquipItem::heldPlus(long long plus) const {
  return static_cast<int>(std::max<long long>(kLowestPlus, std::min<long long>(plus, MAX)));
}

std::vector<lua_State*> EquipItem::getSwordScriptStates() const {
  std::vector<lua_State*> states;
  if (kind != ITEM_SWORD) return states;
  if (swordScript) states.push_back(swordScript->state().get());
  if (composedItem && composedItem->swordScript) states.push_back(composedItem->swordScript->state().get());
  return states;
}

bool EquipItem::loadStats() {
  const RecordHooks& h = recordHooks();
  switch (kind) {
    case ITEM_SWORD:
      if (const SwordData* r = h.getSwordData ? h.getSwordData(name) : nullptr) {
        copySwordStats(*this, *r);
        return true;
      }
      return false;
    case ITEM_ACCE:
      if (const AcceData* r = h.getAcceData ? h.getAcceData(name) : nullptr) {
        copyBonuses(*this, *r);
        WATER_RUN = r->WATER_RUN;
        return true;
      }
      return false;
    case ITEM_STAR:
      if (const StarData* r = h.getStarData ? h.getStarData(name) : nullptr) {
        copyBonuses(*this, *r);
        return true;
      }
      return false;
    default:
      return false;
  }
}

void EquipItem::loadComposedItem() {
  if (composedEquipName.empty()) return;
  const auto& get = recordHooks().getSwordData;
  const SwordData* record = get ? get(composedEquipName) : nullptr;
  if (!record) return;
  composedItem = std::make_shared<EquipItem>(*record);
  // The bonus is always this item's own table values plus the composed
  // sword's, never added onto an earlier composition.
  loadStats();
  const EquipItem& c = *composedItem;
  DEF += c.DEF;
  RUN += c.RUN;
  JMP += c.JMP;
  CRI += c.CRI;
  HP += c.HP;
  TEN += c.TEN;
  STR += c.STR;
  EXP_PERCENT += c.EXP_PERCENT;
  DROP_PERCENT += c.DROP_PERCENT;
}

void EquipItem::loadWeaponImage() { itemPresenter().loadWeaponImage(*this); }
void EquipItem::loadSwordScript() { itemPresenter().loadSwordScript(*this); }
void EquipItem::makeEquipIcon() { itemPresenter().makeEquipIcon(*this); }
