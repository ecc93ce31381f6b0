// The live map hub. For now it holds only what the camera reads: the
// player's position and the map's size in pixels.
#pragma once

#include "shell/Coordinates.h"

class MapMediator {
 public:
  MapMediator(int xdist, int ydist) : xdist(xdist), ydist(ydist) {}

  // (xdist, ydist) of the map record.
  Point<int> getMapSize() const { return Point<int>{xdist, ydist}; }

  Coordinates getPlayerPos() const { return playerPos; }
  void setPlayerPos(const Coordinates& pos) { playerPos = pos; }

 private:
  int xdist;
  int ydist;
  Coordinates playerPos;
};
