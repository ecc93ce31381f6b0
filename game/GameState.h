// The game states: the field, the two event states and the start-up (title)
// state. GameMain holds one of each and steps the current one once per update
// step.
#pragma once

#include <memory>

#include "services/graphics/Drawed.h"

class GameMenu;
class HandleImage;
class HomeMenu;
class PGauge;

class GameState {
 public:
  virtual ~GameState() = default;

  virtual void update() = 0;
  virtual void enter() = 0;
  virtual void leave() = 0;
  // The player asks to hurry the running event.
  virtual bool wantsFastForward() { return false; }
  virtual bool isMenuClosed() { return false; }
  virtual bool isMenuOpen() { return false; }

  // The next update runs enter first: set at construction and by leave.
  bool enterPending = true;
};

// The field holds the game menu and the HUD.
class GameStateField : public GameState {
 public:
  GameStateField();

  void update() override;
  void enter() override;
  void leave() override;
  bool isMenuClosed() override;
  bool isMenuOpen() override;

  // The field step: HUD, hub, pending map entry, camera, menu check.
  void fieldStep();
  // Opens the game menu when asked and allowed; true when it did.
  bool checkMenu();

  std::shared_ptr<GameMenu> menu;
  std::shared_ptr<PGauge> hud;
  // The field has seen the menu open and not yet handled its closing.
  bool menuShown = false;
  // The screenshot behind the open menu.
  std::shared_ptr<HandleImage> background;
};

// Common step of the two event states.
class GameStateEvent : public GameState {
 public:
  void update() override;
  bool wantsFastForward() override;

 private:
  // The field's menu may still be open when an event starts: shut it.
  void forceMenuShut();
};

class GameStateEventMain : public GameStateEvent {
 public:
  // The letterbox bars. Drawn in the world pass, in screen pixels; they
  // step only on frames that draw.
  class Obi : public Drawed<Obi> {
   public:
    static constexpr int kHeight = 20;

    void draw() override;
    double getDepth() const override { return 1.0; }
    int getLayer() const override { return 99999; }
    bool isScreenSpace() const override { return false; }

    int growStep = 0;
    int shrinkStep = 0;
  };

  GameStateEventMain();

  void enter() override;
  void leave() override;

  std::shared_ptr<Obi> obi;
};

class GameStateEventSub : public GameStateEvent {
 public:
  void enter() override;
  void leave() override;
};

// The start-up state holds the title. Made, it drops the live hub.
class GameStateStartup : public GameState {
 public:
  GameStateStartup();

  void update() override;
  void enter() override {}
  void leave() override;

  std::shared_ptr<HomeMenu> title;
  bool loaded = false;
  // Steps since the player pressed start; 0 = not yet, 6 = a game began.
  // A return to the start-up state after that shows the title again.
  int startCountdown = 0;
};
