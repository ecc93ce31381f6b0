// Procedural shapes of the skill page (and the menu frame's central box): a
// circular level gauge, a box, a rounded rectangle, a stretched icon with a
// pulsing glow, a dashed line and a burst of light balls. Each is the draw
// object of one DxImage item, which sets the fields every frame; the shape
// takes its position, blend mode and blend parameter (the opacity) from that
// owner, and draws inside its clip rectangle (gui/ClippedShape.h).
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "gui/ClippedShape.h"

// An arc of radius `radius` in one colour of a list, drawn in
// trunc(radius * 1.3) equal steps. Not scaled by the owner's zoom.
class DrawObj_circleRainbowGage : public ClippedShape {
 public:
  struct Colour {
    std::int32_t r = 0, g = 0, b = 0, a = 0;
  };

  explicit DrawObj_circleRainbowGage(DxImage* owner);
  int draw() override;

  std::int32_t colourCount = 6;
  // Which entry the arc uses; positions outside the list take its nearest
  // entry.
  double colourPosition = 1.0;
  double radius = 1.0;
  // Entries start as transparent black until the owner fills them.
  std::shared_ptr<Colour[]> colours;
  std::int32_t lineWidth = 1;
  // Degrees.
  double startAngle = 0.0;
  double endAngle = 360.0;

 private:
  // The entries `colours` was made with: a later change of colourCount does
  // not make the list longer.
  std::int32_t allocated;
};

// A box centred on the owner, filled and/or outlined: a lineWidth of 1
// draws a one-pixel outline, more four thick lines.
class DrawObj_GUIBox : public OutlinedShape {
 public:
  explicit DrawObj_GUIBox(DxImage* owner);
  int draw() override;

  // Before the owner's zoom.
  double width = 0.0;
  double height = 0.0;
};

// A rectangle with rounded corners centred on the owner.
class DrawObj_kadomaruRect : public OutlinedShape {
 public:
  explicit DrawObj_kadomaruRect(DxImage* owner);
  int draw() override;

  double width = 0.0;
  double height = 0.0;
  // At most half the shorter side is used.
  std::int32_t cornerRadius = 0;
};

// A picture stretched into a box whose top-left corner is the owner's
// position, with an additive glow that pulses over 40 frames.
class DrawObj_listSkillIcon : public ClippedShape {
 public:
  explicit DrawObj_listSkillIcon(DxImage* owner);
  int draw() override;

  double width = 0.0;
  double height = 0.0;
  // The frame count that drives the glow; -1 for no glow.
  std::int32_t glowPhase = -1;
  std::int32_t picture = -1;
};

// Dashes from the owner's position to (endX, endY); dashes and gaps are
// `dashLength` long and a growing `phase` moves them toward the start.
class DrawObj_dottedLine : public ClippedShape {
 public:
  explicit DrawObj_dottedLine(DxImage* owner);
  int draw() override;

  std::int32_t colour = -1;
  std::int32_t lineWidth = 1;
  double dashLength = 10.0;
  // In periods (one dash and one gap).
  double phase = 0.0;
  float endX = 0.0f;
  float endY = 0.0f;
};

// Up to 127 copies of one picture scattered around the owner by a table of
// random numbers, which one generator shared by every burst of the program
// fills anew for each burst.
class DrawObj_lightBallFlower : public ClippedShape {
 public:
  static constexpr int kBalls = 127;

  DrawObj_lightBallFlower(DxImage* owner, std::int32_t picture);
  int draw() override;
  // Takes the next numbers of the shared generator into `values`.
  void refill();

  // -1 draws nothing.
  std::int32_t picture;
  // Distance of each ball from its base point.
  double minDistance = 0.0;
  double maxDistance = 0.0;
  double minScale = 1.0;
  double maxScale = 1.0;
  // Radians.
  double minAngle = 0.0;
  double maxAngle = 0.0;
  // Balls drawn; more than kBalls draws kBalls.
  std::int32_t count = 0;
  // The area of the base points, before the owner's zoom.
  float spreadWidth = 0.0f;
  float spreadHeight = 0.0f;
  std::array<std::uint32_t, kBalls> values{};
};
