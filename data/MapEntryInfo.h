// A request to move the heroine and her companions to a map. A portal, the
// moveMap script function and the save data's scene steps each make one
// value of it; the game keeps the latest and applies it in its next field
// step (right after the hub's step, before the camera and the menu key) or
// at the end of its next event step (the scene steps have the map built at
// once and place the heroine themselves).
#pragma once

#include <string>

struct MapEntryInfo {
  std::string mapName;
  // Where the heroine and her companions are placed (world coordinates, y up).
  int x = 0;
  int y = 0;
  // Dropped onto the ground below once placed.
  bool downFlag = false;
  // The field state takes over once they are placed.
  bool toField = false;
  // The build skips its darkening of the last picture.
  bool noDarken = false;
};
