// Character records: the player, companions, enemies and map characters.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "data/records/RecordBasics.h"

// The heroine's record. A play builds her from it, and a character of that
// name is the heroine wherever the rules single her out: only her combo
// chain raises the damage, she alone is not sent down at 0 hit points (the
// game-over event takes her), she cries out when jumping and knocked down.
inline constexpr const char* kHeroineRecord = "duzi";

class CharaData {
 public:
  struct DropItemInfo {
    std::string itemName;
    double prob = 0.0;
    int kind = 0;  // item kind, as in ItemData

    template <class Ar>
    void serialize(Ar& ar, unsigned int version);
  };

  std::string name;
  std::string secondName;
  std::vector<std::string> attributes;
  std::vector<std::string> extraInfo;
  std::map<std::string, DropItemInfo> dropItems;
  int level = 0;
  int maxHP = 0;
  int maxTension = 0;
  int power = 0;
  int runSpeed = 0;
  int jumpPower = 0;
  int mass = 0;
  bool canAirJump = false;
  int ATK = 0;
  int DEF = 0;
  int EXP = 0;
  int body_w = 0;
  int body_h = 0;
  int bodyShiftY = 0;
  int stunDamage = 0;
  int kbDamage = 0;
  int layer = 0;
  // Button -> (label, skill name).
  std::map<eSkillButton, std::pair<std::string, std::string>> skills;
  std::string imageDirName;
  std::string aiName;
  std::string aiFuncName;
  std::string explanation;
  int waterRunSpeed = 0;
  int HPGaugePos = 0;
  bool zettaiStopFlag = false;
  bool poisonResistance = false;

  template <class Ar>
  void serialize(Ar& ar, unsigned int version);
};
