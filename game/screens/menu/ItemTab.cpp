#include "game/screens/menu/ItemTab.h"

#include <algorithm>
#include <cmath>

#include "services/audio/SoundControler.h"
#include "core/Strings.h"
#include "data/SaveDataManager.h"
#include "data/SolidDataFacade.h"
#include "services/graphics/Image.h"
#include "services/graphics/Text.h"
#include "gui/KeyRepeat.h"
#include "services/input/Keyboard.h"
#include "services/input/Mouse.h"
#include "game/world/map/FieldGame.h"
#include "game/models/Play.h"
#include "platform/Keys.h"
#include "platform/Log.h"

namespace {

using platform::frame::W;
using platform::frame::H;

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
void ItemContainer<T>::sync() {
  const Inventory::List<T>& held = ItemTab::inventory().list<T>();
  if (!std::equal(this->begin(), this->end(), held.begin(), held.end())) this->assign(held.begin(), held.end());
}

template <class T>
void ItemContainer<T>::followRemoval(const Entry& entry) {
  const Inventory::List<T>& held = ItemTab::inventory().list<T>();
  if (std::find(held.begin(), held.end(), entry) != held.end()) return sync();
  auto it = std::find(this->begin(), this->end(), entry);
  const bool reselect = entry && it != this->end() && !Mouse::getInstance()->acted() && it + 1 == this->end() &&
                        this->selected.lock() == entry;
  sync();
  if (reselect && !this->empty()) this->selectIndex(this->size() - 1);
}

template <class T>
void ItemContainer<T>::sort() {
  ItemTab::inventory().sortByNumber<T>();
  sync();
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
  setOffset(0, 0);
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
    if (hitsTab(i, m.x(), m.y())) under = i;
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
}

int ItemTab::ItemTabCategory::draw(const std::function<void()>& overGrid, const std::function<void()>& overTabs) {
  const int frame = ItemTab::getInstance()->frame;
  if (frame <= 20) return 1;
  ensurePictures();
  drawGrid(frame);
  if (overGrid) overGrid();
  for (const std::shared_ptr<Image>& picture : tabPictures)
    if (picture) picture->draw();
  if (overTabs) overTabs();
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
  logTrace("categ " + std::to_string(i));
  if (i < 0) i = focusedCategoryTab();
  focusedCategoryTab() = i;
  if (i < 0 || i > 2) return;
  const auto [x, y] = tabCentre(i);
  Mouse::getInstance()->setPosition(x, y);
}

bool ItemTab::ItemTabCategory::handleInput(bool allowLeave) {
  using namespace platform::keys;
  using namespace iteminput;
  if (Mouse::getInstance()->acted()) {
    focusedCategoryTab() = -1;
    return false;
  }
  if (focusedCategoryTab() < 0 || focusedCategoryTab() > 2) return false;
  if (allowLeave) {
    const bool cancel = cancelPressed();
    if (cancel || keyFiresByRepeat(kLeft)) {
      if (cancel) {
        consumeCancel();
        focusedCategoryTab() = -1;
        playScreenSE("ui_cancel");
      }
      Tab::selectTab(0);
      return false;
    }
  }
  if ((focusedCategoryTab() == categoryCode() && confirmPressed()) || keyFiresByRepeat(kRight)) {
    logTrace("Enter");
    if (!ItemTab::getInstance()->currentCategory->refreshSelection()) return false;
    logTrace("first");
    consumeConfirm();
    playScreenSE("container_select");
    focusedCategoryTab() = -1;
    return false;
  }
  int target;
  if (keyFiresByRepeat(kUp))
    target = std::max(focusedCategoryTab() - 1, 0);
  else if (keyFiresByRepeat(kDown))
    target = std::min(focusedCategoryTab() + 1, 2);
  else
    return false;
  if (target == focusedCategoryTab()) return false;
  moveMouseToTab(target);
  return true;
}

// ------------------------------------------------------------------ by entry type

template <class T>
ItemTab::CategoryOf<T>::CategoryOf() : container(W / 2, H / 2 - 14) {}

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
  container.sync();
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
  container.sync();
  if (Mouse::getInstance()->acted()) {
    focusedCategoryTab() = -1;
  } else if (focusedCategoryTab() != -1) {
    handleInput(true);
    return;
  }
  const Mouse& mouse = *Mouse::getInstance();
  if (container.getSelected().lock()) {
    if (cancelPressed() || mouse.rightPressed()) {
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
    if (confirmPressed() || mouse.leftPressed()) {
      if (const Entry e = container.getSelected().lock()) {
        if (e->use() && ItemTab::inventory().spendOne<T>(e)) container.followRemoval(e);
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
  container.sync();
  container.drawBackgroundFade(frame);
  container.drawElementsFade(frame);
  container.drawGridFade(frame);
  container.drawScrollbarFade(frame);
  container.drawCursor();
}

template class ItemTab::CategoryOf<EquipItem>;
template class ItemTab::CategoryOf<EtcItem>;
template class ItemTab::CategoryOf<ImportantItem>;

// ------------------------------------------------------------------ the front

ItemTab::ItemTab()
    : currentCategory(categoryAt(0)),
      plays(FieldGame::current().plays()),
      playBegan(plays.onBegin([this](Play&) { showEquipmentFirst(); })) {}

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

Play& ItemTab::play() { return getInstance()->plays.play(); }
Inventory& ItemTab::inventory() { return play().inventory(); }

void ItemTab::showEquipmentFirst() {
  currentCategoryIndex = 0;
  currentCategory = categoryAt(0);
}

// ------------------------------------------------------------------ the page

bool ItemTab::updateTabs() {
  const Mouse& mouse = *Mouse::getInstance();
  if (!iteminput::confirmPressed() && !mouse.leftPressed()) return false;
  for (int i = 0; i < 3; ++i) {
    if (!currentCategory->hitsTab(i, mouse.x(), mouse.y())) continue;
    selectCategory(i);
    playScreenSE("ui_enter");
    iteminput::consumeConfirm();
    Mouse::getInstance()->consumeLeftPress();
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
}
