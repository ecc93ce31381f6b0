// Something on the map that pictures, effects and sounds can be tied to: it
// has a place, a facing, a serial number and a footstep. Bodies on the map
// (movers) are anchors; the drawing and sound code knows them only as this.
#pragma once

#include <string>

#include "core/Coordinates.h"

class Anchor {
 public:
  virtual ~Anchor() = default;
  virtual Coordinates getPos() const = 0;
  virtual bool isDrawnLeft() const = 0;
  // The serial number its owned sounds are filed under (never 0).
  virtual int anchorSerial() const = 0;
  // The sound its footstep makes where it stands; empty when it makes none
  // (in the air, or deep in water).
  virtual std::string footstepSE() const = 0;
};
