#include "game/world/map/FieldGame.h"

#include "game/models/PlayInProgress.h"

namespace {
FieldGame* installed = nullptr;

// A game that has not started: no play ever begins in its seat.
class NoFieldGame final : public FieldGame {
 public:
  PlayInProgress& plays() override { return none; }

 private:
  PlayInProgress none;
};

// Never destroyed: destructors running at exit may still ask.
FieldGame& noGame() {
  static FieldGame* const answers = new NoFieldGame;
  return *answers;
}
}  // namespace

FieldGame::~FieldGame() {
  if (installed == this) installed = nullptr;
}

FieldGame& FieldGame::current() { return installed ? *installed : noGame(); }

void FieldGame::install(FieldGame* game) { installed = game; }

Play& FieldGame::play() { return plays().play(); }
