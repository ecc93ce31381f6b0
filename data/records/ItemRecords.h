// Item records of the six item tables. The item table of the facade holds
// the ItemData part of each.
#pragma once

#include <boost/serialization/base_object.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/version.hpp>
#include <string>

#include "data/records/RecordBasics.h"

// Item kinds as stored in the records (int32).
enum ItemKind : int {
  ITEM_SWORD = 0,
  ITEM_CLOTH = 1,
  ITEM_ACCE = 2,
  ITEM_STAR = 3,
  ITEM_ETC = 4,
  ITEM_IMP = 5,
  ITEM_CONSUME = 6,
};

struct ItemData {
  std::string name;
  std::string iconName;  // under "image/I/icon/"
  std::string explanation;
  int kind = 0;
  int num = 0;
  int price = 0;
  int sellPrice = 0;

  template <class Ar>
  void serialize(Ar& ar, const unsigned int) {
    using boost::serialization::make_nvp;
    ar& make_nvp("name", name);
    ar& make_nvp("iconName", iconName);
    ar& make_nvp("explanation", explanation);
    ar& make_nvp("kind", kind);
    ar& make_nvp("num", num);
    ar& make_nvp("price", price);
    ar& make_nvp("sellPrice", sellPrice);
  }
};

// The bonuses shared by swords, stars and accessories, in stored order.
#define LAKESONG_ITEM_BONUSES(ar)                                 \
  ar& boost::serialization::make_nvp("ATK", ATK);                 \
  ar& boost::serialization::make_nvp("DEF", DEF);                 \
  ar& boost::serialization::make_nvp("RUN", RUN);                 \
  ar& boost::serialization::make_nvp("JMP", JMP);                 \
  ar& boost::serialization::make_nvp("CRI", CRI);                 \
  ar& boost::serialization::make_nvp("HP", HP);                   \
  ar& boost::serialization::make_nvp("TEN", TEN);                 \
  ar& boost::serialization::make_nvp("STR", STR);                 \
  ar& boost::serialization::make_nvp("EXP_PERCENT", EXP_PERCENT); \
  ar& boost::serialization::make_nvp("DROP_PERCENT", DROP_PERCENT)

struct SwordData : ItemData {
  int ATK = 0, DEF = 0, RUN = 0, JMP = 0, CRI = 0, HP = 0, TEN = 0, STR = 0;
  int EXP_PERCENT = 0, DROP_PERCENT = 0, WATER_RUN = 0;
  int LEN = 0;  // sword length
  int SPD = 0;  // sword speed
  int MAX = 0;  // highest plus value
  int xSize = 0;
  int ySize = 0;
  std::string composePrefix;  // stored from version 3 on
  // The sword's script: "data/SwordScript/" + scriptName, no extension
  // added; empty or "null" = none.
  std::string scriptName;

  template <class Ar>
  void serialize(Ar& ar, const unsigned int version) {
    using boost::serialization::make_nvp;
    serializeBase<ItemData>(ar, *this, "ItemData");
    LAKESONG_ITEM_BONUSES(ar);
    ar& make_nvp("WATER_RUN", WATER_RUN);
    ar& make_nvp("LEN", LEN);
    ar& make_nvp("SPD", SPD);
    ar& make_nvp("MAX", MAX);
    ar& make_nvp("xSize", xSize);
    ar& make_nvp("ySize", ySize);
    if (version >= 3) ar& make_nvp("composePrefix", composePrefix);
    ar& make_nvp("scriptName", scriptName);
  }
};
BOOST_CLASS_VERSION(SwordData, 3)

struct StarData : ItemData {
  int ATK = 0, DEF = 0, RUN = 0, JMP = 0, CRI = 0, HP = 0, TEN = 0, STR = 0;
  int EXP_PERCENT = 0, DROP_PERCENT = 0;
  int SPD = 0;
  int xSize = 0;
  int ySize = 0;

  template <class Ar>
  void serialize(Ar& ar, const unsigned int) {
    using boost::serialization::make_nvp;
    serializeBase<ItemData>(ar, *this, "ItemData");
    LAKESONG_ITEM_BONUSES(ar);
    ar& make_nvp("SPD", SPD);
    ar& make_nvp("xSize", xSize);
    ar& make_nvp("ySize", ySize);
  }
};

struct AcceData : ItemData {
  int ATK = 0, DEF = 0, RUN = 0, JMP = 0, CRI = 0, HP = 0, TEN = 0, STR = 0;
  int EXP_PERCENT = 0, DROP_PERCENT = 0, WATER_RUN = 0;

  template <class Ar>
  void serialize(Ar& ar, const unsigned int) {
    using boost::serialization::make_nvp;
    serializeBase<ItemData>(ar, *this, "ItemData");
    LAKESONG_ITEM_BONUSES(ar);
    ar& make_nvp("WATER_RUN", WATER_RUN);
  }
};

#undef LAKESONG_ITEM_BONUSES

struct EtcData : ItemData {
  int recoverValue = 0;  // hit points restored

  template <class Ar>
  void serialize(Ar& ar, const unsigned int) {
    serializeBase<ItemData>(ar, *this, "ItemData");
    ar& boost::serialization::make_nvp("recoverValue", recoverValue);
  }
};

struct ImportantData : ItemData {
  template <class Ar>
  void serialize(Ar& ar, const unsigned int) {
    serializeBase<ItemData>(ar, *this, "ItemData");
  }
};

struct ConsumeData : ItemData {
  std::string luaFileName;  // use script "consume/" + name

  template <class Ar>
  void serialize(Ar& ar, const unsigned int) {
    serializeBase<ItemData>(ar, *this, "ItemData");
    ar& boost::serialization::make_nvp("luaFileName", luaFileName);
  }
};
