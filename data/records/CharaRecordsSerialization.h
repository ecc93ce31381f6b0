// The archive routines of the character records (CharaRecords.h).
#pragma once

#include "data/records/CharaRecords.h"
#include "data/records/RecordSerialization.h"

// The same code saves and loads: Boost's & operator writes the field to an output archive and
// fills it from an input archive.
template <class Ar>
void CharaData::DropItemInfo::serialize(Ar& ar, const unsigned int) {
  using boost::serialization::make_nvp;
  ar& make_nvp("itemName", itemName);
  ar& make_nvp("prob", prob);
  ar& make_nvp("kind", kind);
}

// Fields are read back in the order of these calls, so reordering, removing or inserting one makes
// existing archives unreadable or misread. The version argument is unnamed and unused; a field
// added later would have to test it to be skipped for older data.
template <class Ar>
void CharaData::serialize(Ar& ar, const unsigned int) {
  using boost::serialization::make_nvp;
  ar& make_nvp("name", name);
  ar& make_nvp("secondName", secondName);
  ar& make_nvp("attributes", attributes);
  ar& make_nvp("extraInfo", extraInfo);
  // Each map value goes through DropItemInfo::serialize above, so a change there alters this
  // record's layout too.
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
