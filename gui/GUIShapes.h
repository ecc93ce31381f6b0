// Procedural shapes of GUI items: a rectangle and a circle filled with
// diagonal stripes whose width grows with a fill ratio (wipes and flashes),
// and a picture cut into a grid of separately clipped cells (blinds).
#pragma once

#include <boost/shared_array.hpp>
#include <cstdint>

#include "services/graphics/DxImage.h"

// Stripes along x + y = t inside (x1, y1)-(x2, y2), in screen pixels, drawn
// with the owner's blend mode and parameter.
class DrawObj_stripedRect : public DxImage::DxDrawObj {
 public:
  explicit DrawObj_stripedRect(DxImage* owner);
  // 1 when drawn, -1 when there was nothing to draw.
  int draw() override;

  // 0 to 1 slides the stripes by one period.
  double offset = 0.0;
  // Stripe width as a part of the period: 1 or more is solid.
  double fillRatio = 0.5;
  std::int32_t colour = -1;
  std::int32_t x1 = 0;
  std::int32_t y1 = 0;
  std::int32_t x2;
  std::int32_t y2;
};

// The same stripes cut by a circle centred on the owner's position.
class DrawObj_stripedCircle : public DxImage::DxDrawObj {
 public:
  explicit DrawObj_stripedCircle(DxImage* owner);
  int draw() override;

  double radius = 0.0;
  double offset = 0.0;
  double fillRatio = 0.5;
  std::int32_t colour = -1;
  // The draw area while drawing, inclusive corners.
  std::int32_t clipX1 = 0;
  std::int32_t clipY1 = 0;
  std::int32_t clipX2;
  std::int32_t clipY2;
};

// A picture cut into columns x rows cells, each with its own visible window
// (in the cell's own pixels). The cell pictures are released with the last
// copy of the cells.
class MeshedImageSetter {
 public:
  struct ImageCell {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    std::int32_t graph = -1;
  };

  MeshedImageSetter(std::int32_t columns, std::int32_t rows, std::int32_t cellWidth, std::int32_t cellHeight,
                    std::int32_t sourceGraph);

  // Four running values with a start, a row step and a column step each:
  // left, top, right inset, bottom inset. Walked row by row without reset at
  // a row's start; right = max(left, cell width - inset), likewise bottom.
  void setMesh(double leftStart, double topStart, double leftRowStep, double topRowStep,
               double leftColumnStep, double topColumnStep, double rightStart, double bottomStart,
               double rightRowStep, double bottomRowStep, double rightColumnStep, double bottomColumnStep);

  ImageCell& cell(std::int32_t row, std::int32_t column) { return cells[row * columns + column]; }

  std::int32_t columns;
  std::int32_t rows;
  std::int32_t cellWidth;
  std::int32_t cellHeight;
  boost::shared_array<ImageCell> cells;
};
