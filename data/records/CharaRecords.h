// Character records: the player, companions, enemies and map characters.
#pragma once

#include <boost/serialization/map.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/utility.hpp>
#include <boost/serialization/vector.hpp>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "data/records/RecordBasics.h"

class CharaData {
 public:
  struct DropItemInfo {
    std::string itemName;
    double prob = 0.0;
    int kind = 0;  // item kind, as in ItemData

    template <class Ar>
    void serialize(Ar& ar, const unsigned int) {
      using boost::serialization::make_nvp;
      ar& make_nvp("itemName", itemName);
      ar& make_nvp("prob", prob);
      ar& make_nvp("kind", kind);
    }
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
  void serialize(Ar& ar, const unsigned int) {
    using boost::serialization::make_nvp;
    ar& make_nvp("name", name);
    ar& make_nvp("secondName", secondName);
    ar& make_nvp("attributes", attributes);
    ar& make_nvp("extraInfo", extraInfo);
    ar& make_nvp("dropItems", dropItems);
    ar& make_nvp("level", level);
    ar& make_nvp("maxHP", maxHP);
    ar& make_nvp("maxTension", maxTension);
    ar& make_nvp("power", power);
    ar& make_nvp("runSpeed", runSpeed);
    ar& make_nvp("jumpPower", jumpPower);
    ar& make_nvp("mass", mass);
    ar& make_nvp("canAirJump", canAirJump);
    ar& make_nvp("ATK", ATK);
    ar& make_nvp("DEF", DEF);
    ar& make_nvp("EXP", EXP);
    ar& make_nvp("body_w", body_w);
    ar& make_nvp("body_h", body_h);
    ar& make_nvp("bodyShiftY", bodyShiftY);
    ar& make_nvp("stunDamage", stunDamage);
    ar& make_nvp("kbDamage", kbDamage);
    ar& make_nvp("layer", layer);
    ar& make_nvp("skills", skills);
    ar& make_nvp("imageDirName", imageDirName);
    ar& make_nvp("aiName", aiName);
    ar& make_nvp("aiFuncName", aiFuncName);
    ar& make_nvp("explanation", explanation);
    ar& make_nvp("waterRunSpeed", waterRunSpeed);
    ar& make_nvp("HPGaugePos", HPGaugePos);
    ar& make_nvp("zettaiStopFlag", zettaiStopFlag);
    ar& make_nvp("poisonResistance", poisonResistance);
  }
};
