// The single game object: the main loop, the game states, the play in
// progress, the live map hub and what the whole game shares (black screen,
// main event, balloon registries, pending map entry, slow-motion requests,
// event switches). The sub-layers below reach it only through what it
// answers as EventGame (and FieldGame, its base), installed in
// game/Hooks.cpp.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Bound.h"
#include "core/Lifecycle.h"
#include "data/MapEntryInfo.h"
#include "game/events/EventGame.h"
#include "services/graphics/Drawed.h"
#include "services/graphics/Text.h"
#include "game/models/PlayInProgress.h"

class EventBase;
class EventOwner;
class GameSpeedChanger;
class GameState;
class GameStateEventMain;
class GameStateEventSub;
class GameStateField;
class GameStateStartup;
class Image;
class MapMediator;
class SelectBalloon;
class SolidDataFacade;
class SystemBalloon;

class GameMain : public Lifecycle, public EventGame {
 public:
  // The global game answers the lower layers' lifecycle questions (see
  // GameMain.cpp) until it is destroyed.

  // The face of the game's own font, the default of every text.
  static constexpr const char* kDefaultFontFace = kGameFontFace;
  // The kinds of the game states (FIELD, EVENT_MAIN, ...) are FieldGame's.

  // A full-screen box in the colour of the screen clear.
  class BlackScr : public Drawed<BlackScr> {
   public:
    void draw() override;
    double getDepth() const override { return 1.0; }
    int getLayer() const override { return layer; }
    bool isScreenSpace() const override { return true; }

    int alpha = 255;
    int layer = 10000;
  };

  // The loop's own overlay: the fast-forward mark and the fade-in after a
  // map change.
  class GameMainImage : public Drawed<GameMainImage> {
   public:
    void draw() override;
    void update() override;
    double getDepth() const override { return 1.0; }
    int getLayer() const override { return 1000000; }
    bool isScreenSpace() const override { return true; }

    // The fast-forward mark's record lives in the facade's tables: they stay
    // while the mark does (declared first, so they go after it).
    std::shared_ptr<SolidDataFacade> tables;
    // The fast-forward mark in the lower-right corner; empty when the data
    // has no record for it.
    std::shared_ptr<Image> skipIcon;

   private:
    bool skipIconFetched = false;
    std::optional<int> darkenFrames;
  };

  // A pending map change.
  using MapEntryInfo = ::MapEntryInfo;

  // Where automated runs look in on the loop. Frame n counts from 0.
  struct LoopHooks {
    // Before the window messages that precede frame n are processed.
    std::function<void(long n)> beforeMessages;
    // After frame n is drawn, before it is presented.
    std::function<void(long n)> afterDraw;
    // Stop after this many frames; negative runs until the game ends.
    long maxFrames = -1;
  };

  // init, then one loop iteration per displayed frame until quitting or the
  // window is gone. Returns the last message-processing result.
  int run() { return run(LoopHooks()); }
  int run(const LoopHooks& hooks);
  void init();
  // Connects the images, the text, the damage numbers, the message log and
  // the save data's scene steps to the loop and the sound control; the seams
  // first.
  static void installHooks();
  // The seams through which the sub-layers below reach the global game: its
  // answers as EventGame, the makers of the events and screens that sit
  // above the world, and the models' hooks to the live heroine.
  static void installSeams();
  // One update step.
  void updateOnce();
  // The update of one displayed frame (slow motion included).
  void update();
  void drawFrame();

  // The seat of the play in progress (play(): the play; none before the
  // first playData). The game hands it to the events, the shop and the item
  // presenter it builds.
  PlayInProgress& plays() override { return plays_; }
  // Starts a play from a save slot: a new play replaces the one in progress
  // whole (the pages hear of it), then the save fills it from the slot and
  // builds the scene (SaveDataManager::playData).
  void playData(int slot, bool keepScene) override;

  std::shared_ptr<MapMediator> getMapMediator() const override { return mapMediator; }
  // The program is shutting down: handle releases and screen clean-ups skip their work.
  bool isQuitting() const override { return quitting; }
  bool isInCutscene() const override { return stateKind == EVENT_MAIN || stateKind == EVENT_SUB; }
  bool isInPlay() const override { return stateKind == FIELD || isInCutscene(); }
  // Replaces the live hub, carrying over the old hub's companions and player.
  void newMapMediator(std::shared_ptr<MapMediator> hub) override;

  int getStateKind() const override { return stateKind; }
  // The current state's answers.
  bool isMenuOpen() const override;
  bool isMenuClosed() const override;
  bool isSwordShown() const override { return showSword; }
  void setSwordShown(bool shown) override { showSword = shown; }
  void setSkipEnabled(bool enabled) override { skipEnabled = enabled; }
  // The field state's HUD (the field state is made on first use).
  HudFeed* getHud() override;

  // Ctrl held in an event state while skipping is allowed.
  bool skipKeyHeld() const;
  // skipKeyHeld, or else the current state asks to hurry the event.
  bool isFastForward() const override;

  void addSpeedChanger(std::weak_ptr<GameSpeedChanger> changer) override;
  // The end of any skill's run ends all slow motion.
  void clearSpeedChangers() override { speedChangers.clear(); }
  std::size_t speedChangerCount() const { return speedChangers.size(); }
  // The newest request's divisor; 1 without one (expired ones are kept).
  int getSpeedDivisor() const;

  void setBlackScreen(int alpha, int layer) override;
  void removeBlackScreen() override;

  void setMainEvent(std::weak_ptr<EventBase> event) override;
  void endScene(const EventBase& event) override;
  void updateMainEvent();
  // One step of the owner of the game-wide events (every map steps it).
  void updateUtilityEventOwner() override;
  // A new owner of the game-wide events replaces the old one (a new game or
  // a load).
  void createUtilityEventOwner();

  // A new balloon for an id not held yet, else the held one gets the text;
  // the layer is replaced only by one of 0 or more.
  void showSystemBalloon(int id, int x, int y, int speed, int layer, const std::wstring& text,
                         bool waitForKey) override;
  std::shared_ptr<SystemBalloon> getSystemBalloon(int id) const override;
  // 1 when no balloon has the id or it has closed (and is dropped); else 0.
  int closeSystemBalloon(int id) override;
  void clearSystemBalloons() override;
  void openSelectBalloon(int id, const std::map<int, std::wstring>& choices) override;
  int closeSelectBalloon(int id) override;
  std::shared_ptr<SelectBalloon> getSelectBalloon(int id) const override;
  void dropBalloon(const Balloon& balloon) override;

  // The state machine and the pending map entry.
  void changeState(int kind) override;
  // Replaces the pending entry; applied at the end of the next field or
  // event step.
  void requestMapChange(const MapEntryInfo& entry) override;
  void applyMapChange();
  void setWindowMode(bool windowed_) override;
  bool isWindowed() const override { return windowed; }

  // The name of a state kind, as the refusal message writes it.
  static const char* stateName(int kind);

  // The game states, one of each, made on first use and kept while the game
  // lives (the start-up state's countdown and the field's menu with them).
  std::shared_ptr<GameStateField> getFieldState();
  std::shared_ptr<GameStateEventMain> getEventMainState();
  std::shared_ptr<GameStateEventSub> getEventSubState();
  std::shared_ptr<GameStateStartup> getStartupState();
  // Lets go of every state it made (the program is ending).
  void releaseStates();
  // The state of a kind; null for TITLEMENU and unknown kinds.
  std::shared_ptr<GameState> stateOf(int kind);

  // Frames shown since the loop started.
  std::uint32_t getFrameCount() const { return frameCount; }
  // What the loop holds, as the views and the tests see it: the current
  // state, the frames since the last map load, whether events may be
  // skipped, the event in front, the black screen and the loop's overlay
  // (null while there is none), the balloons open, and the map change
  // waiting for the end of the step.
  std::shared_ptr<GameState> getState() const { return state; }
  std::int32_t getFramesSinceMapLoad() const { return framesSinceMapLoad; }
  bool isSkipEnabled() const { return skipEnabled; }
  std::shared_ptr<EventBase> getMainEvent() const { return mainEvent.lock(); }
  const std::shared_ptr<BlackScr>& getBlackScreen() const { return blackScr; }
  const std::shared_ptr<GameMainImage>& getOverlay() const { return image; }
  std::size_t systemBalloonCount() const { return systemBalloons.size(); }
  std::size_t selectBalloonCount() const { return selectBalloons.size(); }
  const std::optional<MapEntryInfo>& getPendingMapEntry() const { return mapEntry; }
  // Ends the loop; handle releases skip their work from then on.
  void quit() { quitting = true; }

 private:
  friend void tearDownGame();
  friend int startGame(const LoopHooks& hooks, bool windowed);
  // Tests set and read what the game keeps to itself (tests/support).
  friend struct GameMainProbe;

  // One frame's worth of update steps (fast-forward or update()).
  void stepFrame();

  std::uint32_t frameCount = 0;
  std::int32_t framesSinceMapLoad = 0;
  // Ends the loop; handle releases skip their work once it is set.
  bool quitting = false;
  std::shared_ptr<GameState> state;
  bool windowed = true;
  std::int32_t stateKind = STARTUP;
  PlayInProgress plays_;
  std::shared_ptr<MapMediator> mapMediator;
  std::shared_ptr<BlackScr> blackScr;
  std::weak_ptr<EventBase> mainEvent;
  // Steps the game-wide events on every map.
  std::shared_ptr<EventOwner> utilityEventOwner;
  std::map<int, std::shared_ptr<SystemBalloon>> systemBalloons;
  std::map<int, std::shared_ptr<SelectBalloon>> selectBalloons;
  Bound systemBalloonBound{kMostBalloons, "balloons: " + std::to_string(kMostBalloons) +
                                              " system balloons are open; new ones are not opened"};
  Bound selectBalloonBound{kMostBalloons, "balloons: " + std::to_string(kMostBalloons) +
                                              " choice balloons are open; new ones are not opened"};
  std::optional<MapEntryInfo> mapEntry;
  // While false in an event state, the player's sword is not drawn.
  bool showSword = true;
  // Newest at the back; at most kMostSpeedChangers (a skill's requests
  // every frame, or skills taking turns, push out the oldest).
  static constexpr std::size_t kMostSpeedChangers = 64;
  std::list<std::weak_ptr<GameSpeedChanger>> speedChangers;
  Bound speedChangerBound{kMostSpeedChangers, "slow motion: " + std::to_string(kMostSpeedChangers) +
                                                  " requests are held; the oldest gives way"};
  bool skipEnabled = true;
  std::shared_ptr<GameMainImage> image;

  std::optional<int> skipSpeed;

  std::shared_ptr<GameStateField> fieldState;
  std::shared_ptr<GameStateEventMain> eventMainState;
  std::shared_ptr<GameStateEventSub> eventSubState;
  std::shared_ptr<GameStateStartup> startupState;
};

extern GameMain& gameMain;

// Releases the whole game while the platform is still installed, before
// main returns: the loop's objects, the states, menus and gauges, then the
// services they draw and sound through, the data last. Left to static
// destruction, a destructor could reach a service already destroyed (the
// title menu hides its items through the drawer). The loop's counters stay
// for the caller to report.
void tearDownGame();

// Start-up of the game on an installed platform: window (in full screen
// unless `windowed`; the configuration page switches it), font, archives,
// screen clear colour, then the loop. Returns the process exit code: -1
// when the platform cannot start, else 0.
int startGame(const GameMain::LoopHooks& hooks = {}, bool windowed = true);
