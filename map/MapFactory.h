// Map build and map change. For now the change replaces the live hub by an
// empty one of the requested name; the build from the map file comes with the
// map records.
#pragma once

#include <string>

class MapFactory {
 public:
  static void changeMap(const std::string& mapName, bool noDarken);
};
