// The static game data: every table, the item table built from the six item
// tables, and the map index with the maps' full records. Everything else asks
// it for records by name and gets a pointer into its tables (or null). The
// tables are filled once by SolidDataLoader and live for the run.
//
// This header names the records only; the tables themselves are in
// "data/SolidDataTables.h", so that the many users of a lookup or a
// constant do not compile the record classes.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/Singleton.h"

class AllMapData;
class BGMData;
class CharaData;
class ImageData;
class MapData;
class Player;
struct AcceData;
struct ConsumeData;
struct EtcData;
struct FloorImageData;
struct FontData;
struct ImageTextData;
struct ImportantData;
struct ItemData;
struct OnePlayerFrame;
struct SEData;
struct SkillData;
struct StarData;
struct SwordData;
template <class T>
struct Point;

class SolidDataFacade : public Singleton<SolidDataFacade> {
 public:
  struct Tables;
  // The tile record of ground lines, under the name its users know it by.
  using FloorImageData = ::FloorImageData;

  // Records by name; null when absent (messages: see each).
  // "「" + name + "」というキャラは存在しません。"
  const CharaData* getCharaData(const std::string& name);
  // With warn: the missing directory, else the missing file, is reported.
  ImageData* getImageData(bool warn, const std::string& directory, const std::string& file);
  ImageTextData* getImageTextData(const std::string& directory, const std::string& name);
  // A missing name is reported once, then entered with 0.0, which is
  // answered now and later.
  double getConstant(const std::string& name);
  void setConstant(const std::string& name, double value);
  const SkillData* getSkillData(const std::string& name);
  const ItemData* getItemData(bool warn, const std::string& name);
  SEData* getSEData(bool warn, const std::string& name);
  BGMData* getBGMData(bool warn, const std::string& name);
  FontData* getFontData(bool warn, const std::string& name);
  // Enters a record (tests of the shell build their small tables).
  void addSEData(const std::string& name, const SEData& record);
  void addBGMData(const std::string& name, const BGMData& record);
  void addMapData(const std::string& name, const MapData& record);
  // The experience of a level; a level the table lacks is reported, 0.
  int getExpOfLevel(int level);
  const SwordData* getSwordData(const std::string& name) const;
  const StarData* getStarData(const std::string& name) const;
  const AcceData* getAcceData(const std::string& name) const;
  const EtcData* getEtcData(const std::string& name) const;
  const ImportantData* getImportantData(const std::string& name) const;
  const ConsumeData* getConsumeData(const std::string& name) const;
  FloorImageData* getFloorImageData(const std::string& name);
  MapData* getMapData(const std::string& name);
  // The record of the map the live map hub shows; null without a hub.
  MapData* getCurrentMapData();
  AllMapData& getAllMapData();

  // Portal n of a map in the index: its position or its down flag. An
  // absent portal is reported and answers (0, 0) / false; a map the index
  // lacks answers the same without a message.
  Point<int> getPortalPosition(const std::string& mapName, int n);
  bool getPortalDownFlag(const std::string& mapName, int n);

  // The weapon placement of frame `frame` of a heroine motion. A motion or
  // frame the table lacks is reported and answers weapon 0, (0, 0), 0.0.
  int getPlayerFrameWeaponNum(const std::string& motion, int frame);
  std::pair<double, double> getPlayerFrameWeaponPos(const std::string& motion, int frame);
  double getPlayerFrameWeaponRot(const std::string& motion, int frame);

  // Skills learned at a level, in key order. Each returns one list kept for
  // the run and refilled on every call.
  const std::vector<const SkillData*>& getSkillsOfMasterLevel(int level);
  const std::vector<std::string>& getDefaultSkillNames();

  // Loads every picture record of a character's image directory; a missing
  // directory does nothing.
  void loadCharaImageData(const CharaData& chara);

  // Rebuilds the item table from the six item tables (later tables win).
  void buildItemTable();

  // Every table; see "data/SolidDataTables.h".
  Tables& tables() { return *tables_; }

 private:
  friend class Singleton<SolidDataFacade>;
  SolidDataFacade();

  const OnePlayerFrame* playerFrame(const std::string& motion, int frame);

  std::vector<const SkillData*> masterLevelSkills;
  std::vector<std::string> defaultSkillNames;
  std::unique_ptr<Tables> tables_;

 public:
  ~SolidDataFacade() override;
};
