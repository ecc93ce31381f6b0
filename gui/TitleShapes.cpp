#include "gui/TitleShapes.h"

#include <algorithm>
#include <utility>

#include "platform/Platform.h"

int DrawObj_stripedRect::draw() {
  const int w = x2 - x1;
  const int h = y2 - y1;
  if (fillRatio <= 0.0 || w <= 0 || h <= 0) return -1;
  platform::Graphics& g = platform::graphics();
  g.setBlend(image->blendMode, image->alpha);
  const platform::Color c = static_cast<platform::Color>(colour);
  if (fillRatio >= 1.0) {
    g.drawBox(x1, y1, x2, y2, c, true);
  } else {
    constexpr double kPeriod = 22.62741696;
    const int n = static_cast<int>(std::max(w, h) * 0.125 + 2);
    double t0 = (1.0 - offset) * 16.0 * -1.41421356;
    auto p = [&](double t) {
      return std::pair<double, double>(std::min(t, double(w)), std::max(0.0, t - w));
    };
    auto q = [&](double t) {
      return std::pair<double, double>(std::max(0.0, t - h), std::min(t, double(h)));
    };
    for (int i = 0; i < n; ++i) {
      const double t1 = t0 + fillRatio * kPeriod;
      auto [p0x, p0y] = p(t0);
      auto [q0x, q0y] = q(t0);
      auto [p1x, p1y] = p(t1);
      auto [q1x, q1y] = q(t1);
      auto fx = [&](double v) { return static_cast<float>(static_cast<int>(v + x1)); };
      auto fy = [&](double v) { return static_cast<float>(static_cast<int>(v + y1)); };
      g.drawTriangle(fx(p0x), fy(p0y), fx(q0x), fy(q0y), fx(q1x), fy(q1y), c, true);
      g.drawTriangle(fx(p0x), fy(p0y), fx(q1x), fy(q1y), fx(p1x), fy(p1y), c, true);
      t0 += kPeriod;
    }
  }
  g.setBlend(platform::kBlendNone, 0);
  return 1;
}

MeshedImageSetter::MeshedImageSetter(int columns_, int rows_, int cellWidth_, int cellHeight_,
                                     int sourceGraph)
    : columns(columns_),
      rows(rows_),
      cellWidth(cellWidth_),
      cellHeight(cellHeight_),
      cells(new ImageCell[static_cast<std::size_t>(std::max(0, columns_ * rows_))]) {
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < columns; ++j)
      cells[i * columns + j].graph = platform::graphics().derivePicture(
          sourceGraph, j * cellWidth, i * cellHeight, cellWidth, cellHeight);
  setMesh(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
}

void MeshedImageSetter::setMesh(double l, double t, double lRow, double tRow, double lCol, double tCol,
                                double ri, double bi, double riRow, double biRow, double riCol,
                                double biCol) {
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < columns; ++j) {
      ImageCell& c = cells[i * columns + j];
      c.left = static_cast<int>(l);
      c.top = static_cast<int>(t);
      c.right = static_cast<int>(std::max(l, cellWidth - ri));
      c.bottom = static_cast<int>(std::max(t, cellHeight - bi));
      l += lCol;
      t += tCol;
      ri += riCol;
      bi += biCol;
    }
    l += lRow;
    t += tRow;
    ri += riRow;
    bi += biRow;
  }
}
