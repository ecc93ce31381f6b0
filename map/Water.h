// A rectangular body of liquid. For now the area and its coefficient, and the
// test that links a mover to it with its submerged rate; the pictures, the
// waves and the "dive" sound come with the maps.
#pragma once

#include <memory>

#include "map/MapObject.h"

class Mover;

class Water : public MapObject, public std::enable_shared_from_this<Water> {
 public:
  explicit Water(const WaterData& r)
      : MapObject(r), height(r.height), width(r.width), viscosity(r.viscosity), waterType(r.waterType) {}

  int getTriggerLeft() const override { return x; }
  int getTriggerRight() const override { return getTriggerLeft() + width; }
  int getTriggerBottom() const override { return y; }
  int getTriggerTop() const override { return getTriggerBottom() + height; }

  // Links the mover to this water and sets how deep it is, when its feet
  // are inside the area (edges included).
  virtual bool testMover(Mover& mover);
  double getViscosity() const { return viscosity; }

  int height;
  int width;
  double viscosity;
  int waterType;
};
