// The stored objects of the game-data files: the seventeen tables in the
// order the loader reads them, the game's own facts, the map index, a map
// file and the save file.
#pragma once

#include <array>
#include <map>
#include <string>

#include "data/archive/ArchiveFiles.h"
#include "data/records/CharaRecords.h"
#include "data/records/ImageRecords.h"
#include "data/records/ItemRecords.h"
#include "data/records/MapRecords.h"
#include "data/records/SaveRecords.h"
#include "data/records/SkillRecords.h"
#include "data/records/SoundFontRecords.h"

using CharaTable = std::map<std::string, CharaData>;
using ImageTable = std::map<std::string, std::map<std::string, ImageData>>;  // directory -> file -> record
using PlayerImageTable = std::map<std::string, PlayerImageData>;
using ConstTable = std::map<std::string, double>;
using SwordTable = std::map<std::string, SwordData>;
using StarTable = std::map<std::string, StarData>;
using ImageTextTable = std::map<std::string, std::map<std::string, ImageTextData>>;  // directory -> name
using SkillTable = std::map<std::string, SkillData>;
using FloorImageTable = std::map<std::string, FloorImageData>;
using ExpTable = std::map<int, int>;  // level -> experience needed to reach it
using AcceTable = std::map<std::string, AcceData>;
using EtcTable = std::map<std::string, EtcData>;
using ImportantTable = std::map<std::string, ImportantData>;
using ConsumeTable = std::map<std::string, ConsumeData>;
using BGMTable = std::map<std::string, BGMData>;
using SETable = std::map<std::string, SEData>;
using FontTable = std::map<std::string, FontData>;

// Logical names of the tables, in load order (stored under "GameData/" +
// the scrambled name).
inline constexpr std::array<const char*, 17> kTableLogicalNames = {
    "CharaData",     "ImageData",   "PlayerImage",    "ConstData", "SwordData", "StarData",
    "ImageTextData", "SkillData",   "FloorImageData", "ExpData",   "AcceData",  "EtcData",
    "ImportantData", "ConsumeData", "BGMData",        "SEData",    "FontData"};

// What a game says of itself that the tables above do not: its name, shown
// in the window's title and by `lakesong --version`. Stored under
// "GameData/" + the scrambled "GameInfo"; a root without it plays under the
// program's own name (data/GameRoot.h).
struct GameInfo {
  std::string title;  // CP932, as every stored text

  template <class Ar>
  void serialize(Ar& ar, unsigned int version);
};
inline constexpr const char* kGameInfoLogicalName = "GameInfo";

inline constexpr const char* kMapIndexLogicalName = "mapdata";
inline const std::string kMapFileLogicalPrefix = "MapData/";   // + map name
inline const std::string kSaveFilePath = "SaveData/SaveData";  // plain path, not scrambled

// Calls f.template operator()<StoredType>(logicalName) for every table, in
// load order.
template <class F>
void forEachTable(F&& f) {
  f.template operator()<CharaTable>("CharaData");
  f.template operator()<ImageTable>("ImageData");
  f.template operator()<PlayerImageTable>("PlayerImage");
  f.template operator()<ConstTable>("ConstData");
  f.template operator()<SwordTable>("SwordData");
  f.template operator()<StarTable>("StarData");
  f.template operator()<ImageTextTable>("ImageTextData");
  f.template operator()<SkillTable>("SkillData");
  f.template operator()<FloorImageTable>("FloorImageData");
  f.template operator()<ExpTable>("ExpData");
  f.template operator()<AcceTable>("AcceData");
  f.template operator()<EtcTable>("EtcData");
  f.template operator()<ImportantTable>("ImportantData");
  f.template operator()<ConsumeTable>("ConsumeData");
  f.template operator()<BGMTable>("BGMData");
  f.template operator()<SETable>("SEData");
  f.template operator()<FontTable>("FontData");
}

// The top object of a map file for the tools: a MapData read and written in
// its full layout. It adds nothing to the stored form (no class information
// of its own), so the file holds exactly the MapData.
struct MapFileData : MapData {
  template <class Ar>
  void serialize(Ar& ar, unsigned int version);
};

// Every stored kind is read and written through the archives the data
// library instantiates once, one file per record family
// (data/records/*Serialization.cpp); their routines are in the families'
// "...Serialization.h". A new stored kind takes one
// LAKESONG_ARCHIVE_INSTANCES line in its family's file and one line here.
LAKESONG_ARCHIVE_EXTERN(CharaTable);
LAKESONG_ARCHIVE_EXTERN(ImageTable);
LAKESONG_ARCHIVE_EXTERN(PlayerImageTable);
LAKESONG_ARCHIVE_EXTERN(ConstTable);
LAKESONG_ARCHIVE_EXTERN(SwordTable);
LAKESONG_ARCHIVE_EXTERN(StarTable);
LAKESONG_ARCHIVE_EXTERN(ImageTextTable);
LAKESONG_ARCHIVE_EXTERN(SkillTable);
LAKESONG_ARCHIVE_EXTERN(FloorImageTable);
LAKESONG_ARCHIVE_EXTERN(ExpTable);
LAKESONG_ARCHIVE_EXTERN(AcceTable);
LAKESONG_ARCHIVE_EXTERN(EtcTable);
LAKESONG_ARCHIVE_EXTERN(ImportantTable);
LAKESONG_ARCHIVE_EXTERN(ConsumeTable);
LAKESONG_ARCHIVE_EXTERN(BGMTable);
LAKESONG_ARCHIVE_EXTERN(SETable);
LAKESONG_ARCHIVE_EXTERN(FontTable);
LAKESONG_ARCHIVE_EXTERN(AllMapData);
LAKESONG_ARCHIVE_EXTERN(MapData);
LAKESONG_ARCHIVE_EXTERN(MapFileData);
LAKESONG_ARCHIVE_EXTERN(AllSaveData);
LAKESONG_ARCHIVE_EXTERN(GameInfo);
