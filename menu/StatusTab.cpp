#include "menu/StatusTab.h"

#include "data/SaveDataManager.h"
#include "data/TabState.h"
#include "data/records/Items.h"
#include "graphics/Image.h"

int playFlag(const std::string& name) {
  return SaveDataManager::getPlayingData() ? SaveDataManager::getFlag(name) : -1;
}

int permanentBonus(const std::string& flag) {
  const int v = playFlag(flag);
  return v > 0 ? v : 0;
}

int timedBonus(const std::string& rate, const std::string& frame) {
  return playFlag(frame) > 0 ? playFlag(rate) : 0;
}

std::weak_ptr<EquipItem> StatusTab::getEquippedSword() const { return TabState::getInstance()->equipment.sword; }
std::weak_ptr<EquipItem> StatusTab::getEquippedStar() const { return TabState::getInstance()->equipment.star; }
std::weak_ptr<EquipItem> StatusTab::getEquippedAccessory() const {
  return TabState::getInstance()->equipment.accessory;
}
void StatusTab::clearEquipment() { TabState::getInstance()->equipment.clearEquipment(); }

double StatusTab::getCriticalRate() const {
  int sum = 0;
  if (auto sword = getEquippedSword().lock()) sum += sword->CRI;
  if (auto acce = getEquippedAccessory().lock()) sum += acce->CRI;
  sum += permanentBonus("UP_CRI");
  sum += timedBonus("add_cri_rate", "add_cri_frame");
  return sum / 100.0;
}

double StatusTab::getExpRate() const {
  int sum = 100;
  if (auto sword = getEquippedSword().lock()) sum += sword->EXP_PERCENT;
  if (auto acce = getEquippedAccessory().lock()) sum += acce->EXP_PERCENT;
  sum += timedBonus("add_exp_rate", "add_exp_frame");
  return sum / 100.0;
}

double StatusTab::getDropRate() const {
  int sum = 100;
  if (auto sword = getEquippedSword().lock()) sum += sword->DROP_PERCENT;
  if (auto acce = getEquippedAccessory().lock()) sum += acce->DROP_PERCENT;
  sum += timedBonus("add_drop_rate", "add_drop_frame");
  return sum / 100.0;
}

double StatusTab::getTensionRate() const {
  int sum = 100;
  if (auto sword = getEquippedSword().lock()) sum += sword->TEN;
  if (auto acce = getEquippedAccessory().lock()) sum += acce->TEN;
  sum += timedBonus("add_ten_rate", "add_ten_frame");
  return sum / 100.0;
}

void StatusTab::setSwordImagePose(int weaponNumber, bool drawnLeft, double x, double y, double angle) {
  swordPose = Pose{weaponNumber, drawnLeft, x, y, angle};
}

void StatusTab::drawSwordImage() {
  std::shared_ptr<EquipItem> sword = getEquippedSword().lock();
  if (!sword || !sword->weaponImage) return;
  Image& picture = *sword->weaponImage;
  picture.x = swordPose.x;
  picture.y = swordPose.y;
  picture.rot = swordPose.angle;
  picture.facingLeft = swordPose.drawnLeft;
  picture.setFrame(swordPose.weaponNumber);
  picture.updateScreenPosition();
  picture.drawImage();
}
