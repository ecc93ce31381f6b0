// Fills the data facade: every table and the map index once at start-up,
// and one map's full record the first time the map is built. A file that is
// missing or unreadable throws FatalDataError (the program cannot go on).
#pragma once

#include <string>

#include "core/Singleton.h"

class SolidDataLoader : public Singleton<SolidDataLoader> {
 public:
  // The seventeen tables in load order, the item table, then the map index.
  static void load();
  // Empties the facade's maps and reads the map index (summary layout).
  static void loadMapIndex();
  // Reads the map's full record once, then loads the pictures of its
  // enemies. The name must be in the map index.
  static void loadMapData(const std::string& name);

 private:
  friend class Singleton<SolidDataLoader>;
  SolidDataLoader() = default;
};
