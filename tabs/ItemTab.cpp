#include "tabs/ItemTab.h"

#include <algorithm>
#include <cmath>

#include "audio/SoundControler.h"
#include "core/Numbers.h"
#include "core/Strings.h"
#include "data/SaveDataManager.h"
#include "data/SolidDataFacade.h"
#include "data/TabState.h"
#include "graphics/Image.h"
#include "graphics/Logger.h"
#include "graphics/Text.h"
#include "gui/KeyRepeat.h"
#include "input/Keyboard.h"
#include "input/Mouse.h"
#include "models/Equipment.h"
#include "platform/Keys.h"
#include "platform/Log.h"
#include "tabs/TabHooks.h"

int ItemTab::focusedTab = -1;

namespace {

using platform::frame::W;
using platform::frame::H;

ItemTab::EquipCategory& equipList() { return *ItemTab::EquipCategory::getInstance(); }
ItemTab::EtcCategory& etcList() { return *ItemTab::EtcCategory::getInstance(); }
ItemTab::ImportantCategory& importantList() { return *ItemTab::ImportantCategory::getInstance(); }
Equipment& equipmentSlots() { return *Equipment::getInstance(); }

void log(const std::string& text, int colour) { Logger::getInstance()->addLine(toWideString(text), colour); }
void logGain(const std::string& name, int colour) { log(name + "　を手に入れた！", colour); }

bool isEquipKind(int kind) { return kind == ITEM_SWORD || kind == ITEM_STAR || kind == ITEM_ACCE; }

}  // namespace

// ------------------------------------------------------------------ input

namespace iteminput {

bool pressedOnce(int code) { return Keyboard::isKey(code) && Keyboard::getInstance()->getHeldFrames(code) == 1; }

bool confirmPressed() {
  return pressedOnce(SaveDataManager::getKeyConfigData().eventKey) || pressedOnce(platform::keys::kEnter);
}

bool cancelPressed() {
  using namespace platform::keys;
  return pressedOnce(SaveDataManager::getKeyConfigData().cancelKey) || pressedOnce(kBackspace) ||
         pressedOnce(kEscape);
}

void consumeConfirm() {
  Keyboard& k = *Keyboard::getInstance();
  const int key = SaveDataManager::getKeyConfigData().eventKey;
  if (Keyboard::isKey(key)) k.consumePress(key);
  k.consumePress(platform::keys::kEnter);
}

void consumeCancel() {
  Keyboard& k = *Keyboard::getInstance();
  const int key = SaveDataManager::getKeyConfigData().cancelKey;
  if (Keyboard::isKey(key)) k.consumePress(key);
  k.consumePress(platform::keys::kBackspace);
  k.consumePress(platform::keys::kEscape);
}

}  // namespace iteminput

// ------------------------------------------------------------------ grid

template <class T>
void ItemContainer<T>::removeElement(const Entry& entry) {
  auto it = std::find(this->begin(), this->end(), entry);
  if (!entry || it == this->end()) return;
  const bool reselect =
      !Mouse::getInstance()->acted() && it + 1 == this->end() && this->selected.lock() == entry;
  this->erase(it);
  if (reselect && !this->empty()) this->selectIndex(this->size() - 1);
}

template class ItemContainer<EquipItem>;
template class ItemContainer<EtcItem>;
template class ItemContainer<ImportantItem>;

// ------------------------------------------------------------------ category

ItemTab::ItemTabCategory::~ItemTabCategory() = default;

std::pair<int, int> ItemTab::ItemTabCategory::tabCentre(int i) const {
  const double s = uiScale;
  return {static_cast<int>(W / 2 - 182 * s + getOffsetX()), static_cast<int>(H / 2 - 69 + 70 * i * s + getOffsetY())};
}

bool ItemTab::ItemTabCategory::hitsTab(int i, int mx, int my) const {
  const auto [x, y] = tabCentre(i);
  const float dx = static_cast<float>(mx - x), dy = static_cast<float>(my - y);
  return std::sqrt(dx * dx + dy * dy) < 30.0f && mx < x + 20;
}

void ItemTab::ItemTabCategory::onShow() {
  ItemTab::getInstance()->frame = 0;
  selectBalloon.reset();
  setOffset(0, 0);
  numInputBalloon.reset();
}

void ItemTab::ItemTabCategory::ensurePictures() {
  if (moneyText) return;
  for (int i = 0; i < 3; ++i) {
    const std::string file = "item_tab" + std::to_string(i) + "_true.png";
    if (ImageData* record = SolidDataFacade::getInstance()->getImageData(true, "image/UI/menu/", file)) {
      tabPictures[static_cast<std::size_t>(i)] = std::make_shared<Image>(*record, true, false, nullptr, 1.0);
      tabPictures[static_cast<std::size_t>(i)]->paused = true;
    }
  }
  moneyText = std::make_shared<FontText>(static_cast<int>(platform::color(255, 255, 50)), 9999, false, "",
                                         "ITEM_MONEY");
  moneyText->setAlignment(0);
  moneyText->setRevealInterval(0);
}

void ItemTab::ItemTabCategory::updateTabPictures() {
  ensurePictures();
  const Mouse& m = *Mouse::getInstance();
  int under = -1;
  for (int i = 0; i < 3 && under < 0; ++i)
    if (hitsTab(i, m.x, m.y)) under = i;
  for (int i = 0; i < 3; ++i) {
    const std::shared_ptr<Image>& picture = tabPictures[static_cast<std::size_t>(i)];
    if (!picture) continue;
    picture->jumpToFrame(0);
    const auto [x, y] = tabCentre(i);
    picture->screenX = static_cast<float>(x);
    picture->screenY = static_cast<float>(y);
    if (i == under) picture->jumpToFrame(1);
    if (i == ItemTab::getInstance()->currentCategoryIndex) picture->jumpToFrame(2);
  }
  if (numInputBalloon) numInputBalloon->update();
}

int ItemTab::ItemTabCategory::draw() {
  const int frame = ItemTab::getInstance()->frame;
  if (frame <= 20) return 1;
  ensurePictures();
  drawGrid(frame);
  if (selectBalloon) selectBalloon->draw();
  for (const std::shared_ptr<Image>& picture : tabPictures)
    if (picture) picture->draw();
  if (numInputBalloon) numInputBalloon->draw();
  const std::shared_ptr<SaveData> playing = SaveDataManager::getPlayingData();
  const int money = playing ? playing->money : 0;
  moneyText->setText(L"おかね：" + intToFullWidthWString(money) + L"円");
  moneyText->showAll();
  // The grid's left edge, 35 pixels below its bottom edge.
  const int x = static_cast<int>(W / 2 + getOffsetX() - 6 * 50 / 2.0);
  const int y = static_cast<int>(6 * 50 / 2.0 + (H / 2 - 14) + getOffsetY()) + 35;
  moneyText->setPosition(x, y);
  moneyText->draw();
  return 1;
}

void ItemTab::ItemTabCategory::moveMouseToTab(int i) {
  logLine("categ " + std::to_string(i));
  if (i < 0) i = ItemTab::focusedTab;
  ItemTab::focusedTab = i;
  if (i < 0 || i > 2) return;
  const auto [x, y] = tabCentre(i);
  Mouse::getInstance()->setPosition(x, y);
}

bool ItemTab::ItemTabCategory::handleInput(bool allowLeave) {
  using namespace platform::keys;
  using namespace iteminput;
  if (Mouse::getInstance()->acted()) {
    ItemTab::focusedTab = -1;
    return false;
  }
  if (ItemTab::focusedTab < 0 || ItemTab::focusedTab > 2) return false;
  if (allowLeave) {
    const bool cancel = cancelPressed();
    if (cancel || keyFiresByRepeat(kLeft)) {
      if (cancel) {
        consumeCancel();
        ItemTab::focusedTab = -1;
        playScreenSE("ui_cancel");
      }
      Tab::selectTab(0);
      return false;
    }
  }
  if ((ItemTab::focusedTab == categoryCode() && confirmPressed()) || keyFiresByRepeat(kRight)) {
    logLine("Enter");
    if (!ItemTab::getInstance()->currentCategory->refreshSelection()) return false;
    logLine("first");
    consumeConfirm();
    playScreenSE("container_select");
    ItemTab::focusedTab = -1;
    return false;
  }
  int target;
  if (keyFiresByRepeat(kUp))
    target = std::max(ItemTab::focusedTab - 1, 0);
  else if (keyFiresByRepeat(kDown))
    target = std::min(ItemTab::focusedTab + 1, 2);
  else
    return false;
  if (target == ItemTab::focusedTab) return false;
  moveMouseToTab(target);
  return true;
}

// ------------------------------------------------------------------ by entry type

template <class T>
ItemTab::CategoryOf<T>::CategoryOf() : container(W / 2, H / 2 - 14) {}

template <class T>
typename ItemTab::CategoryOf<T>::Entry ItemTab::CategoryOf<T>::find(const std::string& name) const {
  auto it = std::find_if(container.begin(), container.end(), [&](const Entry& e) { return e && e->name == name; });
  return it != container.end() ? *it : nullptr;
}

template <class T>
void ItemTab::CategoryOf<T>::refreshInfo() {
  const Entry e = container.getSelected().lock();
  if (!e) {
    info = SelectedItemInfo{};
    return;
  }
  info.iconName = e->iconName;
  info.explanation = toFullWidthWString(e->getExplanation());
  info.name = toFullWidthWString(e->getName());
  info.kindLabel = toFullWidth(e->getKindLabel());
  info.statNames = toFullWidth(e->getStatNames());
  info.statValues = toFullWidth(e->getStatValues());
  info.hasComposedItem = e->hasComposedItem();
}

template <class T>
bool ItemTab::CategoryOf<T>::refreshSelection() {
  if (container.empty()) return false;
  container.selectIndex(0);
  refreshInfo();
  return true;
}

template <class T>
void ItemTab::CategoryOf<T>::update(int frame) {
  using namespace platform::keys;
  using namespace iteminput;
  ItemTab::getInstance()->frame = frame;
  if (Mouse::getInstance()->acted()) {
    ItemTab::focusedTab = -1;
  } else if (ItemTab::focusedTab != -1) {
    handleInput(true);
    return;
  }
  const Mouse& mouse = *Mouse::getInstance();
  if (container.getSelected().lock()) {
    if (cancelPressed() || mouse.rightPressed) {
      consumeCancel();
      container.clearSelection();
      refreshInfo();
      moveMouseToTab(tabIndex());
      return;
    }
    if (keyFiresByRepeat(kLeft) && container.selectedColumn == 0) {
      container.clearSelection();
      refreshInfo();
      moveMouseToTab(tabIndex());
      return;
    }
    container.update();
    refreshInfo();
    if (confirmPressed() || mouse.leftPressed) {
      if (const Entry e = container.getSelected().lock()) {
        if (e->use()) {
          e->count -= 1;
          if (e->count <= 0) container.removeElement(e);
        }
      }
    }
    return;
  }
  container.update();
  refreshInfo();
  if (keyFiresByRepeat(kDown) || keyFiresByRepeat(kUp) || keyFiresByRepeat(kRight) || keyFiresByRepeat(kLeft))
    moveMouseToTab(0);
}

template <class T>
void ItemTab::CategoryOf<T>::drawSelectedDescription(int x, int y) {
  if (const Entry e = container.getSelected().lock()) e->drawInfoWindow(x, y, true);
}

template <class T>
void ItemTab::CategoryOf<T>::drawGrid(int frame) {
  container.drawBackgroundFade(frame);
  container.drawElementsFade(frame);
  container.drawGridFade(frame);
  container.drawScrollbarFade(frame);
  container.drawCursor();
}

template class ItemTab::CategoryOf<EquipItem>;
template class ItemTab::CategoryOf<EtcItem>;
template class ItemTab::CategoryOf<ImportantItem>;

// ------------------------------------------------------------------ equipment

bool ItemTab::EquipCategory::gainItem(const std::string& name, int kind, int /*count*/) {
  std::shared_ptr<SolidDataFacade> facade = SolidDataFacade::getInstance();
  switch (kind) {
    case ITEM_SWORD:
      if (const SwordData* r = facade->getSwordData(name)) return addItem(EquipItem(*r)), true;
      return false;
    case ITEM_ACCE:
      if (const AcceData* r = facade->getAcceData(name)) return addItem(EquipItem(*r)), true;
      return false;
    case ITEM_STAR:
      if (const StarData* r = facade->getStarData(name)) return addItem(EquipItem(*r)), true;
      return false;
    default:
      return false;
  }
}

// The first entry of the name goes, of whichever equipment kind. Whatever
// kind was asked for, an equipped entry leaves its slot first, so the
// heroine never keeps the bonuses of an item she no longer holds.
bool ItemTab::EquipCategory::loseItem(const std::string& name, int /*kind*/, int /*count*/) {
  const Entry e = find(name);
  if (!e) return false;
  return removeItem(e);
}

const ItemTab::EquipCategory::Entry& ItemTab::EquipCategory::addItem(const EquipItem& item) {
  container.push_back(std::make_shared<ItemAndCount<EquipItem>>(item, 1));
  return container.back();
}

void ItemTab::EquipCategory::appendItemsTo(std::vector<EquipItem>& out) const {
  for (const Entry& e : container) out.push_back(static_cast<const EquipItem&>(*e));
}

void ItemTab::EquipCategory::equipByIndex(int index, bool refresh) {
  if (index < 0 || index >= static_cast<int>(container.size())) return;
  const Entry& entry = container[static_cast<std::size_t>(index)];
  equipmentSlots().equip(entry->kind, refresh, entry);
}

int ItemTab::EquipCategory::equippedIndex(int kind) const {
  const std::shared_ptr<EquipItem> locked = equipmentSlots().equipped(kind);
  if (!locked) return -1;
  int index = 0;
  for (const Entry& e : container) {
    if (e->kind == kind && e.get() == locked.get()) return index;
    ++index;
  }
  return index;
}

void ItemTab::EquipCategory::gainAndEquipSword(const std::string& name) {
  if (const SwordData* record = SolidDataFacade::getInstance()->getSwordData(name))
    equipmentSlots().equip(ITEM_SWORD, true, addItem(EquipItem(*record)));
}

const ItemTab::EquipCategory::Entry& ItemTab::EquipCategory::addAndEquipSword(const EquipItem& item) {
  const Entry& entry = addItem(item);
  equipmentSlots().equip(ITEM_SWORD, true, entry);
  return entry;
}

bool ItemTab::EquipCategory::removeItem(const std::shared_ptr<EquipItem>& item) {
  if (!item) return false;
  auto it = std::find_if(container.begin(), container.end(), [&](const Entry& e) { return e.get() == item.get(); });
  if (it == container.end()) return false;
  equipmentSlots().takeOff(*item);
  container.erase(it);
  return true;
}

// ------------------------------------------------------------------ ordinary items

// An item that heals is eaten at once and never joins the list: false, as
// nothing was added.
bool ItemTab::EtcCategory::gainItem(const std::string& name, int /*kind*/, int count) {
  const EtcData* record = SolidDataFacade::getInstance()->getEtcData(name);
  if (!record) return false;
  if (record->recoverValue != 0) {
    playScreenSE("drop_recover");
    if (tabHooks().healHeroine) tabHooks().healHeroine(record->recoverValue);
    Logger::getInstance()->addLine(toWideString(name) + L" を食べて" + intToWString(record->recoverValue) + L"回復した！",
                                   ItemTab::kEatenColour);
    return false;
  }
  // A stack stops at the int's end rather than wrap round to nothing.
  if (const Entry e = find(name))
    e->count = addSaturated(e->count, count);
  else
    addItem(EtcItem(*record), count);
  return true;
}

bool ItemTab::EtcCategory::loseItem(const std::string& name, int /*kind*/, int count) {
  if (!SolidDataFacade::getInstance()->getEtcData(name)) return false;
  if (const Entry e = find(name)) {
    e->count -= count;
    if (e->count < 1) container.erase(std::find(container.begin(), container.end(), e));
  }
  return true;
}

int ItemTab::EtcCategory::countItem(const std::string& name) const {
  const Entry e = find(name);
  return e ? e->count : 0;
}

void ItemTab::EtcCategory::addItem(const EtcItem& item, int count) {
  // A stack holds at least one: a saved stack of none is not restored.
  if (count < 1) return;
  container.push_back(std::make_shared<ItemAndCount<EtcItem>>(item, count));
}

void ItemTab::EtcCategory::appendItemsTo(std::vector<std::pair<EtcItem, int>>& out) const {
  for (const Entry& e : container) out.emplace_back(static_cast<const EtcItem&>(*e), e->count);
}

// ------------------------------------------------------------------ important items

bool ItemTab::ImportantCategory::gainItem(const std::string& name, int /*kind*/, int /*count*/) {
  const ImportantData* record = SolidDataFacade::getInstance()->getImportantData(name);
  if (!record) return false;
  addItem(ImportantItem(*record));
  playScreenSE("item_get2.ogg");
  return true;
}

bool ItemTab::ImportantCategory::loseItem(const std::string& name, int /*kind*/, int /*count*/) {
  const Entry e = find(name);
  if (!e) return false;
  container.erase(std::find(container.begin(), container.end(), e));
  return true;
}

int ItemTab::ImportantCategory::countItem(const std::string& name) const {
  const Entry e = find(name);
  return e ? e->count : 0;
}

void ItemTab::ImportantCategory::addItem(const ImportantItem& item) {
  container.push_back(std::make_shared<ItemAndCount<ImportantItem>>(item, 1));
}

void ItemTab::ImportantCategory::appendItemsTo(std::vector<ImportantItem>& out) const {
  for (const Entry& e : container) out.push_back(static_cast<const ImportantItem&>(*e));
}

// ------------------------------------------------------------------ the front

ItemTab::ItemTab() : currentCategory(categoryAt(0)) {}

std::shared_ptr<ItemTab::ItemTabCategory> ItemTab::categoryAt(int index) {
  switch (index) {
    case 1:
      return EtcCategory::getInstance();
    case 2:
      return ImportantCategory::getInstance();
    default:
      return EquipCategory::getInstance();
  }
}

void ItemTab::gainItem(const std::string& name, int kind, int count) {
  if (isEquipKind(kind)) {
    if (!equipList().gainItem(name, kind, count)) logLine(name + ": no such equipment, nothing gained");
    logGain(name, kEquipColour);
  } else if (kind == ITEM_ETC) {
    // A stack never holds fewer than one.
    if (count < 1) {
      logLine(name + ": a gain of " + std::to_string(count) + " is ignored");
      return;
    }
    if (etcList().gainItem(name, ITEM_ETC, count)) log(name + "　を" + intToString(count) + "個手に入れた！", kEtcColour);
  } else if (kind == ITEM_IMP) {
    if (!importantList().gainItem(name, ITEM_IMP, count)) logLine(name + ": no such important item, nothing gained");
    logGain(name, kImportantColour);
  }
}

void ItemTab::loseItem(const std::string& name, int kind, int count) {
  if (isEquipKind(kind)) {
    if (!equipList().loseItem(name, kind, count)) logLine(name + ": not held, nothing lost");
    log(name + "　をなくした", kLossColour);
  } else if (kind == ITEM_ETC) {
    // A negative loss would be a gain past the table's checks.
    if (count < 1) {
      logLine(name + ": a loss of " + std::to_string(count) + " is ignored");
      return;
    }
    if (etcList().countItem(name) == 0) logLine(name + ": not held, nothing lost");
    etcList().loseItem(name, ITEM_ETC, count);
    log(name + "　を" + intToString(count) + "個なくした", kLossColour);
  } else if (kind == ITEM_IMP) {
    if (!importantList().loseItem(name, ITEM_IMP, count)) logLine(name + ": not held, nothing lost");
    log(name + "　をなくした", kLossColour);
  }
}

int ItemTab::getItemCount(const std::string& name, int kind) const {
  if (isEquipKind(kind)) return equipList().countItem(name);
  if (kind == ITEM_ETC) return etcList().countItem(name);
  if (kind == ITEM_IMP) return importantList().countItem(name);
  return 0;
}

void ItemTab::gainItemByName(const std::string& name) {
  EquipCategory& equip = equipList();
  if (equip.gainItem(name, ITEM_SWORD, 1) || equip.gainItem(name, ITEM_STAR, 1) || equip.gainItem(name, ITEM_ACCE, 1))
    logGain(name, kEquipColour);
  else if (etcList().gainItem(name, ITEM_ETC, 1))
    logGain(name, kEtcColour);
  else if (importantList().gainItem(name, ITEM_IMP, 1))
    logGain(name, kImportantColour);
}

void ItemTab::gainAndEquipSword(const std::string& name) {
  equipList().gainAndEquipSword(name);
  logGain(name, kEquipColour);
}

std::shared_ptr<EquipItem> ItemTab::gainAndEquipSwordItem(const std::shared_ptr<EquipItem>& item) {
  if (!item) return nullptr;
  std::shared_ptr<EquipItem> entry = equipList().addAndEquipSword(*item);
  logGain(item->name, kEquipColour);
  return entry;
}

void ItemTab::loseEquipItem(const std::shared_ptr<EquipItem>& item) {
  if (!item) return;
  const std::string name = item->name;
  if (!equipList().removeItem(item)) logLine(name + ": not held, nothing lost");
  log(name + "　をなくした", kLossColour);
}

void ItemTab::clearAllItems() {
  equipList().clear();
  etcList().clear();
  importantList().clear();
  currentCategoryIndex = 0;
  currentCategory = categoryAt(0);
}

int ItemTab::getEquippedSwordIndex() const { return equipList().getEquippedSwordIndex(); }
int ItemTab::getEquippedStarIndex() const { return equipList().getEquippedStarIndex(); }
int ItemTab::getEquippedAccessoryIndex() const { return equipList().getEquippedAccessoryIndex(); }
void ItemTab::equipByIndex(int index, bool refresh) { equipList().equipByIndex(index, refresh); }

void ItemTab::installSaveDataHook() {
  ItemStoreHooks& hooks = itemStoreHooks();
  hooks.clear = [] { ItemTab::getInstance()->clearAllItems(); };
  hooks.capture = [](SaveData& data) {
    ItemTab& tab = *ItemTab::getInstance();
    auto& items = data.itemData;
    items.equipItems.clear();
    equipList().appendItemsTo(items.equipItems);
    data.playerData.equippingSwordNum = tab.getEquippedSwordIndex();
    data.playerData.equippingStarNum = tab.getEquippedStarIndex();
    data.playerData.equippingAcceNum = tab.getEquippedAccessoryIndex();
    items.etcItems.clear();
    etcList().appendItemsTo(items.etcItems);
    items.importantItems.clear();
    importantList().appendItemsTo(items.importantItems);
  };
  hooks.restore = [](const SaveData& data) {
    ItemTab::getInstance()->clearAllItems();
    EquipCategory& equip = equipList();
    for (const EquipItem& item : data.itemData.equipItems) equip.addItem(item);
    // The heroine is refreshed once, after all three slots are set.
    equip.equipByIndex(data.playerData.equippingSwordNum, false);
    equip.equipByIndex(data.playerData.equippingStarNum, false);
    equip.equipByIndex(data.playerData.equippingAcceNum, true);
    for (const auto& [item, count] : data.itemData.etcItems) etcList().addItem(item, count);
    for (const ImportantItem& item : data.itemData.importantItems) importantList().addItem(item);
  };
}

// ------------------------------------------------------------------ the page

bool ItemTab::updateTabs() {
  if (currentCategory->hasOpenBalloon()) return false;
  const Mouse& mouse = *Mouse::getInstance();
  if (!iteminput::confirmPressed() && !mouse.leftPressed) return false;
  for (int i = 0; i < 3; ++i) {
    if (!currentCategory->hitsTab(i, mouse.x, mouse.y)) continue;
    selectCategory(i);
    playScreenSE("ui_enter");
    iteminput::consumeConfirm();
    Mouse::getInstance()->leftPressed = false;
    return true;
  }
  return false;
}

bool ItemTab::selectCategory(int k) {
  if (k == currentCategoryIndex || k < 0 || k > 2) return false;
  currentCategory->hide();
  currentCategoryIndex = k;
  focusedTab = k;
  currentCategory = categoryAt(k);
  currentCategory->onShow();
  return true;
}

bool ItemTab::refreshSelection() { return currentCategory->refreshSelection(); }
bool ItemTab::isSelectionChanged() const { return currentCategory->isSelectionChanged(); }

void ItemTab::show() {
  focusedTab = -1;
  currentCategory->onShow();
  Drawed<ItemTab>::show();
}

void ItemTab::hide() {
  currentCategory->hide();
  Drawed<ItemTab>::hide();
}

void ItemTab::update(int frame_) {
  updateTabs();
  currentCategory->update(frame_);
}

void ItemTab::focusFirst() {
  focusedTab = 0;
  currentCategory->moveMouseToTab(0);
}

void ItemTab::draw() { currentCategory->draw(); }
void ItemTab::update() { currentCategory->updateTabPictures(); }

void resetItemTab() {
  ItemTab::resetInstance();
  ItemTab::EquipCategory::resetInstance();
  ItemTab::EtcCategory::resetInstance();
  ItemTab::ImportantCategory::resetInstance();
  ItemTab::focusedTab = -1;
}
