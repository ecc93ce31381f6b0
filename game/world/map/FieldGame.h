// What the world (the map, its characters, skills, AIs and balloons) asks of
// the game that runs it, which sits above it: the game state, the menu, the
// play in progress, the live map and its replacement by a newly built one,
// the pending map change,
// the main event, the balloons and black screen a map build clears, the
// game-wide events every map steps, slow motion and the HUD. The events and
// screens above the world ask the same (the events more: game/events/EventGame.h).
//
// The game installs its answers (game/Hooks.cpp); until then every question
// answers as a game that has not started (no play has begun: asking for it
// throws PlayInProgress::NoPlay) and every request does nothing.
// Objects on a map never ask for the live map here: they reach their own hub
// through the reference it gave them (Mover::getHub, MapObject::getHub).
#pragma once

#include <memory>

class EventBase;
class GameSpeedChanger;
class HudFeed;
class MapMediator;
class Play;
class PlayInProgress;
struct MapEntryInfo;

class FieldGame {
 public:
  // Kinds of the game states. TITLEMENU is a name only: no state is behind it.
  enum StateKind : int { FIELD = 0, EVENT_MAIN = 1, EVENT_SUB = 2, TITLEMENU = 3, STARTUP = 4 };

  FieldGame() = default;
  FieldGame(const FieldGame&) = default;
  FieldGame& operator=(const FieldGame&) = default;
  // An installed game stops answering only once it is wholly gone.
  virtual ~FieldGame();

  virtual int getStateKind() const { return STARTUP; }
  bool inField() const { return getStateKind() == FIELD; }
  // One of the two event states.
  bool inEventState() const { return getStateKind() == EVENT_MAIN || getStateKind() == EVENT_SUB; }
  // The current state's answers about the game menu.
  virtual bool isMenuOpen() const { return false; }
  virtual bool isMenuClosed() const { return false; }
  // The player asks to hurry the running event (the skip key, or a confirm).
  virtual bool isFastForward() const { return false; }
  // Whether the heroine's sword is drawn in the event states.
  virtual bool isSwordShown() const { return true; }

  // The seat of the play in progress (game/models/PlayInProgress): the
  // inventory, the equipment and the learned skills of this journey, which
  // a new game or a load replaces whole. The world asks play() at each use;
  // the menu's pages take the seat once, when they are made.
  virtual PlayInProgress& plays() = 0;
  // The play in progress; throws PlayInProgress::NoPlay before a game has
  // begun.
  Play& play();

  // The live map; null while there is none.
  virtual std::shared_ptr<MapMediator> getMapMediator() const { return nullptr; }
  // A newly built map becomes the live one, taking over the old one's
  // companions and heroine.
  virtual void newMapMediator(std::shared_ptr<MapMediator> /*hub*/) {}
  // What a map build clears first.
  virtual void removeBlackScreen() {}
  virtual void clearSystemBalloons() {}
  // Replaces the pending map change.
  virtual void requestMapChange(const MapEntryInfo& /*entry*/) {}
  // A state transition (refused outside the game's table).
  virtual void changeState(int /*kind*/) {}
  // The event the event states step.
  virtual void setMainEvent(std::weak_ptr<EventBase> /*event*/) {}
  // One step of the game-wide events' owner, which every map steps.
  virtual void updateUtilityEventOwner() {}

  // Slow motion: the newest request's divisor counts; the end of any
  // skill's run ends them all.
  virtual void addSpeedChanger(std::weak_ptr<GameSpeedChanger> /*changer*/) {}
  virtual void clearSpeedChangers() {}

  // The HUD the heroine and the map build push values into; null without one.
  virtual HudFeed* getHud() { return nullptr; }

  // The window mode the configuration page switches.
  virtual void setWindowMode(bool /*windowed*/) {}
  virtual bool isWindowed() const { return true; }

  // The installed game (a game that has not started before one is).
  static FieldGame& current();
  // nullptr restores the answers of no game.
  static void install(FieldGame* game);
};
