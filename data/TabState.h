// What the game menu's pages hold that a save moves in and out: the
// inventory in three categories with the equipped indices, the learned
// skills with their button assignments, and the equipment slots. The save
// data stores and restores it; the pages (menu/, itemmenu/) show and change
// it. One for the program; tests start afresh with resetInstance().
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/Singleton.h"
#include "data/records/Items.h"
#include "data/records/SaveRecords.h"

class TabState : public Singleton<TabState> {
 public:
  struct EquipCategory {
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
  };

  struct EtcCategory {
    void addItem(const EtcItem& item, int count) { items.emplace_back(item, count); }
    void appendItemsTo(std::vector<std::pair<EtcItem, int>>& out) const {
      out.insert(out.end(), items.begin(), items.end());
    }
    std::vector<std::pair<EtcItem, int>> items;
  };

  struct ImportantCategory {
    void addItem(const ImportantItem& item) {
      items.push_back(item);
      items.back().num = 1;
    }
    std::vector<ImportantItem> items;
  };

  // The item page's lists.
  struct Items {
    void clearAllItems() {
      equip = EquipCategory();
      etc.items.clear();
      important.items.clear();
    }
    int getEquippedSwordIndex() const { return equip.sword; }
    int getEquippedStarIndex() const { return equip.star; }
    int getEquippedAccessoryIndex() const { return equip.accessory; }

    EquipCategory equip;
    EtcCategory etc;
    ImportantCategory important;
  };

  // The skill page's learned skills and button assignments.
  struct Skills {
    using SkillLevels = std::map<std::string, SaveData::MasteredSkillDatas::MasteredSkillData>;

    void clear() {
      learned.clear();
      assignments.clear();
    }
    void addMasteredSkill(const std::string& name, int level) { learned.emplace_back(name, level); }
    void restoreKeyAssignment(eSkillButton button, int level, const std::string& name) {
      assignments[button] = {name, level};
    }
    // Every learned skill's level into the map, adding missing names.
    void storeSkillLevels(SkillLevels& out) const {
      for (const auto& [name, level] : learned) {
        auto& entry = out[name];
        entry.name = name;
        entry.skillLevel = level;
      }
    }

    // (name, level) in the order learned.
    std::vector<std::pair<std::string, int>> learned;
    // Button -> (name, level).
    std::map<eSkillButton, std::pair<std::string, int>> assignments;
  };

  // The status page's three equipment slots, which starting a play empties.
  struct Equipment {
    // Empties the slots without refreshing the player.
    void clearEquipment() {
      sword.reset();
      star.reset();
      accessory.reset();
    }
    std::weak_ptr<EquipItem> sword;
    std::weak_ptr<EquipItem> star;
    std::weak_ptr<EquipItem> accessory;
  };

  Items items;
  Skills skills;
  Equipment equipment;

 private:
  friend class Singleton<TabState>;
  TabState() = default;
};
