// The game-data tables and their lookups. For now: the named constants.
#pragma once

#include <map>
#include <string>

#include "shell/Singleton.h"

class SolidDataFacade : public Singleton<SolidDataFacade> {
 public:
  // The constant of that name. A missing name is reported once, then entered
  // with 0.0, which is answered now and later.
  double getConstant(const std::string& name);
  void setConstant(const std::string& name, double value) { constData[name] = value; }

 private:
  friend class Singleton<SolidDataFacade>;
  SolidDataFacade() = default;

  std::map<std::string, double> constData;
};
