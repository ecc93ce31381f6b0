#include "game/events/EventGame.h"

#include "game/models/PlayInProgress.h"

namespace {
EventGame* installed = nullptr;

// A game that has not started: no play ever begins in its seat.
class NoEventGame final : public EventGame {
 public:
  PlayInProgress& plays() override { return none; }

 private:
  PlayInProgress none;
};

// Never destroyed: destructors running at exit may still ask.
EventGame& noGame() {
  static EventGame* const answers = new NoEventGame;
  return *answers;
}
}  // namespace

EventGame::~EventGame() {
  if (installed == this) installed = nullptr;
}

EventGame& EventGame::current() { return installed ? *installed : noGame(); }

void EventGame::install(EventGame* game) {
  installed = game;
  FieldGame::install(game);
}
