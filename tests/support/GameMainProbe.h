// What tests set and read of the global game that it keeps to itself: they
// put it into a state, a live hub or a pending change without going through
// the game's own steps, and look at what it holds.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <optional>

#include "game/GameMain.h"

struct GameMainProbe {
  static std::uint32_t& frameCount() { return gameMain.frameCount; }
  static std::int32_t& framesSinceMapLoad() { return gameMain.framesSinceMapLoad; }
  static bool& quitting() { return gameMain.quitting; }
  static std::shared_ptr<GameState>& state() { return gameMain.state; }
  static bool& windowed() { return gameMain.windowed; }
  static std::int32_t& stateKind() { return gameMain.stateKind; }
  static std::shared_ptr<MapMediator>& mapMediator() { return gameMain.mapMediator; }
  static std::shared_ptr<GameMain::BlackScr>& blackScr() { return gameMain.blackScr; }
  static std::weak_ptr<EventBase>& mainEvent() { return gameMain.mainEvent; }
  static std::shared_ptr<EventOwner>& utilityEventOwner() { return gameMain.utilityEventOwner; }
  static std::map<int, std::shared_ptr<SystemBalloon>>& systemBalloons() { return gameMain.systemBalloons; }
  static std::map<int, std::shared_ptr<SelectBalloon>>& selectBalloons() { return gameMain.selectBalloons; }
  static std::optional<MapEntryInfo>& mapEntry() { return gameMain.mapEntry; }
  static bool& showSword() { return gameMain.showSword; }
  static std::list<std::weak_ptr<GameSpeedChanger>>& speedChangers() { return gameMain.speedChangers; }
  static bool& skipEnabled() { return gameMain.skipEnabled; }
  static std::shared_ptr<GameMain::GameMainImage>& image() { return gameMain.image; }
};
