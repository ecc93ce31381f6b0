// The archive routines of the items a save holds (Items.h).
#pragma once

#include "data/records/Items.h"
#include "data/records/RecordSerialization.h"

BOOST_CLASS_VERSION(EquipItem, 3)

// Each kind's stored fields, then its reload (the steps run on writing too).
template <class Ar>
void Item::serialize(Ar& ar, const unsigned int) {
  using boost::serialization::make_nvp;
  ar& make_nvp("name", name);
  ar& make_nvp("num", num);
}

template <class Ar>
void EtcItem::serialize(Ar& ar, const unsigned int) {
  serializeBase<Item>(ar, *this, "Item");
  EtcItem::reload();
}

template <class Ar>
void ImportantItem::serialize(Ar& ar, const unsigned int) {
  serializeBase<Item>(ar, *this, "Item");
  ImportantItem::reload();
}

template <class Ar>
void ConsumeItem::serialize(Ar& ar, const unsigned int) {
  serializeBase<Item>(ar, *this, "Item");
  ar& boost::serialization::make_nvp("luaFileName", luaFileName);
  ConsumeItem::reload();
}

template <class Ar>
void EquipItem::serialize(Ar& ar, const unsigned int) {
  using boost::serialization::make_nvp;
  serializeBase<Item>(ar, *this, "Item");
  ar& make_nvp("PLS", PLS);
  ar& make_nvp("composedEquipName", composedEquipName);
  EquipItem::reload();
}

// Stored by value only (see MapRecordsSerialization.h).
BOOST_CLASS_EXPORT_KEY2(Item, "Item")
BOOST_CLASS_EXPORT_KEY2(EquipItem, "EquipItem")
BOOST_CLASS_EXPORT_KEY2(EtcItem, "EtcItem")
BOOST_CLASS_EXPORT_KEY2(ImportantItem, "ImportantItem")
BOOST_CLASS_EXPORT_KEY2(ConsumeItem, "ConsumeItem")
