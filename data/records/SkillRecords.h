// Skill records.
#pragma once

#include <string>

#include "data/records/RecordBasics.h"

// The fields keep their table names; what the skill page shows of them:
// text2 is the icon file (under "image/I/icon/"), iconName the screenshot
// (under "image/UI/ss/skill/") and text3 the explanation.
struct SkillData {
  std::string secondName;  // display name; stored from version 2 on
  std::string name;
  std::string scriptDir;
  std::string scriptName;  // "null" = no script
  std::string text2;
  std::string iconName;
  std::string text3;
  int masterLevel = 0;
  int maxLevel = 0;
  int usageCountMax = 0;
  int startTension = 0;
  std::string kindName;  // "ATK", "BUF", "EX"
  bool canStartWhenKB = false;
  bool canStartWhenStun = false;
  int number = 0;  // stored from version 3 on

  // 0 ATK, 1 BUF, 2 EX, 3 anything else.
  int kind() const;

  template <class Ar>
  void serialize(Ar& ar, unsigned int version);
};
