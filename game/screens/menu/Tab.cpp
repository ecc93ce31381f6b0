#include "game/screens/menu/Tab.h"

#include <cmath>
#include <numbers>
#include <optional>

#include "services/audio/SoundControler.h"
#include "data/SaveDataManager.h"
#include "data/SolidDataFacade.h"
#include "data/records/SaveRecords.h"
#include "gui/KeyRepeat.h"
#include "services/input/Keyboard.h"
#include "services/input/Mouse.h"
#include "platform/Keys.h"
#include "platform/System.h"

double uiScale = 1.0;
int Tab::selectedTab = -1;

namespace {

std::optional<double> tabAngleDegrees;

bool confirmPressed() {
  const Keyboard& keys = *Keyboard::getInstance();
  return keys.isJustPressed(SaveDataManager::getKeyConfigData().eventKey) ||
         keys.isJustPressed(platform::keys::kEnter);
}

}  // namespace

double Tab::tabAngle(int index) {
  constexpr double kTurn = 2.0 * std::numbers::pi;
  if (index == 4) return 0.25 * kTurn;
  if (!tabAngleDegrees) tabAngleDegrees = SolidDataFacade::getInstance()->getConstant("MENU_TAB_ANGLE");
  return (0.5 - (index - 1.5) * *tabAngleDegrees / 360.0) * kTurn;
}

void Tab::forgetTabAngle() { tabAngleDegrees.reset(); }

int Tab::ringRadius(int index) { return static_cast<int>((index == 4 ? 292 : 348) * uiScale); }

std::pair<double, double> Tab::ringPosition(int index) {
  const double a = tabAngle(index);
  const int r = ringRadius(index);
  return {std::cos(a) * r + platform::kScreenWidth / 2, std::sin(a) * r + platform::kScreenHeight / 2};
}

void Tab::selectTab(int index) {
  selectedTab = index;
  const auto [x, y] = ringPosition(index);
  Mouse::getInstance()->setPosition(static_cast<int>(x), static_cast<int>(y));
}

void Tab::runRing(int frame_) {
  if (selectedTab == -1) {
    update(frame_);
  } else {
    ringNavigate();
    frame = frame_;
  }
}

void Tab::enter(bool first) {
  SoundControler::getInstance()->playSE("ui_enter", true, false, nullptr);
  // The menu's own buttons run later in this step: they must not take the
  // same press for a click.
  Keyboard::getInstance()->consumePress(SaveDataManager::getKeyConfigData().eventKey);
  Keyboard::getInstance()->consumePress(platform::keys::kEnter);
  Mouse::getInstance()->consumeLeftPress();
  if (first) {
    focusFirst();
  } else {
    focusLast();
  }
  selectedTab = -1;
}

void Tab::ringNavigate() {
  using namespace platform::keys;
  if (selectedTab == -1) return;
  if (Mouse::getInstance()->acted()) {
    selectedTab = -1;
    return;
  }
  const bool up = keyFiresByRepeat(kUp);
  const bool down = keyFiresByRepeat(kDown);
  const bool left = keyFiresByRepeat(kLeft);
  const bool right = keyFiresByRepeat(kRight);
  const int k = kind();
  switch (selectedTab) {
    case 0:
      if (down || left) {
        moveTo(1);
      } else if (right) {
        enter(true);
      } else if (confirmPressed() && k == 0) {
        enter(true);
      }
      break;
    case 1:
    case 2:
      if (up) {
        moveTo(selectedTab - 1);
      } else if (down) {
        moveTo(selectedTab + 1);
      } else if (right) {
        enter(true);
      } else if (confirmPressed() && k == selectedTab) {
        enter(true);
      }
      break;
    case 3:
      if (up) {
        moveTo(2);
      } else if (down || right) {
        moveTo(4);
      } else if (confirmPressed() && k == 3) {
        enter(true);
      }
      break;
    case 4:
      if (up) {
        if (k == 4) {
          enter(false);
        } else {
          moveTo(3);
        }
      } else if (left) {
        moveTo(3);
      } else if (down) {
        if (k == 4) enter(true);
      }
      // Confirm on the configuration button enters nothing: Up or Down do.
      break;
    default:
      break;
  }
}
