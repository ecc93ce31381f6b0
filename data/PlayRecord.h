// What a save moves in and out of the play in progress. The play itself
// (its inventory, equipment slots and learned skills: game/models/Play) lives
// above the data and is the game's; the game hands it to the save by
// reference (SaveDataManager::playData, save, storeSkills), and the save
// reaches it only through these four verbs.
#pragma once

#include "data/records/SaveRecords.h"

class PlayRecord {
 public:
  virtual ~PlayRecord() = default;

  // The equipment, ordinary and important lists, and the equipped indices,
  // into the data.
  virtual void storeItems(SaveData& data) const = 0;
  // Every learned skill's level into the data's learned skills, adding
  // missing names; other entries stay.
  virtual void storeSkills(SaveData& data) const = 0;
  // The lists and the equipment slots become the data's.
  virtual void restoreItems(const SaveData& data) = 0;
  // The learned skills, then the button assignments of learned skills only.
  virtual void restoreSkills(const SaveData& data) = 0;
};
