#include "core/FrameClock.h"

#include "platform/System.h"

namespace {
double nowSeconds() { return static_cast<double>(platform::system().millis()) / 1000.0; }
}  // namespace

void markFrameStart() { currentTime = nowSeconds(); }

void measureFrameTime() { frameTime = nowSeconds() - currentTime; }

void advanceUpdateStep() {
  // Wraps instead of overflowing after years of play.
  updateStepCount = static_cast<std::int32_t>(static_cast<std::uint32_t>(updateStepCount) + 1u);
}
