// The field HUD. For now only its slide counter, which the letterbox bars
// move; the gauges come with the HUD.
#pragma once

#include "graphics/Drawed.h"
#include "core/Singleton.h"

class PGauge : public Drawed<PGauge>, public Singleton<PGauge> {
 public:
  static constexpr int kMaxSlide = 19;

  void draw() override {}
  double getDepth() const override { return 1.0; }
  int getLayer() const override { return 0; }
  bool isScreenSpace() const override { return true; }

  // Grows while the letterbox bars grow; the HUD slides away with it.
  int slideCounter = 0;

 private:
  friend class Singleton<PGauge>;
  PGauge() = default;
};
