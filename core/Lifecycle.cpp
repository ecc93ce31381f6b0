#include "core/Lifecycle.h"

namespace {
// Never destroyed: objects that die during the program's exit still ask.
const Lifecycle& noGame() {
  static const Lifecycle* const answer = new Lifecycle;
  return *answer;
}
const Lifecycle* installed = nullptr;
}  // namespace

const Lifecycle& Lifecycle::current() { return installed ? *installed : noGame(); }

void Lifecycle::install(const Lifecycle* game) { installed = game; }
