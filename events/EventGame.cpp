#include "events/EventGame.h"

#include "models/Play.h"

namespace {
EventGame* installed = nullptr;

// A game that has not started: a play of its own that nobody started.
class NoEventGame final : public EventGame {
 public:
  Play& play() override { return none; }

 private:
  Play none;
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
