// What a save moves in and out of the play in progress. The play itself
// (its learned skills: models/Play) lives above the data and is the game's;
// the game hands it to the save by reference (SaveDataManager::playData,
// save, storeSkills), and the save reaches it only through these verbs.
#pragma once

#include "data/records/SaveRecords.h"

class PlayRecord {
 public:
  virtual ~PlayRecord() = default;

  // Every learned skill's level into the data's learned skills, adding
  // missing names; other entries stay.
  virtual void storeSkills(SaveData& data) const = 0;
  // The learned skills, then the button assignments of learned skills only.
  virtual void restoreSkills(const SaveData& data) = 0;
};
