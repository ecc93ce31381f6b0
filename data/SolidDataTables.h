// The tables of the data facade, for the loader and for code that walks a
// whole table.
#pragma once

#include <map>
#include <string>

#include "data/SolidDataFacade.h"
#include "data/records/GameDataFiles.h"

struct SolidDataFacade::Tables {
  AllMapData allMapData;
  CharaTable charaData;
  ImageTable imageData;
  PlayerImageTable playerImage;
  ConstTable constData;
  SwordTable swordData;
  StarTable starData;
  ImageTextTable imageTextData;
  SkillTable skillData;
  FloorImageTable floorImageData;
  ExpTable expData;
  AcceTable acceData;
  EtcTable etcData;
  ImportantTable importantData;
  ConsumeTable consumeData;
  // The ItemData part of every item record, built from the six item tables.
  std::map<std::string, ItemData> itemData;
  SETable seData;
  BGMTable bgmData;
  FontTable fontData;
};
