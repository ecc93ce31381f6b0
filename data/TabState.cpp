#include "data/TabState.h"

#include <algorithm>

ItemStoreHooks& itemStoreHooks() {
  static ItemStoreHooks hooks;
  return hooks;
}

std::weak_ptr<EquipItem>* TabState::Equipment::slotOf(int kind) {
  switch (kind) {
    case ITEM_SWORD:
      return &sword;
    case ITEM_STAR:
      return &star;
    case ITEM_ACCE:
      return &accessory;
    default:
      return nullptr;
  }
}

void TabState::Equipment::equip(int kind, bool refresh_, const std::shared_ptr<EquipItem>& item) {
  std::weak_ptr<EquipItem>* slot = slotOf(kind);
  if (!slot) return;
  *slot = item;
  if (refresh_) refresh();
}

void TabState::Equipment::unequip(int kind) {
  std::weak_ptr<EquipItem>* slot = slotOf(kind);
  if (!slot) return;
  slot->reset();
  refresh();
}


std::function<TabState::SkillStore*()>& TabState::skillStore() {
  static std::function<SkillStore*()> store;
  return store;
}
