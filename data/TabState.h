// What the game menu's pages hold that a save moves in and out: the learned
// skills with their button assignments, and the equipment slots, which only
// observe entries of the inventory (tabs/ItemTab; the equipped indices a
// save stores are computed from them). The save data stores and restores it; the models (tabs/) change it
// and the pages (menu/, itemmenu/) show it. One for the program; tests
// start afresh with resetInstance().
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/Singleton.h"
#include "data/records/Items.h"
#include "data/records/SaveRecords.h"

// How the save data captures and restores the inventory, which the item
// page's model (tabs/ItemTab) owns above this layer and installs here.
// Empty: a save keeps the items it had.
struct ItemStoreHooks {
  std::function<void()> clear;
  std::function<void(SaveData&)> capture;
  std::function<void(const SaveData&)> restore;
};
ItemStoreHooks& itemStoreHooks();

class TabState : public Singleton<TabState> {
 public:
  // The status page's three equipment slots. They observe entries of the
  // equipment list and never own them: a slot whose entry was erased reads
  // as empty. Starting a play empties them.
  struct Equipment {
    // Empties the slots without refreshing the player.
    void clearEquipment() {
      sword.reset();
      star.reset();
      accessory.reset();
    }
    // The slot of an item kind (sword, star, accessory); null for others.
    std::weak_ptr<EquipItem>* slotOf(int kind);
    // The slot of the item's kind observes it; refresh holds the heroine to
    // her new maxima.
    void equip(int kind, bool refresh, const std::shared_ptr<EquipItem>& item);
    // Empties the slot and always refreshes the heroine.
    void unequip(int kind);
    void refresh() const {
      if (refreshPlayer) refreshPlayer();
    }

    std::weak_ptr<EquipItem> sword;
    std::weak_ptr<EquipItem> star;
    std::weak_ptr<EquipItem> accessory;
    // Holds the heroine's hit points and tension to her maxima after the
    // equipment changed; installed by the game (empty: nothing).
    std::function<void()> refreshPlayer;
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

  Skills skills;
  Equipment equipment;

 private:
  friend class Singleton<TabState>;
  TabState() = default;
};
