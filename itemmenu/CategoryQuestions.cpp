#include "itemmenu/CategoryQuestions.h"

#include <algorithm>
#include <climits>
#include <type_traits>

#include "audio/SoundControler.h"
#include "balloons/NoteBalloon.h"
#include "core/Strings.h"
#include "data/SaveDataManager.h"
#include "events/Event.h"
#include "gui/KeyRepeat.h"
#include "input/Mouse.h"
#include "models/Equipment.h"
#include "platform/Keys.h"
#include "platform/Types.h"

namespace {

using platform::frame::W;
using platform::frame::H;

template <class B>
std::shared_ptr<B> balloonOf(const std::shared_ptr<CategoryQuestion>& q) {
  auto held = std::dynamic_pointer_cast<BalloonQuestion<B>>(q);
  return held ? held->balloon : nullptr;
}

// Money for n pieces at price, computed wide and held within int.
int payment(int price, long long n) {
  const long long total = static_cast<long long>(price) * n;
  return static_cast<int>(std::clamp<long long>(total, INT_MIN, INT_MAX));
}

// An equipped entry leaves its slot before it is sold, so the heroine keeps
// no bonus of a sword she no longer holds; a note tells the player so.
template <class T>
void releaseSlot(const std::shared_ptr<ItemAndCount<T>>& entry) {
  if constexpr (std::is_same_v<T, EquipItem>) {
    if (Equipment::getInstance()->takeOff(*entry)) NoteBalloon::show(soldEquippedNote(toWideString(entry->getName())));
  }
}

bool arrowFires() {
  using namespace platform::keys;
  return keyFiresByRepeat(kDown) || keyFiresByRepeat(kUp) || keyFiresByRepeat(kRight) || keyFiresByRepeat(kLeft);
}

// The right arrow leaves the grid when the selection is empty, the last
// entry or in the last column.
template <class T>
bool exitsRight(const ItemContainer<T>& grid) {
  if (!keyFiresByRepeat(platform::keys::kRight)) return false;
  const auto sel = grid.getSelected().lock();
  if (!sel) return true;
  return sel == grid.back() || grid.selectedColumn == static_cast<int>(grid.columns) - 1;
}

void warpTo(const Point<int>& p) { Mouse::getInstance()->setPosition(p.x, p.y); }

template <class T>
void sell(ItemTab::CategoryOf<T>& category, Point<int>& p) {
  using namespace iteminput;
  using Entry = std::shared_ptr<ItemAndCount<T>>;
  Mouse& mouse = *Mouse::getInstance();
  ItemContainer<T>& grid = category.container;
  ItemTab::getInstance()->frame = 50;
  const bool active = Mouse::getInstance()->acted();
  if (active) {
    ItemTab::focusedTab = -1;
  } else if (ItemTab::focusedTab != -1) {
    category.handleInput(false);
    if (category.entryCount() > 0) return;
    if (exitsRight(grid)) warpTo(p);
    return;
  }

  const Entry e = grid.getSelected().lock();
  // The questions first: none is ever left open without its entry.
  if (const std::shared_ptr<SelectBalloon> b = selectBalloonOf(category)) {
    b->update();
    b->updateState();
    if (b->getState() != Balloon::kClosing) return;
    if (b->getResult() == 0 && e) {
      if (e->kind == ITEM_IMP) {
        NoteBalloon::show(kImportantRefusal);
      } else {
        playScreenSE("shop_sell");
        SaveDataManager::addMoney(e->sellPrice);
        releaseSlot<T>(e);
        grid.removeElement(e);
      }
    }
    category.selectBalloon.reset();
    if (!active) grid.focusCursor();
    consumeCancel();
    mouse.rightPressed = false;
    return;
  }
  if (const std::shared_ptr<NumInputBalloon> b = numInputBalloonOf(category)) {
    b->updateState();
    if (b->getState() != Balloon::kClosing) return;
    category.numInputBalloon.reset();
    if (!b->decided || b->cancelled || !e) return;
    if (e->kind == ITEM_IMP) {
      NoteBalloon::show(kImportantRefusal);
      return;
    }
    const int n = b->getValue();
    if (n <= 0) return;
    playScreenSE("shop_sell");
    const int held = e->count;
    if (n >= held) {
      SaveDataManager::addMoney(payment(e->sellPrice, held));
      releaseSlot<T>(e);
      grid.removeElement(e);
    } else {
      SaveDataManager::addMoney(payment(e->sellPrice, n));
      e->count -= n;
    }
    return;
  }
  if (!e) {
    grid.update();
    if (arrowFires()) category.moveMouseToTab(0);
    return;
  }
  grid.update();
  const Entry now = grid.getSelected().lock();
  if (cancelPressed() || (keyFiresByRepeat(platform::keys::kLeft) && (!now || grid.selectedColumn == 0))) {
    consumeCancel();
    mouse.rightPressed = false;
    category.moveMouseToTab(category.tabIndex());
    grid.clearSelection();
    return;
  }
  if (exitsRight(grid)) {
    warpTo(p);
    return;
  }
  if (!confirmPressed() && !mouse.leftPressed) return;
  // A click that left the grid cleared the selection: no question then.
  if (now) {
    if (e->kind == ITEM_IMP) {
      NoteBalloon::show(kImportantRefusal);
    } else if constexpr (std::is_same_v<T, EtcItem>) {
      category.numInputBalloon = std::make_shared<BalloonQuestion<NumInputBalloon>>(
          std::make_shared<NumInputBalloon>(W / 2, H / 2, L"いくつ売りますか？", e->count));
    } else {
      auto balloon = std::make_shared<SelectBalloon>(W / 2, H / 2, std::map<int, std::wstring>{{0, L"売る"}, {1, L"やめる"}});
      if (!active) balloon->choiceList->selectIndex(1);
      category.selectBalloon = std::make_shared<BalloonQuestion<SelectBalloon>>(balloon);
    }
  }
  consumeConfirm();
  mouse.leftPressed = false;
}

}  // namespace

std::shared_ptr<SelectBalloon> selectBalloonOf(const ItemTab::ItemTabCategory& category) {
  return balloonOf<SelectBalloon>(category.selectBalloon);
}

std::shared_ptr<NumInputBalloon> numInputBalloonOf(const ItemTab::ItemTabCategory& category) {
  return balloonOf<NumInputBalloon>(category.numInputBalloon);
}

void actInShop(ItemTab::ItemTabCategory& category, Point<int>& p) {
  switch (category.categoryCode()) {
    case 0:
      sell(static_cast<ItemTab::EquipCategory&>(category), p);
      break;
    case 2:
      sell(static_cast<ItemTab::EtcCategory&>(category), p);
      break;
    case 3:
      sell(static_cast<ItemTab::ImportantCategory&>(category), p);
      break;
    default:
      break;
  }
}

void actWhenBuilt() { ItemTab::getInstance()->frame = 50; }

bool composeStep(const std::weak_ptr<Event>& event) {
  using namespace iteminput;
  ItemTab::EquipCategory& category = *ItemTab::EquipCategory::getInstance();
  ItemContainer<EquipItem>& grid = category.container;
  Mouse& mouse = *Mouse::getInstance();
  ItemTab::getInstance()->frame = 50;
  const bool active = Mouse::getInstance()->acted();
  if (active) ItemTab::focusedTab = -1;

  if (const std::shared_ptr<SelectBalloon> b = selectBalloonOf(category)) {
    b->update();
    b->updateState();
    if (b->getState() != Balloon::kClosing) return false;
    bool result = false;
    const std::shared_ptr<EquipItem> sel = grid.getSelected().lock();
    if (!b->cancelled && b->getResult() == 0 && sel) {
      if (const std::shared_ptr<Event> owner = event.lock()) {
        playScreenSE("a_key");
        owner->bufferSword(true, sel);
        result = true;
      }
    }
    category.selectBalloon.reset();
    if (!active) grid.focusCursor();
    consumeCancel();
    mouse.rightPressed = false;
    return result;
  }

  const bool hadSelection = grid.getSelected().lock() != nullptr;
  grid.update();
  if (!hadSelection) {
    if (arrowFires()) {
      grid.selectIndex(0);
      return false;
    }
  }
  if (cancelPressed() || mouse.rightPressed) {
    consumeCancel();
    mouse.rightPressed = false;
    grid.clearSelection();
    return true;
  }
  if (!hadSelection || (!confirmPressed() && !mouse.leftPressed)) return false;
  const std::shared_ptr<EquipItem> sel = grid.getSelected().lock();
  const bool equipped = sel && Equipment::getInstance()->sword() == sel;
  if (!sel || sel->kind != ITEM_SWORD || equipped || !sel->hasComposePrefix()) {
    playScreenSE("error");
  } else {
    auto balloon =
        std::make_shared<SelectBalloon>(W / 2, H / 2, std::map<int, std::wstring>{{0, L"合成する"}, {1, L"やめる"}});
    if (!active) balloon->choiceList->selectIndex(1);
    category.selectBalloon = std::make_shared<BalloonQuestion<SelectBalloon>>(balloon);
  }
  consumeConfirm();
  mouse.leftPressed = false;
  return false;
}
