// The game-data tables and their lookups. For now: the named constants and
// the sound-effect and music tables.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "shell/Singleton.h"

class BGMData;
struct SEData;

class SolidDataFacade : public Singleton<SolidDataFacade> {
 public:
  // The constant of that name. A missing name is reported once, then entered
  // with 0.0, which is answered now and later.
  double getConstant(const std::string& name);
  void setConstant(const std::string& name, double value) { constData[name] = value; }

  // The record of that key, or null; with warn a miss is reported.
  SEData* getSEData(bool warn, const std::string& name);
  BGMData* getBGMData(bool warn, const std::string& name);
  void addSEData(const std::string& name, const SEData& record);
  void addBGMData(const std::string& name, const BGMData& record);

 private:
  friend class Singleton<SolidDataFacade>;
  SolidDataFacade() = default;

  std::map<std::string, double> constData;
  // Held by pointer: sounds keep a pointer to their record.
  std::map<std::string, std::shared_ptr<SEData>> seData;
  std::map<std::string, std::shared_ptr<BGMData>> bgmData;
};
