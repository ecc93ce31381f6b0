// One journey: what a new game or a load starts afresh and a save keeps of
// the play above the data: the inventory, the equipment slots that observe
// its entries, and the heroine's learned skills.
//
// The game owns the play in progress in its seat (game/models/PlayInProgress)
// and replaces it whole when a play starts (GameMain::playData), so nothing
// of one journey reaches the next. What uses it holds the seat and asks it
// at each use; the save is handed the play itself, for the call
// (SaveDataManager::playData, save, storeSkills). The flags, the money and
// the skill points are the playing data's (data/SaveDataManager).
#pragma once

#include "data/PlayRecord.h"
#include "game/models/Equipment.h"
#include "game/models/Inventory.h"
#include "game/models/LearnedSkills.h"

class Play : public PlayRecord {
 public:
  Play() = default;
  Play(const Play&) = delete;
  Play& operator=(const Play&) = delete;

  Inventory& inventory() { return inventory_; }
  const Inventory& inventory() const { return inventory_; }
  Equipment& equipment() { return equipment_; }
  const Equipment& equipment() const { return equipment_; }
  LearnedSkills& skills() { return skills_; }
  const LearnedSkills& skills() const { return skills_; }

  // ---- The save's side (PlayRecord).
  void storeItems(SaveData& data) const override { inventory_.store(data); }
  void storeSkills(SaveData& data) const override { skills_.storeSkillLevels(data.masteredSkillDatas.masteredSkills); }
  void restoreItems(const SaveData& data) override { inventory_.restore(data); }
  void restoreSkills(const SaveData& data) override { skills_.restore(data.masteredSkillDatas); }

 private:
  // The slots observe the inventory's entries: made first, gone last.
  Equipment equipment_;
  Inventory inventory_{equipment_};
  LearnedSkills skills_;
};
