// Item records of the six item tables. The item table of the facade holds
// the ItemData part of each.
#pragma once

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
  void serialize(Ar& ar, unsigned int version);
};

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
  void serialize(Ar& ar, unsigned int version);
};

struct StarData : ItemData {
  int ATK = 0, DEF = 0, RUN = 0, JMP = 0, CRI = 0, HP = 0, TEN = 0, STR = 0;
  int EXP_PERCENT = 0, DROP_PERCENT = 0;
  int SPD = 0;
  int xSize = 0;
  int ySize = 0;

  template <class Ar>
  void serialize(Ar& ar, unsigned int version);
};

struct AcceData : ItemData {
  int ATK = 0, DEF = 0, RUN = 0, JMP = 0, CRI = 0, HP = 0, TEN = 0, STR = 0;
  int EXP_PERCENT = 0, DROP_PERCENT = 0, WATER_RUN = 0;

  template <class Ar>
  void serialize(Ar& ar, unsigned int version);
};

struct EtcData : ItemData {
  int recoverValue = 0;  // hit points restored

  template <class Ar>
  void serialize(Ar& ar, unsigned int version);
};

struct ImportantData : ItemData {
  template <class Ar>
  void serialize(Ar& ar, unsigned int version);
};

struct ConsumeData : ItemData {
  std::string luaFileName;  // use script "consume/" + name

  template <class Ar>
  void serialize(Ar& ar, unsigned int version);
};
