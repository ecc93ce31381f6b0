// The archive routine of the skill records (SkillRecords.h).
#pragma once

#include "data/records/RecordSerialization.h"
#include "data/records/SkillRecords.h"

BOOST_CLASS_VERSION(SkillData, 3)

template <class Ar>
void SkillData::serialize(Ar& ar, const unsigned int version) {
  using boost::serialization::make_nvp;
  if (version >= 2) ar& make_nvp("secondName", secondName);
  ar& make_nvp("name", name);
  ar& make_nvp("scriptDir", scriptDir);
  ar& make_nvp("scriptName", scriptName);
  ar& make_nvp("text2", text2);
  ar& make_nvp("iconName", iconName);
  ar& make_nvp("text3", text3);
  ar& make_nvp("masterLevel", masterLevel);
  ar& make_nvp("maxLevel", maxLevel);
  ar& make_nvp("usageCountMax", usageCountMax);
  ar& make_nvp("startTension", startTension);
  ar& make_nvp("kindName", kindName);
  ar& make_nvp("canStartWhenKB", canStartWhenKB);
  ar& make_nvp("canStartWhenStun", canStartWhenStun);
  if (version >= 3) ar& make_nvp("number", number);
}
