// Arranging the global game for a test without the game's own steps: the
// state it counts as being in, the state object the loop steps, the live
// hub, the frames since a map load, and a game that goes on after a test
// ended it. Assertions, and every other arrangement, go through the game's
// public queries and verbs.
#pragma once

#include <cstdint>
#include <memory>

#include "game/GameMain.h"

struct GameMainProbe {
  // The game counts as in the state of that kind (FieldGame's kinds); no
  // state is left or entered.
  static void countAsIn(std::int32_t kind) { gameMain.stateKind = kind; }
  // The loop steps `state`, whatever kind the game counts as in.
  static void runState(std::shared_ptr<GameState> state) { gameMain.state = std::move(state); }
  // The live hub, replaced without carrying anything over (null: none).
  static void useHub(std::shared_ptr<MapMediator> hub) { gameMain.mapMediator = std::move(hub); }
  // The last map was loaded this many frames ago.
  static void loadedMapFramesAgo(std::int32_t frames) { gameMain.framesSinceMapLoad = frames; }
  // The game goes on after a test ended it (GameMain::quit).
  static void goOn() { gameMain.quitting = false; }
};
