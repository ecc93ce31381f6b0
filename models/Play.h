// One journey: what a new game or a load starts afresh and a save keeps of
// the play above the data: the heroine's learned skills.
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
#include "models/LearnedSkills.h"

class Play : public PlayRecord, public Counter<Play> {
 public:
  Play() = default;
  Play(const Play&) = delete;
  Play& operator=(const Play&) = delete;

  LearnedSkills& skills() { return skills_; }
  const LearnedSkills& skills() const { return skills_; }

  // ---- The save's side (PlayRecord).
  void storeSkills(SaveData& data) const override { skills_.storeSkillLevels(data.masteredSkillDatas.masteredSkills); }
  void restoreSkills(const SaveData& data) override { skills_.restore(data.masteredSkillDatas); }

 private:
  LearnedSkills skills_;
};
