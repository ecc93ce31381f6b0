// What the events ask of the game above them besides what the world asks
// (game/world/map/FieldGame.h): the balloons kept by id for scripts, the black screen,
// the sword and skipping switches of scenes. The game installs its answers
// (game/Hooks.cpp) for both at once; until then the balloons are none and
// every request does nothing.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "game/world/map/FieldGame.h"

class Balloon;
class SelectBalloon;
class SystemBalloon;

class EventGame : public FieldGame {
 public:
  EventGame() = default;
  EventGame(const EventGame&) = default;
  EventGame& operator=(const EventGame&) = default;
  ~EventGame() override;

  // Balloons open at once under different ids, of each kind: past it a new
  // id opens nothing (one console line), so its command finishes at once.
  static constexpr std::size_t kMostBalloons = 64;
  // Choices of one choice balloon (each is laid out and drawn at every
  // step).
  static constexpr std::size_t kMostChoices = 32;

  // A new balloon for an id not held yet, else the held one gets the text;
  // the layer is replaced only by one of 0 or more.
  virtual void showSystemBalloon(int /*id*/, int /*x*/, int /*y*/, int /*speed*/, int /*layer*/,
                                 const std::wstring& /*text*/, bool /*waitForKey*/) {}
  // The balloon held under the id; null when none is.
  virtual std::shared_ptr<SystemBalloon> getSystemBalloon(int /*id*/) const { return nullptr; }
  // 1 when no balloon has the id or it has closed (and is dropped); else 0.
  virtual int closeSystemBalloon(int /*id*/) { return 1; }
  virtual void openSelectBalloon(int /*id*/, const std::map<int, std::wstring>& /*choices*/) {}
  virtual std::shared_ptr<SelectBalloon> getSelectBalloon(int /*id*/) const { return nullptr; }
  virtual int closeSelectBalloon(int /*id*/) { return 1; }
  // Drops the system or select balloon at once, without its closing, when
  // the game still holds it under some id (what a failed body left open).
  virtual void dropBalloon(const Balloon& /*balloon*/) {}

  // The full-screen box in the colour of the screen clear.
  virtual void setBlackScreen(int /*alpha*/, int /*layer*/) {}
  // While false in an event state, the heroine's sword is not drawn.
  virtual void setSwordShown(bool /*shown*/) {}
  // Whether the skip key hurries the events.
  virtual void setSkipEnabled(bool /*enabled*/) {}

  // The event's body failed: when it is the event an event state runs, the
  // game goes back to the field rather than wait for it for good, and the
  // scene's black screen goes with it.
  virtual void endScene(const EventBase& /*event*/) {}

  // A play starts from a save slot (SaveDataManager::playData): a new play
  // replaces the one in progress whole and takes the slot's.
  virtual void playData(int /*slot*/, bool /*keepScene*/) {}

  static EventGame& current();
  // Installs the game for the world's questions as well; nullptr restores
  // the answers of no game.
  static void install(EventGame* game);
};
