#include "tabs/StatusTab.h"

#include <algorithm>

#include "audio/SoundControler.h"
#include "data/SaveDataManager.h"
#include "data/TabState.h"
#include "data/records/SaveRecords.h"
#include "graphics/HandleImage.h"
#include "graphics/Image.h"
#include "gui/KeyRepeat.h"
#include "input/Keyboard.h"
#include "input/Mouse.h"
#include "platform/Keys.h"
#include "platform/Log.h"
#include "platform/Types.h"

int playFlag(const std::string& name) {
  return SaveDataManager::getPlayingData() ? SaveDataManager::getFlag(name) : -1;
}

int permanentBonus(const std::string& flag) {
  const int v = playFlag(flag);
  return v > 0 ? std::min(v, kLargestFlagBonus) : 0;
}

int timedBonus(const std::string& rate, const std::string& frame) {
  return playFlag(frame) > 0 ? std::clamp(playFlag(rate), -kLargestFlagBonus, kLargestFlagBonus) : 0;
}

namespace {

TabState::Equipment& slots() { return TabState::getInstance()->equipment; }

// Sword plus accessory of one statistic; a star never counts.
double swordAndAccessory(int EquipItem::*stat) {
  double s = 0.0;
  if (std::shared_ptr<EquipItem> sword = slots().sword.lock()) s += (*sword).*stat;
  if (std::shared_ptr<EquipItem> acce = slots().accessory.lock()) s += (*acce).*stat;
  return s;
}

// 100 plus the equipment's percent and a timed boost while its frame flag is
// above 0, as a factor.
double percentFactor(int EquipItem::*stat, const char* frameFlag, const char* rateFlag) {
  return (100.0 + swordAndAccessory(stat) + timedBonus(rateFlag, frameFlag)) / 100.0;
}

}  // namespace

std::weak_ptr<EquipItem> StatusTab::getSword() const { return slots().sword; }
std::weak_ptr<EquipItem> StatusTab::getStar() const { return slots().star; }
std::weak_ptr<EquipItem> StatusTab::getAccessory() const { return slots().accessory; }

void StatusTab::equipSword(bool refresh, const std::shared_ptr<EquipItem>& item) {
  slots().equip(ITEM_SWORD, refresh, item);
}

void StatusTab::equipStar(bool refresh, const std::shared_ptr<EquipItem>& item) {
  slots().equip(ITEM_STAR, refresh, item);
}

void StatusTab::equipAccessory(bool refresh, const std::shared_ptr<EquipItem>& item) {
  slots().equip(ITEM_ACCE, refresh, item);
}

void StatusTab::unequipSword() { slots().unequip(ITEM_SWORD); }
void StatusTab::unequipStar() { slots().unequip(ITEM_STAR); }
void StatusTab::unequipAccessory() { slots().unequip(ITEM_ACCE); }

void StatusTab::clearEquipment() { slots().clearEquipment(); }

double StatusTab::getCriticalRate() const {
  return (swordAndAccessory(&EquipItem::CRI) + permanentBonus("UP_CRI") + timedBonus("add_cri_rate", "add_cri_frame")) /
         100.0;
}

double StatusTab::getExpRate() const {
  return percentFactor(&EquipItem::EXP_PERCENT, "add_exp_frame", "add_exp_rate");
}

double StatusTab::getDropRate() const {
  return percentFactor(&EquipItem::DROP_PERCENT, "add_drop_frame", "add_drop_rate");
}

double StatusTab::getTensionRate() const {
  return percentFactor(&EquipItem::TEN, "add_ten_frame", "add_ten_rate");
}

void StatusTab::setSwordImagePose(int frame, bool facingLeft, double x, double y, double angle) {
  std::shared_ptr<EquipItem> sword = slots().sword.lock();
  if (!sword) return;
  sword->poseFrame = frame;
  sword->poseFacing = facingLeft ? 1 : 0;
  sword->poseX = x;
  sword->poseY = y;
  sword->poseAngle = angle;
  if (Image* image = sword->weaponImage.get()) {
    image->x = x;
    image->y = y;
    image->rot = angle;
    image->facingLeft = facingLeft;
    image->jumpToFrame(frame);
    image->update();
  }
}

int StatusTab::drawSwordImage() {
  std::shared_ptr<EquipItem> sword = slots().sword.lock();
  if (!sword || !sword->weaponImage) return 0;
  return sword->weaponImage->drawImage() ? 1 : 0;
}

// ---------------------------------------------------------------------------
// The status page's tab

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
  if (cancel || (focus == 0 && left)) {
    SoundControler::getInstance()->playSE("ui_cancel", false, false, nullptr);
    // The menu's own cancel runs later in this step and must not close it.
    for (int code : leaveKeys) keys.consumePress(code);
    selectTab(kind());
    return;
  }
  if (left) {
    pointAt(std::max(focus - 1, 0));
  } else if (keyFiresByRepeat(kRight)) {
    pointAt(std::min(focus + 1, 1));
  }
}

void StatusTab::draw() {
  if (frame <= 20) return;
  const std::shared_ptr<EquipItem> shown[] = {slots().sword.lock(), slots().accessory.lock()};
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
  if (focus == 0 || focus == 1) {
    if (const std::shared_ptr<EquipItem>& item = shown[focus]) {
      const Mouse& mouse = *Mouse::getInstance();
      item->drawInfoWindow(mouse.x + 10, mouse.y + 10, false);
    }
  }
}
