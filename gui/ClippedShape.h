// What the procedural shapes of the menu's frame and pages share: each is the
// draw object of one DxImage, which sets its fields; a draw sets the draw
// area to the shape's clip rectangle first and leaves blending off and the
// whole screen as the draw area.
#pragma once

#include <cstdint>

#include "services/graphics/DxImage.h"

namespace platform {
class Graphics;
}

class ClippedShape : public DxImage::DxDrawObj {
 public:
  // The clip rectangle starts as the whole screen.
  explicit ClippedShape(DxImage* owner);

  // The draw area while drawing, inclusive corners.
  std::int32_t clipLeft = 0;
  std::int32_t clipTop = 0;
  std::int32_t clipRight;
  std::int32_t clipBottom;

 protected:
  // The graphics with the clip rectangle as the draw area.
  platform::Graphics& beginClipped() const;
  // Blending off and the whole screen as the draw area.
  static void finish(platform::Graphics& g);
  // The owner's blend parameter times a factor, as the fills use it.
  static int scaledParam(int param, double factor);
};

// A shape filled and/or outlined.
class OutlinedShape : public ClippedShape {
 public:
  using ClippedShape::ClippedShape;

  std::int32_t lineColour = -1;
  std::int32_t fillColour = -1;
  // The fill's opacity as a part of the owner's.
  double fillAlpha = 1.0;
  // The outline's thickness; 0 draws no outline.
  std::int32_t lineWidth = 0;
  bool filled = false;
};
