#include "core/Lifecycle.h"

namespace {
const Lifecycle* installed = nullptr;

// Never destroyed: destructors running at exit may still ask.
const Lifecycle& noGame() {
  static const Lifecycle* const answers = new Lifecycle;
  return *answers;
}

// Set once the installed game itself is gone, which happens only as the
// process ends.
bool gone = false;
}  // namespace

Lifecycle::~Lifecycle() {
  if (installed == this) {
    installed = nullptr;
    gone = true;
  }
}

bool Lifecycle::gameGone() { return gone; }

const Lifecycle& Lifecycle::current() { return installed ? *installed : noGame(); }

void Lifecycle::install(const Lifecycle* game) {
  installed = game;
  gone = false;
}
