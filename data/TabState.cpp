#include "data/TabState.h"

#include <algorithm>

namespace {

TabState::Equipment& slots() { return TabState::getInstance()->equipment; }

}  // namespace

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

const TabState::Entry<EquipItem>& TabState::EquipCategory::addItem(const EquipItem& item) {
  items.push_back(std::make_shared<ItemAndCount<EquipItem>>(item, 1));
  return items.back();
}

void TabState::EquipCategory::appendItemsTo(std::vector<EquipItem>& out) const {
  for (const Entry<EquipItem>& e : items) out.push_back(static_cast<const EquipItem&>(*e));
}

void TabState::EquipCategory::equipByIndex(int index, bool refresh) {
  if (index < 0 || index >= static_cast<int>(items.size())) return;
  const Entry<EquipItem>& entry = items[static_cast<std::size_t>(index)];
  slots().equip(entry->kind, refresh, entry);
}

int TabState::EquipCategory::equippedIndex(int kind) const {
  std::weak_ptr<EquipItem>* slot = slots().slotOf(kind);
  if (!slot) return -1;
  std::shared_ptr<EquipItem> locked = slot->lock();
  if (!locked) return -1;
  int index = 0;
  for (const Entry<EquipItem>& e : items) {
    if (e->kind == kind && e.get() == locked.get()) return index;
    ++index;
  }
  return index;
}

bool TabState::EquipCategory::removeItem(const std::shared_ptr<EquipItem>& item) {
  auto it = std::find_if(items.begin(), items.end(), [&](const Entry<EquipItem>& e) { return e.get() == item.get(); });
  if (!item || it == items.end()) return false;
  std::weak_ptr<EquipItem>* slot = slots().slotOf(item->kind);
  if (slot && slot->lock() == item) slots().unequip(item->kind);
  items.erase(it);
  return true;
}

bool TabState::EquipCategory::holds(const EquipItem* item) const {
  return item && std::any_of(items.begin(), items.end(), [&](const Entry<EquipItem>& e) { return e.get() == item; });
}

std::function<TabState::SkillStore*()>& TabState::skillStore() {
  static std::function<SkillStore*()> store;
  return store;
}
