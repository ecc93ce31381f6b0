// The single game object: the main loop and what the whole game shares.
// For now it holds the live map hub.
#pragma once

#include <memory>

class MapMediator;

class GameMain {
 public:
  // The live map hub; empty before the first map exists.
  std::shared_ptr<MapMediator> getMapMediator() const { return mapMediator; }

  std::shared_ptr<MapMediator> mapMediator;
};

extern GameMain gameMain;
