// The item page: the inventory in three categories. For now only the lists
// and equipped indices that the playing data moves in and out; the page, its
// gains and its messages come with the item page.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "data/records/Items.h"
#include "shell/Singleton.h"

class ItemTab : public Singleton<ItemTab> {
 public:
  class EquipCategory : public Singleton<EquipCategory> {
   public:
    void addItem(const EquipItem& item) {
      items.push_back(item);
      items.back().num = 1;
    }
    // Equips the entry in the slot of its kind; out of range does nothing.
    void equipByIndex(int index, bool /*refresh*/) {
      if (index < 0 || index >= static_cast<int>(items.size())) return;
      switch (items[static_cast<std::size_t>(index)].kind) {
        case ITEM_SWORD:
          sword = index;
          break;
        case ITEM_STAR:
          star = index;
          break;
        case ITEM_ACCE:
          accessory = index;
          break;
        default:
          break;
      }
    }
    std::vector<EquipItem> items;
    int sword = -1, star = -1, accessory = -1;

   private:
    friend class Singleton<EquipCategory>;
    EquipCategory() = default;
  };

  class EtcCategory : public Singleton<EtcCategory> {
   public:
    void addItem(const EtcItem& item, int count) { items.emplace_back(item, count); }
    void appendItemsTo(std::vector<std::pair<EtcItem, int>>& out) const {
      out.insert(out.end(), items.begin(), items.end());
    }
    std::vector<std::pair<EtcItem, int>> items;

   private:
    friend class Singleton<EtcCategory>;
    EtcCategory() = default;
  };

  class ImportantCategory : public Singleton<ImportantCategory> {
   public:
    void addItem(const ImportantItem& item) {
      items.push_back(item);
      items.back().num = 1;
    }
    std::vector<ImportantItem> items;

   private:
    friend class Singleton<ImportantCategory>;
    ImportantCategory() = default;
  };

  void clearAllItems() {
    auto equip = EquipCategory::getInstance();
    equip->items.clear();
    equip->sword = equip->star = equip->accessory = -1;
    EtcCategory::getInstance()->items.clear();
    ImportantCategory::getInstance()->items.clear();
  }
  // Adds `count` items of that kind and name to the inventory: equipment one
  // entry each, ordinary items and consumables stacked, important items once.
  // The message-log line and eating on gain come with the item page.
  void gainItem(const std::string& name, int kind, int count) {
    if (count <= 0) return;
    if (kind == ITEM_SWORD || kind == ITEM_STAR || kind == ITEM_ACCE) {
      EquipItem item;
      item.name = name;
      item.refreshFromData();
      for (int i = 0; i < count; ++i) EquipCategory::getInstance()->addItem(item);
    } else if (kind == ITEM_IMP) {
      auto important = ImportantCategory::getInstance();
      for (const ImportantItem& held : important->items)
        if (held.name == name) return;
      ImportantItem item;
      item.name = name;
      item.refreshFromData();
      important->addItem(item);
    } else {
      auto etc = EtcCategory::getInstance();
      for (auto& [held, n] : etc->items) {
        if (held.name == name) {
          n += count;
          return;
        }
      }
      EtcItem item;
      item.name = name;
      item.refreshFromData();
      etc->addItem(item, count);
    }
  }
  int getEquippedSwordIndex() const { return EquipCategory::getInstance()->sword; }
  int getEquippedStarIndex() const { return EquipCategory::getInstance()->star; }
  int getEquippedAccessoryIndex() const { return EquipCategory::getInstance()->accessory; }

 private:
  friend class Singleton<ItemTab>;
  ItemTab() = default;
};
