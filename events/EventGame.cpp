#include "events/EventGame.h"

namespace {
EventGame* installed = nullptr;

// Never destroyed: destructors running at exit may still ask.
EventGame& noGame() {
  static EventGame* const answers = new EventGame;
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
