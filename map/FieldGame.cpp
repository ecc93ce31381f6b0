#include "map/FieldGame.h"

#include "models/Play.h"

namespace {
FieldGame* installed = nullptr;

// A game that has not started: a play of its own that nobody started.
class NoFieldGame final : public FieldGame {
 public:
  Play& play() override { return none; }

 private:
  Play none;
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
