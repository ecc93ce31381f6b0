#include "data/SolidDataFacade.h"

#include "platform/Log.h"

double SolidDataFacade::getConstant(const std::string& name) {
  auto it = constData.find(name);
  if (it != constData.end()) return it->second;
  logLine(name + "という定数は存在しません。");
  constData.emplace(name, 0.0);
  return 0.0;
}
