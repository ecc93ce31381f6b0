#include "core/Lifecycle.h"

namespace {
const Lifecycle* installed = nullptr;

// Never destroyed: destructors running at exit may still ask.
const Lifecycle& noGame() {
  static const Lifecycle* const answers = new Lifecycle;
  return *answers;
}
}  // namespace

Lifecycle::~Lifecycle() {
  if (installed == this) installed = nullptr;
}

const Lifecycle& Lifecycle::current() { return installed ? *installed : noGame(); }

void Lifecycle::install(const Lifecycle* game) { installed = game; }
