// Map build and map change. For now the change replaces the live hub by an
// empty one of the requested name; the build from the map file comes with the
// map records.
#pragma once

#include <memory>
#include <string>

class MapMediator;

class MapFactory {
 public:
  // Answers the new live hub.
  static std::shared_ptr<MapMediator> changeMap(const std::string& mapName, bool noDarken);
};
