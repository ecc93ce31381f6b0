// The archive routines of the save file (SaveRecords.h).
#pragma once

#include "data/records/ItemsSerialization.h"
#include "data/records/RecordSerialization.h"
#include "data/records/SaveRecords.h"

template <class Ar>
void SaveData::KeyConfigData::serialize(Ar& ar, const unsigned int) {
  using boost::serialization::make_nvp;
  ar& make_nvp("jumpKey", jumpKey);
  ar& make_nvp("attackKey1", attackKey1);
  ar& make_nvp("attackKey2", attackKey2);
  ar& make_nvp("attackKey3", attackKey3);
  ar& make_nvp("changeKey", changeKey);
  ar& make_nvp("menuKey", menuKey);
  ar& make_nvp("eventKey", eventKey);
  ar& make_nvp("portalKey", portalKey);
  ar& make_nvp("cancelKey", cancelKey);
}

template <class Ar>
void SaveData::PlayerData::serialize(Ar& ar, const unsigned int) {
  using boost::serialization::make_nvp;
  ar& make_nvp("level", level);
  ar& make_nvp("exp", exp);
  ar& make_nvp("HP", HP);
  ar& make_nvp("currenTEN", currenTEN);
  ar& make_nvp("mapName", mapName);
  ar& make_nvp("position", position);
  ar& make_nvp("equippingSwordNum", equippingSwordNum);
  ar& make_nvp("equippingStarNum", equippingStarNum);
  ar& make_nvp("equippingAcceNum", equippingAcceNum);
}

template <class Ar>
void SaveData::FlagData::serialize(Ar& ar, const unsigned int) {
  ar& boost::serialization::make_nvp("flags", flags);
}

template <class Ar>
void SaveData::ItemData::serialize(Ar& ar, const unsigned int) {
  using boost::serialization::make_nvp;
  ar& make_nvp("equipItems", equipItems);
  ar& make_nvp("etcItems", etcItems);
  ar& make_nvp("importantItems", importantItems);
  ar& make_nvp("consumeItems", consumeItems);
}

template <class Ar>
void SaveData::MasteredSkillDatas::MasteredSkillData::serialize(Ar& ar, const unsigned int) {
  using boost::serialization::make_nvp;
  ar& make_nvp("name", name);
  ar& make_nvp("skillLevel", skillLevel);
}

template <class Ar>
void SaveData::MasteredSkillDatas::serialize(Ar& ar, const unsigned int) {
  using boost::serialization::make_nvp;
  ar& make_nvp("masteredSkills", masteredSkills);
  ar& make_nvp("keyAssignments", keyAssignments);
}

template <class Ar>
void SaveData::ConfigData::serialize(Ar& ar, const unsigned int) {
  using boost::serialization::make_nvp;
  ar& make_nvp("totalVolume", totalVolume);
  ar& make_nvp("BGMVolume", BGMVolume);
  ar& make_nvp("SEVolume", SEVolume);
  ar& make_nvp("voiceVolume", voiceVolume);
  ar& make_nvp("isMonoralMode", isMonoralMode);
  ar& make_nvp("messageSpeed", messageSpeed);
  ar& make_nvp("is30FPS", is30FPS);
  ar& make_nvp("isMessageLogOn", isMessageLogOn);
  ar& make_nvp("isComboChainOn", isComboChainOn);
  ar& make_nvp("isDamageNumberSmall", isDamageNumberSmall);
  ar& make_nvp("isCunyaRed", isCunyaRed);
}

template <class Ar>
void SaveData::serialize(Ar& ar, const unsigned int) {
  using boost::serialization::make_nvp;
  ar& make_nvp("keyConfigData", keyConfigData);
  ar& make_nvp("playerData", playerData);
  ar& make_nvp("flagData", flagData);
  ar& make_nvp("itemData", itemData);
  ar& make_nvp("masteredSkillDatas", masteredSkillDatas);
  ar& make_nvp("configData", configData);
  ar& make_nvp("money", money);
  ar& make_nvp("currentSkillPoint", currentSkillPoint);
  ar& make_nvp("checkSum", checkSum);
}

template <class Ar>
void AllSaveData::serialize(Ar& ar, const unsigned int) {
  ar& boost::serialization::make_nvp("saveDatas", saveDatas);
}
