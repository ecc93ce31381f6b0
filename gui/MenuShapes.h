// Procedural shapes shared by the game menu's frame and pages: a filled
// and/or outlined circle or circle sector, and a framed picture box with an
// optional grid, edge fades, a darkening veil and two pictures. Each is the
// draw object of one DxImage (usually a GUIDxImage item), which sets the
// fields; the shape takes its position, blend mode and blend parameter (the
// opacity) from that owner, and draws inside its clip rectangle
// (gui/ClippedShape.h).
#pragma once

#include <cstdint>

#include "gui/ClippedShape.h"

// A circle or sector centred on the owner; its outline lies inward from the
// radius.
class DrawObj_GUICircle : public OutlinedShape {
 public:
  explicit DrawObj_GUICircle(DxImage* owner);
  // 1 when drawn, -1 when there was nothing to draw.
  int draw() override;

  // Pixels; the owner sets it before the first draw (0 draws nothing).
  std::int32_t radius = 0;
  // A sector also gets its chord (outlined) and the triangle from the centre
  // to the arc's ends (filled).
  bool chord = false;
  // Degrees; 0 to 360 is the whole circle, anything else a sector.
  double startAngle = 0.0;
  double endAngle = 360.0;
};

// A box of `width` x `height` (times the owner's zoom) centred on the owner:
// its colour, the base picture, the grid, the veil and the edge fades are cut
// to the box; the overlay picture may reach beyond it.
class DrawObj_screenShot : public ClippedShape {
 public:
  explicit DrawObj_screenShot(DxImage* owner);
  int draw() override;

  std::int32_t backColour;
  // The overlay picture's centre, from the owner's position.
  std::int32_t overlayOffsetX = 0;
  std::int32_t overlayOffsetY = 0;
  double width = 0.0;
  double height = 0.0;
  double pictureScale = 1.0;
  double overlayScale = 1.0;
  // Widths of the black fades along the left and right, and the top and
  // bottom edges.
  std::int32_t edgeShadeX = 0;
  std::int32_t edgeShadeY = 0;
  std::int32_t overlayGraph = -1;
  std::int32_t pictureGraph = -1;
  // Grid spacing; 0 draws no grid.
  std::int32_t gridStep = 0;
  // Opacities relative to the owner's: the black veil over the base picture
  // and grid (0 none), and the overlay picture.
  std::int32_t darkenAlpha = 0;
  std::int32_t overlayAlpha = 255;
  // The grid lines pass through these coordinates.
  std::int32_t gridOffsetX = 0;
  std::int32_t gridOffsetY = 0;
};
