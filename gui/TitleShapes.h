// The striped rectangle and the meshed picture of the title screen. They
// belong with the toolkit's procedural shapes; these serve until those land.
#pragma once

#include <boost/shared_array.hpp>

#include "shell/DxImage.h"

// Diagonal stripes over a screen rectangle; solid from a fill ratio of 1.
class DrawObj_stripedRect : public DxImage::DxDrawObj {
 public:
  explicit DrawObj_stripedRect(DxImage* owner) : DxDrawObj(owner) {}
  int draw() override;

  double offset = 0.0;
  double fillRatio = 0.5;
  int colour = -1;
  int x1 = 0;
  int y1 = 0;
  int x2 = 1280;
  int y2 = 720;
};

// A picture cut into cells, each with its own visible window.
class MeshedImageSetter {
 public:
  struct ImageCell {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int graph = -1;
  };

  MeshedImageSetter(int columns, int rows, int cellWidth, int cellHeight, int sourceGraph);
  void setMesh(double leftStart, double topStart, double leftRowStep, double topRowStep,
               double leftColumnStep, double topColumnStep, double rightStart, double bottomStart,
               double rightRowStep, double bottomRowStep, double rightColumnStep, double bottomColumnStep);

  int columns;
  int rows;
  int cellWidth;
  int cellHeight;
  boost::shared_array<ImageCell> cells;
};
