#include "core/Lifecycle.h"

namespace {
const Lifecycle* installed = nullptr;

// Never destroyed: destructors running at exit may still ask.
const Lifecycle& noGame() {
  static const Lifecycle* const answers = new Lifecycle;
  return *answers;
}

// What answers once the installed game itself is gone: that only happens as
// the process ends, and the objects destroyed after it (singletons holding
// pictures of tables that may already be freed) must hear that the game is
// quitting, not that there never was one.
class Ended : public Lifecycle {
 public:
  bool isQuitting() const override { return true; }
};

const Lifecycle& ended() {
  static const Lifecycle* const answers = new Ended;
  return *answers;
}
}  // namespace

Lifecycle::~Lifecycle() {
  if (installed == this) installed = &ended();
}

const Lifecycle& Lifecycle::current() { return installed ? *installed : noGame(); }

void Lifecycle::install(const Lifecycle* game) { installed = game; }
