// The seat of the play in progress: the game keeps one (game/GameMain) for
// the program, and the play in it is replaced whole by each new game or
// load. What is built for a play is handed the seat, never the play: the
// events, the shop, the item presenter (by the game that builds them) and
// the menu's pages (the views, through the world's seam when they are
// made). The world asks its seam (game/world/map/FieldGame.h) when it needs the play.
//
// The seat is what makes "no reference past a call that may run a script"
// hold by construction: a script's load replaces the play at once (the
// script reads the new one on its next line), so no object keeps a Play;
// each holds the seat, which outlives every play, and asks it at each use.
// The views that keep something of the play they showed hear "a play
// began" and drop it.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

class Play;

class PlayInProgress {
 public:
  // What asks for the play before a game has begun: the title shows no
  // play, so whoever asks then is at fault.
  class NoPlay : public std::logic_error {
   public:
    explicit NoPlay(const char* why = "no play has begun: a new game or a load starts one")
        : std::logic_error(why) {}
  };

  // "A play began" for one listener, for as long as it is held; a seat
  // that is gone tells nobody and lets its subscriptions go quietly.
  class Subscription {
   public:
    Subscription() = default;
    Subscription(Subscription&&) noexcept = default;
    Subscription& operator=(Subscription&& other) noexcept;
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription();

   private:
    friend class PlayInProgress;
    struct Listeners;
    Subscription(std::weak_ptr<Listeners> listeners, std::size_t id)
        : listeners_(std::move(listeners)), id_(id) {}
    void cancel();

    std::weak_ptr<Listeners> listeners_;
    std::size_t id_ = 0;
  };

  PlayInProgress();
  ~PlayInProgress();
  // Moved with its game (tests put a fresh game in place): the listeners
  // go with the play they were told of.
  PlayInProgress(PlayInProgress&&) noexcept;
  PlayInProgress& operator=(PlayInProgress&&) noexcept;

  bool hasBegun() const { return play_ != nullptr; }
  // The play in progress. Throws NoPlay before the first begin.
  Play& play() const;

  // A new play replaces the one in progress whole. The old one is gone
  // before anyone hears of the new one, and every listener hears once,
  // before the game fills it from the save. Returns the new play.
  Play& begin();
  // No play any more (the program ends: its items hold pictures).
  void end();

  // Calls `listener` with each new play from now on, while the returned
  // subscription is held.
  [[nodiscard]] Subscription onBegin(std::function<void(Play&)> listener);

 private:
  std::unique_ptr<Play> play_;
  std::shared_ptr<Subscription::Listeners> listeners_;
};
