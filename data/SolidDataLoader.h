// Loads every game-data table and the map index. For now it only counts its
// calls; the tables come with the data loader.
#pragma once

class SolidDataLoader {
 public:
  static void load() { ++loads; }
  inline static int loads = 0;
};
