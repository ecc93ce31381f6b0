// What the game menu's pages hold that a save moves in and out: the way to
// the learned skills with their button assignments (models/LearnedSkills),
// the way to the inventory (tabs/ItemTab), and the equipment slots, which
// only observe entries of the inventory (the equipped indices a save stores
// are computed from them). The save data stores and restores them; the
// models (models/, tabs/) change them and the pages (menu/, itemmenu/) show
// them. One for the program; tests start afresh with resetInstance().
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

  // The learned skills and button assignments as a save moves them. The
  // model itself lives above the data (models/LearnedSkills), so the save
  // reaches it through this interface, which the game installs
  // (skillStore()); without one a save moves no skills.
  class SkillStore {
   public:
    using SkillLevels = std::map<std::string, SaveData::MasteredSkillDatas::MasteredSkillData>;
    virtual ~SkillStore() = default;
    // Empties the learned list and the assignments.
    virtual void clear() = 0;
    // Appends a learned skill; a name without a record is skipped.
    virtual void addMasteredSkill(const std::string& name, int level) = 0;
    // The skill on a button; a name without a record is skipped.
    virtual void restoreKeyAssignment(int code, int level, const std::string& name) = 0;
    // Every learned skill's level into the map, adding missing names; other
    // entries stay.
    virtual void storeSkillLevels(SkillLevels& out) const = 0;
  };
  // The installed model; empty answers null.
  static std::function<SkillStore*()>& skillStore();

  Equipment equipment;

 private:
  friend class Singleton<TabState>;
  TabState() = default;
};
