#include "game/screens/menu/StatusTab.h"

#include <algorithm>

#include "services/audio/SoundControler.h"
#include "data/SaveDataManager.h"
#include "services/graphics/HandleImage.h"
#include "gui/KeyRepeat.h"
#include "services/input/Keyboard.h"
#include "services/input/Mouse.h"
#include "game/world/map/FieldGame.h"
#include "game/models/Play.h"
#include "platform/Keys.h"
#include "platform/Log.h"
#include "platform/Types.h"

StatusTab::StatusTab() : plays(FieldGame::current().plays()) {}

Equipment& StatusTab::model() { return plays.play().equipment(); }

double StatusTab::buttonX(int index) {
  return platform::kScreenWidth / 2 + (index == 0 ? -78 : 78) * uiScale;
}

double StatusTab::buttonY() { return platform::kScreenHeight / 2 - 128 * uiScale; }

void StatusTab::show() {
  frame = 0;
  Drawer::getInstance()->add(self());
}

void StatusTab::hide() {
  frame = 0;
  Drawer::getInstance()->remove(self());
}

void StatusTab::followPointer(std::optional<double> x) {
  focus_ = -1;
  if (!x) return;
  if (*x == buttonX(0)) {
    focus_ = 0;
  } else if (*x == buttonX(1)) {
    focus_ = 1;
  }
}

void StatusTab::pointAt(int i) {
  const int x = i == 0 || i == 1 ? static_cast<int>(buttonX(i)) : 0;
  Mouse::getInstance()->setPosition(x, static_cast<int>(buttonY()));
}

void StatusTab::update(int frame_) {
  using namespace platform::keys;
  frame = frame_;
  Keyboard& keys = *Keyboard::getInstance();
  const int cancelKey = SaveDataManager::getKeyConfigData().cancelKey;
  const int leaveKeys[] = {cancelKey, kBackspace, kEscape};
  bool cancel = false;
  for (int code : leaveKeys) cancel = cancel || keys.isJustPressed(code);
  const bool left = keyFiresByRepeat(kLeft);
  if (cancel || (focus_ == 0 && left)) {
    SoundControler::getInstance()->playSE("ui_cancel", false, false, nullptr);
    // The menu's own cancel runs later in this step and must not close it.
    for (int code : leaveKeys) keys.consumePress(code);
    selectTab(kind());
    return;
  }
  if (left) {
    pointAt(std::max(focus_ - 1, 0));
  } else if (keyFiresByRepeat(kRight)) {
    pointAt(std::min(focus_ + 1, 1));
  }
}

void StatusTab::draw() {
  if (frame <= 20) return;
  const std::shared_ptr<EquipItem> shown[] = {model().sword(), model().accessory()};
  for (int i = 0; i < 2; ++i) {
    const std::shared_ptr<EquipItem>& item = shown[i];
    if (!item) continue;
    if (!item->icon) {
      logLine("pIconImgがありません");
      continue;
    }
    HandleImage& icon = *item->icon;
    icon.x = static_cast<int>(buttonX(i));
    icon.y = static_cast<int>(buttonY());
    // The item grids leave their clip and fade on the shared icon.
    icon.setDrawArea(0, 0, platform::kScreenWidth, platform::kScreenHeight);
    icon.alpha = 255;
    icon.draw();
  }
  if (focus_ == 0 || focus_ == 1) {
    if (const std::shared_ptr<EquipItem>& item = shown[focus_]) {
      const Mouse& mouse = *Mouse::getInstance();
      item->drawInfoWindow(mouse.x() + 10, mouse.y() + 10, false);
    }
  }
}
