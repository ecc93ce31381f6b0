#include "gui/UI.h"

#include "data/SaveDataManager.h"
#include "data/records/SaveRecords.h"
#include "services/input/Keyboard.h"
#include "services/input/Mouse.h"
#include "services/audio/SoundControler.h"
#include "platform/Keys.h"
#include "platform/Types.h"

namespace {

bool pressed(int code) { return Keyboard::isKey(code) && Keyboard::getInstance()->getHeldFrames(code) == 1; }

bool released(int code) { return Keyboard::isKey(code) && Keyboard::getInstance()->released[code] == 1; }

}  // namespace

UI::UI(bool usesKeyNavigation_, bool playsSounds_)
    : usesKeyNavigation(usesKeyNavigation_), playsSounds(playsSounds_) {}

void UI::reset() {
  for (const auto& [column, rows] : buttonTable)
    for (const auto& [row, button] : rows)
      if (button) buttonReplaced(button.get(), nullptr);
  buttonTable.clear();
  hovered = entered = left = nullptr;
  focus = {-1, -1};
  isClosing = false;
  isVisible = false;
}

void UI::setButton(std::int32_t column, std::int32_t row, std::shared_ptr<Button> button) {
  std::shared_ptr<Button>& slot = buttonTable[column][row];
  // The pointers into the table follow the place, not the old object: a
  // replaced button must not be acted on after it is gone.
  if (slot) {
    Button* old = slot.get();
    for (Button** p : {&hovered, &entered, &left})
      if (*p == old) *p = button.get();
    if (old != button.get()) buttonReplaced(old, button.get());
  }
  slot = std::move(button);
}

Button* UI::buttonAt(std::int32_t column, std::int32_t row) const {
  auto c = buttonTable.find(column);
  if (c == buttonTable.end()) return nullptr;
  auto r = c->second.find(row);
  return r == c->second.end() ? nullptr : r->second.get();
}

std::int32_t UI::updateButtons() {
  if (isInputLocked) return 0;
  updateFocus();
  std::int32_t mask = 0;
  if (fireMouseDown()) mask |= kPressed;
  if (fireMouseUp()) mask |= kReleased;
  if (fireMouseOver()) mask |= kEntered;
  if (fireMouseOut()) mask |= kLeft;
  if (fireMouseDrag()) mask |= kDragged;
  if (checkCancel()) mask |= kCancelled;
  return mask;
}

void UI::updateFocus() {
  if (buttonTable.empty()) return;
  const Mouse& mouse = *Mouse::getInstance();
  // While a button is held the focus stays where the press began.
  if (mouse.leftHeldFrames() > 0 || mouse.rightHeldFrames() > 0) return;

  const auto old = focus;
  hovered = entered = left = nullptr;

  if (mouse.x() >= 0 && mouse.x() <= platform::kScreenWidth && mouse.y() >= 0 &&
      mouse.y() <= platform::kScreenHeight) {
    focus = {-1, -1};
    bool found = false;
    for (auto c = buttonTable.begin(); c != buttonTable.end() && !found; ++c) {
      for (const auto& [row, button] : c->second) {
        if (button && button->contains({mouse.x(), mouse.y()})) {
          focus = {c->first, row};
          found = true;
          break;
        }
      }
    }
  } else if (usesKeyNavigation) {
    const bool up = pressed(platform::keys::kUp), down = pressed(platform::keys::kDown),
               right = pressed(platform::keys::kRight), leftKey = pressed(platform::keys::kLeft);
    if (focus == std::pair<std::int32_t, std::int32_t>{-1, -1}) {
      if (up || down || right || leftKey) {
        const auto& first = *buttonTable.begin();
        if (!first.second.empty()) focus = {first.first, first.second.begin()->first};
      }
    } else {
      auto rowsOf = [this](std::int32_t column) -> std::int32_t {
        auto c = buttonTable.find(column);
        return c == buttonTable.end() ? 0 : static_cast<std::int32_t>(c->second.size());
      };
      auto moveColumn = [&](std::int32_t column) {
        focus.first = column;
        const std::int32_t last = rowsOf(column) - 1;
        if (focus.second > last) focus.second = last;
      };
      if (up && focus.second > 0) {
        --focus.second;
      } else if (down && focus.second + 1 < rowsOf(focus.first)) {
        ++focus.second;
      } else if (right && buttonTable.count(focus.first + 1)) {
        moveColumn(focus.first + 1);
      } else if (leftKey && buttonTable.count(focus.first - 1)) {
        moveColumn(focus.first - 1);
      }
    }
  }

  if (focus != std::pair<std::int32_t, std::int32_t>{-1, -1}) hovered = buttonAt(focus.first, focus.second);
  if (focus != old) {
    entered = hovered;
    if (old != std::pair<std::int32_t, std::int32_t>{-1, -1}) left = buttonAt(old.first, old.second);
  }
}

bool UI::fireMouseDown() {
  const int eventKey = SaveDataManager::getKeyConfigData().eventKey;
  if (!(pressed(eventKey) || pressed(platform::keys::kEnter) || Mouse::getInstance()->leftPressed()) ||
      !hovered)
    return false;
  if (hovered->mouseDown) {
    // The action may change the table; keep it alive while it runs.
    auto action = hovered->mouseDown;
    action->act();
    if (playsSounds) playScreenSE("ui_enter");
  }
  return true;
}

bool UI::fireMouseUp() {
  const int eventKey = SaveDataManager::getKeyConfigData().eventKey;
  if (!(released(eventKey) || released(platform::keys::kEnter) || Mouse::getInstance()->leftReleased()) ||
      !hovered)
    return false;
  if (auto action = hovered->mouseUp) action->act();
  return true;
}

bool UI::fireMouseOver() {
  if (!entered) return false;
  if (auto action = entered->mouseOver) {
    action->act();
    if (playsSounds) playScreenSE("container_select");
  }
  return true;
}

bool UI::fireMouseOut() {
  if (!left) return false;
  if (auto action = left->mouseOut) action->act();
  return true;
}

bool UI::fireMouseDrag() {
  if (!(Mouse::getInstance()->leftHeldFrames() > 1) || !hovered) return false;
  if (auto action = hovered->mouseDrag) action->act();
  return true;
}

bool UI::checkCancel() {
  const SaveData::KeyConfigData& keys = SaveDataManager::getKeyConfigData();
  if (!(pressed(keys.cancelKey) || pressed(platform::keys::kBackspace) || pressed(platform::keys::kEscape) ||
        Mouse::getInstance()->rightPressed() || pressed(keys.menuKey)))
    return false;
  onCancel();
  return true;
}
