#include "services/graphics/DrawInterface.h"

namespace {
// One counter for drawables of every class; numbers are never reused.
int nextDrawableId = 1;
}  // namespace

DrawInterface::DrawInterface() : id(nextDrawableId++) {}

// A copy is a new drawable: it takes its own number and is not registered.
DrawInterface::DrawInterface(const DrawInterface&) : id(nextDrawableId++) {}

DrawInterface& DrawInterface::operator=(const DrawInterface&) { return *this; }
