// What the game menu's pages hold that a save moves in and out: the
// inventory in three categories, whose lists own their entries, the way to
// the learned skills with their button assignments, and the equipment slots, which only
// observe entries (the equipped indices a save stores are computed from
// them). The save data stores and restores it; the models (tabs/) change it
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

class TabState : public Singleton<TabState> {
 public:
  // An entry of an item list: the item itself with how many are held.
  template <class T>
  using Entry = std::shared_ptr<ItemAndCount<T>>;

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

  // Swords, stars and accessories: one entry per item, several may share a
  // name. Whether an entry is equipped is whether a slot observes that very
  // entry.
  struct EquipCategory {
    // Appends a copy of the item as a new entry; no merging.
    const Entry<EquipItem>& addItem(const EquipItem& item);
    // A copy of every entry's item, in list order.
    void appendItemsTo(std::vector<EquipItem>& out) const;
    // Puts the entry at index in the slot of its kind; out of range or a
    // kind without a slot does nothing.
    void equipByIndex(int index, bool refresh);
    // Position of the entry the slot observes: -1 for an empty slot, the
    // number of entries when the slot's item is not in the list.
    int equippedIndex(int kind) const;
    int getEquippedSwordIndex() const { return equippedIndex(ITEM_SWORD); }
    int getEquippedStarIndex() const { return equippedIndex(ITEM_STAR); }
    int getEquippedAccessoryIndex() const { return equippedIndex(ITEM_ACCE); }
    // Erases the entry that is this very object (not one of the same name),
    // emptying its slot first when it is equipped; false when not held.
    bool removeItem(const std::shared_ptr<EquipItem>& item);
    // Whether this very object is an entry.
    bool holds(const EquipItem* item) const;

    std::vector<Entry<EquipItem>> items;
  };

  // Ordinary items, one stack per name.
  struct EtcCategory {
    void addItem(const EtcItem& item, int count) {
      items.push_back(std::make_shared<ItemAndCount<EtcItem>>(item, count));
    }
    // Each stack as its item and its count, in list order.
    void appendItemsTo(std::vector<std::pair<EtcItem, int>>& out) const {
      for (const Entry<EtcItem>& e : items) out.emplace_back(static_cast<const EtcItem&>(*e), e->count);
    }
    std::vector<Entry<EtcItem>> items;
  };

  // Important items, one entry per item.
  struct ImportantCategory {
    void addItem(const ImportantItem& item) { items.push_back(std::make_shared<ItemAndCount<ImportantItem>>(item, 1)); }
    void appendItemsTo(std::vector<ImportantItem>& out) const {
      for (const Entry<ImportantItem>& e : items) out.push_back(static_cast<const ImportantItem&>(*e));
    }
    std::vector<Entry<ImportantItem>> items;
  };

  // The item page's lists.
  struct Items {
    // Every list emptied; the slots are left to the caller.
    void clearAllItems() {
      equip.items.clear();
      etc.items.clear();
      important.items.clear();
    }
    int getEquippedSwordIndex() const { return equip.getEquippedSwordIndex(); }
    int getEquippedStarIndex() const { return equip.getEquippedStarIndex(); }
    int getEquippedAccessoryIndex() const { return equip.getEquippedAccessoryIndex(); }

    EquipCategory equip;
    EtcCategory etc;
    ImportantCategory important;
  };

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

  Items items;
  Equipment equipment;

 private:
  friend class Singleton<TabState>;
  TabState() = default;
};
