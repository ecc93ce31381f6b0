// The root of everything placed on a map: it says what kind of thing it is
// and where it is.
#pragma once

#include "core/Coordinates.h"

class Thing {
 public:
  // Kinds answered by getThingType.
  enum { GROUND = 0, GROUND_LINE = 1, MOVER = 2, MAP_OBJECT = 3 };

  virtual ~Thing() = default;
  virtual int getThingType() const = 0;
  virtual Coordinates getPos() const = 0;
};
