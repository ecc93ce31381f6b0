#include "game/screens/itemmenu/CategoryQuestions.h"

#include <algorithm>
#include <climits>
#include <type_traits>

#include "services/audio/SoundControler.h"
#include "game/world/balloons/NoteBalloon.h"
#include "core/Strings.h"
#include "data/SaveDataManager.h"
#include "game/events/Event.h"
#include "gui/KeyRepeat.h"
#include "services/input/Mouse.h"
#include "game/models/Play.h"
#include "platform/Keys.h"
#include "platform/Types.h"

namespace {

using platform::frame::W;
using platform::frame::H;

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

// Sells n of the entry and follows with the grid: the sound, and the note
// when it was equipped or may not be sold.
template <class T>
void sellAndFollow(ItemContainer<T>& grid, const std::shared_ptr<ItemAndCount<T>>& entry, int n) {
  const Sale sale = sell<T>(ItemTab::inventory(), entry, n);
  if (sale.outcome == Sale::kRefused) {
    NoteBalloon::show(kImportantRefusal);
    return;
  }
  if (sale.outcome != Sale::kSold) return;
  playScreenSE("shop_sell");
  if (sale.unequipped) NoteBalloon::show(soldEquippedNote(toWideString(entry->getName())));
  grid.followRemoval(entry);
}

// A "売る" / "やめる" or "合成する" / "やめる" choice; the keyboard's cursor
// starts on "やめる".
std::shared_ptr<SelectBalloon> yesOrStop(const wchar_t* yes, bool byMouse) {
  auto balloon = std::make_shared<SelectBalloon>(W / 2, H / 2, std::map<int, std::wstring>{{0, yes}, {1, L"やめる"}});
  if (!byMouse) balloon->choiceList->selectIndex(1);
  return balloon;
}

template <class T>
void sellStep(ItemTab::CategoryOf<T>& category, EntryQuestion& question, Point<int>& p, Mouse& mouse) {
  using namespace iteminput;
  using Entry = std::shared_ptr<ItemAndCount<T>>;
  using State = EntryQuestion::State;
  ItemContainer<T>& grid = category.grid();
  ItemTab& page = *ItemTab::getInstance();
  page.showGridAtOnce();
  const bool active = mouse.acted();
  if (active) {
    page.dropTabFocus();
  } else if (page.getFocusedTab() != -1) {
    category.handleInput(false);
    if (category.entryCount() > 0) return;
    if (exitsRight(grid)) mouse.setPosition(p.x, p.y);
    return;
  }

  const Entry e = grid.getSelected().lock();
  // The question first: none is ever left open without its entry.
  switch (question.state()) {
    case State::kSellOne: {
      const std::shared_ptr<SelectBalloon> b = question.choice();
      b->update();
      b->updateState();
      if (b->getState() != Balloon::kClosing) return;
      if (b->getResult() == 0 && e) sellAndFollow(grid, e, 1);
      question.close();
      if (!active) grid.focusCursor();
      consumeCancel();
      mouse.consumeRightPress();
      return;
    }
    case State::kSellCount: {
      const std::shared_ptr<NumInputBalloon> b = question.count();
      b->updateState();
      if (b->getState() != Balloon::kClosing) return;
      question.close();
      if (b->decided && !b->cancelled && e) sellAndFollow(grid, e, b->getValue());
      return;
    }
    case State::kCompose:
    case State::kNone:
      break;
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
    mouse.consumeRightPress();
    category.moveMouseToTab(category.tabIndex());
    grid.clearSelection();
    return;
  }
  if (exitsRight(grid)) {
    mouse.setPosition(p.x, p.y);
    return;
  }
  if (!confirmPressed() && !mouse.leftPressed()) return;
  // A click that left the grid cleared the selection: no question then.
  if (now) {
    if (!isSellable(e->kind))
      NoteBalloon::show(kImportantRefusal);
    else if constexpr (std::is_same_v<T, EtcItem>)
      question.askCount(std::make_shared<NumInputBalloon>(kCountQuestionX, kCountQuestionY, L"いくつ売りますか？",
                                                                 e->count));
    else
      question.askChoice(State::kSellOne, yesOrStop(L"売る", active));
  }
  consumeConfirm();
  mouse.consumeLeftPress();
}

}  // namespace

void EntryQuestion::askChoice(State s, std::shared_ptr<SelectBalloon> balloon) {
  close();
  if (s != State::kSellOne && s != State::kCompose) return;
  state_ = s;
  choice_ = std::move(balloon);
}

void EntryQuestion::askCount(std::shared_ptr<NumInputBalloon> balloon) {
  close();
  state_ = State::kSellCount;
  count_ = std::move(balloon);
}

void EntryQuestion::close() {
  state_ = State::kNone;
  choice_.reset();
  count_.reset();
}

int EntryQuestion::drawWith(ItemTab::ItemTabCategory& category) const {
  return category.draw(
      [this] {
        if (choice_) choice_->draw();
      },
      [this] {
        if (count_) count_->draw();
      });
}

void EntryQuestion::refreshWith(ItemTab::ItemTabCategory& category) const {
  category.updateTabPictures();
  if (count_) count_->update();
}

void actInShop(ItemTab::ItemTabCategory& category, EntryQuestion& question, Point<int>& p, Mouse& mouse) {
  switch (category.categoryCode()) {
    case 0:
      sellStep(static_cast<ItemTab::EquipCategory&>(category), question, p, mouse);
      break;
    case 2:
      sellStep(static_cast<ItemTab::EtcCategory&>(category), question, p, mouse);
      break;
    case 3:
      sellStep(static_cast<ItemTab::ImportantCategory&>(category), question, p, mouse);
      break;
    default:
      break;
  }
}

void actWhenBuilt() { ItemTab::getInstance()->showGridAtOnce(); }

std::wstring composeRefusal(const std::shared_ptr<EquipItem>& entry) {
  if (!entry || entry->kind != ITEM_SWORD) return L"剣でないものは\n合成の材料にできません！";
  if (ItemTab::play().equipment().sword() == entry) return L"装備している剣は\n合成の材料にできません！";
  if (!entry->hasComposePrefix()) return toWideString(entry->getName()) + L"は\n合成の材料にできません！";
  return std::wstring();
}

void selectFirstMaterial() {
  ItemContainer<EquipItem>& grid = ItemTab::EquipCategory::getInstance()->grid();
  grid.sync();
  for (std::size_t i = 0; i < grid.size(); ++i) {
    if (composeRefusal(grid[i]).empty()) {
      grid.selectIndex(i);
      return;
    }
  }
}

bool composeStep(EntryQuestion& question, const std::weak_ptr<Event>& event) {
  using namespace iteminput;
  ItemTab::EquipCategory& category = *ItemTab::EquipCategory::getInstance();
  ItemContainer<EquipItem>& grid = category.grid();
  Mouse& mouse = *Mouse::getInstance();
  ItemTab& page = *ItemTab::getInstance();
  page.showGridAtOnce();
  const bool active = Mouse::getInstance()->acted();
  if (active) page.dropTabFocus();

  if (question.state() == EntryQuestion::State::kCompose) {
    const std::shared_ptr<SelectBalloon> b = question.choice();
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
    question.close();
    if (!active) grid.focusCursor();
    consumeCancel();
    mouse.consumeRightPress();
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
  if (cancelPressed() || mouse.rightPressed()) {
    consumeCancel();
    mouse.consumeRightPress();
    grid.clearSelection();
    return true;
  }
  if (!hadSelection || (!confirmPressed() && !mouse.leftPressed())) return false;
  const std::shared_ptr<EquipItem> sel = grid.getSelected().lock();
  const std::wstring refusal = composeRefusal(sel);
  if (!sel) {
    playScreenSE("error");
  } else if (!refusal.empty()) {
    playScreenSE("error");
    NoteBalloon::show(refusal);
  } else {
    question.askChoice(EntryQuestion::State::kCompose, yesOrStop(L"合成する", active));
  }
  consumeConfirm();
  mouse.consumeLeftPress();
  return false;
}
