// Arranging an image's frames and animation clock by hand, for tests that
// start it in the middle of its animation.
#pragma once

#include "services/graphics/Image.h"

struct ImageTestAccess {
  static auto& frames(Image& i) { return i.frames; }
  static auto& current(Image& i) { return i.current; }
  static auto& lastChange(Image& i) { return i.lastChange; }
  static auto& finished(Image& i) { return i.finished; }
};
