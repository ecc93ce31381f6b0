#include "map/FieldGame.h"

namespace {
FieldGame* installed = nullptr;

// Never destroyed: destructors running at exit may still ask.
FieldGame& noGame() {
  static FieldGame* const answers = new FieldGame;
  return *answers;
}
}  // namespace

FieldGame::~FieldGame() {
  if (installed == this) installed = nullptr;
}

FieldGame& FieldGame::current() { return installed ? *installed : noGame(); }

void FieldGame::install(FieldGame* game) { installed = game; }
