// What the game menu's pages hold that a save moves in and out: the way to
// the inventory (models/Inventory), and the way to empty the equipment
// slots (models/Equipment) when a play starts; the equipped indices a save
// stores are computed by the inventory. The learned skills go through the
// play the game hands the save (data/PlayRecord.h). The save data stores
// and restores them; the models change them and the pages (menu/, itemmenu/)
// show them. One for the
// program; tests start afresh with resetInstance().
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/Singleton.h"
#include "data/records/Items.h"
#include "data/records/SaveRecords.h"

// How the save data captures and restores the inventory, which its model
// (models/Inventory) owns above this layer and installs here.
// Empty: a save keeps the items it had.
struct ItemStoreHooks {
  std::function<void()> clear;
  std::function<void(SaveData&)> capture;
  std::function<void(const SaveData&)> restore;
};
ItemStoreHooks& itemStoreHooks();

class TabState : public Singleton<TabState> {
 public:
  // Empties the equipment slots, which the equipment model owns above the
  // data, without refreshing the heroine; the game installs it (empty:
  // nothing to empty).
  static std::function<void()>& clearEquipment();

 private:
  friend class Singleton<TabState>;
  TabState() = default;
};
