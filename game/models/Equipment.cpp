#include "game/models/Equipment.h"

#include <algorithm>

#include "data/SaveDataManager.h"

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

// One statistic of the three items and its flags; a statistic without a
// timed boost has no rate flag.
struct EquipmentStatRule {
  int EquipItem::*field;
  const char* permanentFlag;
  const char* rateFlag;
  const char* frameFlag;
};

EquipmentStatRule equipmentStatRule(Equipment::Stat stat) {
  switch (stat) {
    case Equipment::Stat::Strength:
      return {&EquipItem::STR, "UP_STR", "add_str_rate", "add_str_frame"};
    case Equipment::Stat::MaxHP:
      return {&EquipItem::HP, "UP_HP", nullptr, nullptr};
    case Equipment::Stat::Jump:
      return {&EquipItem::JMP, "UP_JMP", "add_jmp_rate", "add_jmp_frame"};
    case Equipment::Stat::Run:
      return {&EquipItem::RUN, "UP_RUN", "add_run_rate", "add_run_frame"};
    case Equipment::Stat::Defence:
      break;
  }
  return {&EquipItem::DEF, "UP_DEF", "add_def_rate", "add_def_frame"};
}

}  // namespace

Equipment::Hooks& Equipment::hooks() {
  static Hooks installed;
  return installed;
}

std::weak_ptr<EquipItem> Equipment::*Equipment::slotOf(int kind) {
  switch (kind) {
    case ITEM_SWORD:
      return &Equipment::sword_;
    case ITEM_STAR:
      return &Equipment::star_;
    case ITEM_ACCE:
      return &Equipment::accessory_;
    default:
      return nullptr;
  }
}

std::weak_ptr<EquipItem> Equipment::slot(int kind) const {
  const auto s = slotOf(kind);
  return s ? this->*s : std::weak_ptr<EquipItem>();
}

bool Equipment::isEquipped(const EquipItem& item) const { return equipped(item.kind).get() == &item; }

void Equipment::equip(int kind, bool refresh_, const std::shared_ptr<EquipItem>& item) {
  const auto s = slotOf(kind);
  if (!s) return;
  this->*s = item;
  if (refresh_) refresh();
}

void Equipment::unequip(int kind) {
  const auto s = slotOf(kind);
  if (!s) return;
  (this->*s).reset();
  refresh();
}

bool Equipment::takeOff(const EquipItem& item) {
  if (!isEquipped(item)) return false;
  unequip(item.kind);
  return true;
}

void Equipment::clear() {
  sword_.reset();
  star_.reset();
  accessory_.reset();
}

int Equipment::bonus(Stat stat) const {
  const EquipmentStatRule rule = equipmentStatRule(stat);
  int sum = 0;
  for (const std::shared_ptr<EquipItem>& item : {accessory(), sword(), star()})
    if (item) sum += (*item).*rule.field;
  sum += permanentBonus(rule.permanentFlag);
  if (rule.rateFlag) sum += timedBonus(rule.rateFlag, rule.frameFlag);
  return sum;
}

int Equipment::waterRunBonus() const {
  int sum = 0;
  if (auto a = accessory()) sum += a->WATER_RUN;
  if (auto s = sword()) sum += s->WATER_RUN;
  return sum;
}

int Equipment::swordAttack(int bareHanded) const {
  // The plus value stays within kLowestPlus..MAX, so it adds to any attack.
  int atk = bareHanded;
  if (auto s = sword()) atk = s->ATK + s->PLS;
  if (auto a = accessory()) atk += a->ATK;
  return atk;
}

namespace {

// Sword plus accessory of one statistic, in double precision; a star never
// counts.
double equippedSwordAndAccessory(const Equipment& e, int EquipItem::*stat) {
  double s = 0.0;
  if (std::shared_ptr<EquipItem> sword = e.sword()) s += (*sword).*stat;
  if (std::shared_ptr<EquipItem> acce = e.accessory()) s += (*acce).*stat;
  return s;
}

// 100 plus the equipment's percent and a timed boost while its frame flag is
// above 0, as a factor.
double equipmentPercentFactor(const Equipment& e, int EquipItem::*stat, const char* frameFlag, const char* rateFlag) {
  return (100.0 + equippedSwordAndAccessory(e, stat) + timedBonus(rateFlag, frameFlag)) / 100.0;
}

}  // namespace

double Equipment::criticalRate() const {
  return (equippedSwordAndAccessory(*this, &EquipItem::CRI) + permanentBonus("UP_CRI") +
          timedBonus("add_cri_rate", "add_cri_frame")) /
         100.0;
}

double Equipment::expRate() const {
  return equipmentPercentFactor(*this, &EquipItem::EXP_PERCENT, "add_exp_frame", "add_exp_rate");
}

double Equipment::dropRate() const {
  return equipmentPercentFactor(*this, &EquipItem::DROP_PERCENT, "add_drop_frame", "add_drop_rate");
}

double Equipment::tensionRate() const {
  return equipmentPercentFactor(*this, &EquipItem::TEN, "add_ten_frame", "add_ten_rate");
}
