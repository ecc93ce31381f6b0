// One journey: what a new game or a load starts afresh and a save keeps of
// the play above the data: the inventory, the equipment slots that observe
// its entries, and the heroine's learned skills.
//
// The game owns the play in progress (game/GameMain) and replaces it whole
// when a play starts (GameMain::playData), so nothing of one journey
// reaches the next. The world, the event scripts and the screens ask the
// game for it when they need it (FieldGame::play) and hold on to it no
// longer than that; the save is handed it (SaveDataManager::playData, save,
// storeSkills). The flags, the money and the skill points are the playing
// data's (data/SaveDataManager).
#pragma once

#include "core/Counter.h"
#include "data/PlayRecord.h"
#include "models/Equipment.h"
#include "models/Inventory.h"
#include "models/LearnedSkills.h"

class Play : public PlayRecord, public Counter<Play> {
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
