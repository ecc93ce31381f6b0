// The item page. For now only the gain of items into the inventory the
// playing data keeps (TabState); the page itself, its message-log line and
// eating an item on gain come with the item page.
#pragma once

#include <string>

#include "core/Singleton.h"
#include "data/TabState.h"

class ItemTab : public Singleton<ItemTab> {
 public:
  // Adds `count` items of that kind and name: equipment one entry each,
  // ordinary items and consumables stacked, an important item once.
  void gainItem(const std::string& name, int kind, int count) {
    if (count <= 0) return;
    TabState::Items& inventory = TabState::getInstance()->items;
    if (kind == ITEM_SWORD || kind == ITEM_STAR || kind == ITEM_ACCE) {
      EquipItem item;
      item.name = name;
      item.refreshFromData();
      for (int i = 0; i < count; ++i) inventory.equip.addItem(item);
    } else if (kind == ITEM_IMP) {
      for (const ImportantItem& held : inventory.important.items)
        if (held.name == name) return;
      ImportantItem item;
      item.name = name;
      item.refreshFromData();
      inventory.important.addItem(item);
    } else {
      for (auto& [held, n] : inventory.etc.items) {
        if (held.name == name) {
          n += count;
          return;
        }
      }
      EtcItem item;
      item.name = name;
      item.refreshFromData();
      inventory.etc.addItem(item, count);
    }
  }

 private:
  friend class Singleton<ItemTab>;
  ItemTab() = default;
};
