// The archive routines of the item records (ItemRecords.h).
#pragma once

#include "data/records/ItemRecords.h"
#include "data/records/RecordSerialization.h"

BOOST_CLASS_VERSION(SwordData, 3)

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

template <class Ar>
void ItemData::serialize(Ar& ar, const unsigned int) {
  using boost::serialization::make_nvp;
  ar& make_nvp("name", name);
  ar& make_nvp("iconName", iconName);
  ar& make_nvp("explanation", explanation);
  ar& make_nvp("kind", kind);
  ar& make_nvp("num", num);
  ar& make_nvp("price", price);
  ar& make_nvp("sellPrice", sellPrice);
}

template <class Ar>
void SwordData::serialize(Ar& ar, const unsigned int version) {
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

template <class Ar>
void StarData::serialize(Ar& ar, const unsigned int) {
  using boost::serialization::make_nvp;
  serializeBase<ItemData>(ar, *this, "ItemData");
  LAKESONG_ITEM_BONUSES(ar);
  ar& make_nvp("SPD", SPD);
  ar& make_nvp("xSize", xSize);
  ar& make_nvp("ySize", ySize);
}

template <class Ar>
void AcceData::serialize(Ar& ar, const unsigned int) {
  using boost::serialization::make_nvp;
  serializeBase<ItemData>(ar, *this, "ItemData");
  LAKESONG_ITEM_BONUSES(ar);
  ar& make_nvp("WATER_RUN", WATER_RUN);
}

template <class Ar>
void EtcData::serialize(Ar& ar, const unsigned int) {
  serializeBase<ItemData>(ar, *this, "ItemData");
  ar& boost::serialization::make_nvp("recoverValue", recoverValue);
}

template <class Ar>
void ImportantData::serialize(Ar& ar, const unsigned int) {
  serializeBase<ItemData>(ar, *this, "ItemData");
}

template <class Ar>
void ConsumeData::serialize(Ar& ar, const unsigned int) {
  serializeBase<ItemData>(ar, *this, "ItemData");
  ar& boost::serialization::make_nvp("luaFileName", luaFileName);
}

#undef LAKESONG_ITEM_BONUSES
