#include "core/Lifecycle.h"

namespace {
const Lifecycle kNoGame;
const Lifecycle* installed = nullptr;
}  // namespace

const Lifecycle& Lifecycle::current() { return installed ? *installed : kNoGame; }

void Lifecycle::install(const Lifecycle* game) { installed = game; }
