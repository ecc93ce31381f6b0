// A rectangular body of liquid: a stretched body picture under a row of wave
// tiles. It tells the hub whether a mover is in it and how deep.
#pragma once

#include <memory>

#include "game/world/map/MapObject.h"
#include "services/graphics/Drawed.h"

class HandleImage;
class Mover;
class WaterData;

class Water : public MapObject, public Drawed<Water> {
 public:
  explicit Water(const WaterData& record);
  ~Water() override;

  // True when the mover's feet are in the area (edges included); then the
  // mover's water link and submerged rate are set, and "dive" sounds when
  // the rate crosses one half.
  bool testMover(Mover& mover);
  double getViscosity() const { return viscosity; }

  int getTriggerLeft() const override { return x; }
  int getTriggerRight() const override { return getTriggerLeft() + width; }
  int getTriggerBottom() const override { return y; }
  int getTriggerTop() const override { return getTriggerBottom() + height; }

  void draw() override;
  void update() override {}
  double getDepth() const override { return 1.0; }
  int getLayer() const override { return 1999; }
  bool isScreenSpace() const override { return false; }

  // The x offsets (from the left edge on screen) of the wave tiles over a
  // water drawn from ax to bx at a zoom.
  static std::vector<int> waveTileOffsets(float ax, float bx, double zoom);

  int height;
  int width;
  double viscosity;
  int waterType;
  std::unique_ptr<HandleImage> body;
  std::unique_ptr<HandleImage> wave;
};
