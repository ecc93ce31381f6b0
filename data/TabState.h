// What the game menu's pages hold that a save moves in and out: the way to
// the learned skills with their button assignments (tabs/SkillTab), the way
// to the inventory (tabs/ItemTab), and the way to empty the equipment slots
// (models/Equipment) when a play starts; the equipped indices a save stores
// are computed by the inventory. The save data stores and restores them; the
// models change them and the pages (menu/, itemmenu/) show them. One for the
// program; tests start afresh with resetInstance().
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
  // The skill page's learned skills and button assignments as a save moves
  // them. The model itself lives above the data (tabs/SkillTab: its learned
  // list is the page's grid and carries the cells' pictures), so the save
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

  // Empties the equipment slots, which the equipment model owns above the
  // data, without refreshing the heroine; the game installs it (empty:
  // nothing to empty).
  static std::function<void()>& clearEquipment();

 private:
  friend class Singleton<TabState>;
  TabState() = default;
};
