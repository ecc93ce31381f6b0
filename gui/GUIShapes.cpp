#include "gui/GUIShapes.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/Graphics.h"
#include "platform/Services.h"
#include "platform/Types.h"

namespace {

// One stripe period along t: 16 pixels across the stripes.
constexpr double kPeriod = 22.62741696;
constexpr double kRoot2 = 1.41421356;

// Triangles for fillTriangles, their corners truncated to whole pixels.
void addStripeTriangle(std::vector<float>& xy, double ax, double ay, double bx, double by, double cx, double cy) {
  for (double v : {ax, ay, bx, by, cx, cy}) xy.push_back(static_cast<float>(static_cast<int>(v)));
}

}  // namespace

DrawObj_stripedRect::DrawObj_stripedRect(DxImage* owner)
    : DxDrawObj(owner), x2(platform::kScreenWidth), y2(platform::kScreenHeight) {}

int DrawObj_stripedRect::draw() {
  const int w = x2 - x1;
  const int h = y2 - y1;
  if (fillRatio <= 0 || w <= 0 || h <= 0) return -1;
  platform::Graphics& g = platform::graphics();
  g.setBlend(image->blendMode, image->alpha);
  if (fillRatio >= 1) {
    g.drawBox(x1, y1, x2, y2, platform::colorOf(colour), true);
  } else {
    const int n = static_cast<int>(std::max(w, h) * 0.125 + 2);
    // Where the line x + y = t crosses the border, clamped into the rectangle.
    auto p = [&](double t) {
      return std::pair<double, double>{std::clamp(std::min(t, double(w)), 0.0, double(w)),
                                       std::clamp(std::max(0.0, t - w), 0.0, double(h))};
    };
    auto q = [&](double t) {
      return std::pair<double, double>{std::clamp(std::max(0.0, t - h), 0.0, double(w)),
                                       std::clamp(std::min(t, double(h)), 0.0, double(h))};
    };
    // Every stripe in one draw, each triangle drawn on its own in turn.
    std::vector<float> xy;
    double t0 = (1 - offset) * 16 * -kRoot2;
    for (int i = 0; i < n; ++i) {
      const double t1 = t0 + fillRatio * kPeriod;
      const auto p0 = p(t0), q0 = q(t0), q1 = q(t1), p1 = p(t1);
      addStripeTriangle(xy, p0.first + x1, p0.second + y1, q0.first + x1, q0.second + y1, q1.first + x1,
                        q1.second + y1);
      addStripeTriangle(xy, p0.first + x1, p0.second + y1, q1.first + x1, q1.second + y1, p1.first + x1,
                        p1.second + y1);
      t0 += kPeriod;
    }
    g.fillTriangles(xy.data(), static_cast<int>(xy.size() / 6), platform::colorOf(colour));
  }
  g.setBlend(platform::kBlendNone, 0);
  return 1;
}

DrawObj_stripedCircle::DrawObj_stripedCircle(DxImage* owner)
    : DxDrawObj(owner), clipX2(platform::kScreenWidth), clipY2(platform::kScreenHeight) {}

int DrawObj_stripedCircle::draw() {
  const double r = radius;
  const int n = static_cast<int>(r * 0.125 + 2);
  if (n <= 0 || fillRatio <= 0) return -1;
  const int cx = static_cast<int>(image->screenX);
  const int cy = static_cast<int>(image->screenY);
  platform::Graphics& g = platform::graphics();
  g.setBlend(image->blendMode, image->alpha);
  g.setDrawArea(clipX1, clipY1, clipX2 + 1, clipY2 + 1);
  if (fillRatio >= 1) {
    g.drawCircle(static_cast<float>(cx), static_cast<float>(cy), static_cast<float>(static_cast<int>(r)),
                 platform::colorOf(colour), true);
  } else {
    const double twoR2 = 2 * r * r;
    // The chord of the line x + y = t: its two ends on the circle.
    struct Chord {
      double ax, ay, bx, by;
    };
    auto chord = [&](double t) {
      const double s = std::sqrt(std::max(0.0, twoR2 - t * t));
      return Chord{(t - s) / 2 + cx, (t + s) / 2 + cy, (t + s) / 2 + cx, (t - s) / 2 + cy};
    };
    const double d = r / kRoot2;
    // Every stripe in one draw: a multiplied disc is read back once, not once
    // a triangle.
    std::vector<float> xy;
    auto add = [&xy](double ax, double ay, double bx, double by, double qx, double qy) {
      addStripeTriangle(xy, ax, ay, bx, by, qx, qy);
    };
    int e = static_cast<int>(((1 - offset) * 16 + r) * -kRoot2);
    for (int i = 0; i < n; ++i) {
      const int h = static_cast<int>(fillRatio * kPeriod + e);
      const double gE = twoR2 - double(e) * e;
      const double kH = twoR2 - double(h) * h;
      if (gE >= 0 && kH >= 0) {
        const Chord a = chord(e), b = chord(h);
        add(a.ax, a.ay, a.bx, a.by, b.bx, b.by);
        add(a.ax, a.ay, b.bx, b.by, b.ax, b.ay);
      } else if (gE > 0 && kH < 0) {
        const Chord a = chord(e);
        add(a.ax, a.ay, a.bx, a.by, d + cx, d + cy);
      } else if (gE < 0 && kH > 0) {
        const Chord b = chord(h);
        add(b.ax, b.ay, b.bx, b.by, -d + cx, -d + cy);
      }
      e = static_cast<int>(e + kPeriod);
    }
    if (!xy.empty()) g.fillTriangles(xy.data(), static_cast<int>(xy.size() / 6), platform::colorOf(colour));
  }
  g.setDrawArea(0, 0, platform::kScreenWidth, platform::kScreenHeight);
  g.setBlend(platform::kBlendNone, 0);
  return 1;
}

namespace {

struct ReleaseCells {
  void operator()(MeshedImageSetter::ImageCell* cells) const {
    if (const auto& g = platform::services().graphics) {
      for (std::int32_t i = 0; i < count; ++i) g->deletePicture(cells[i].graph);
    }
    delete[] cells;
  }
  std::int32_t count;
};

}  // namespace

MeshedImageSetter::MeshedImageSetter(std::int32_t columns_, std::int32_t rows_, std::int32_t cellWidth_,
                                     std::int32_t cellHeight_, std::int32_t sourceGraph)
    : columns(std::max(columns_, 0)),
      rows(std::max(rows_, 0)),
      cellWidth(cellWidth_),
      cellHeight(cellHeight_) {
  const std::int32_t count = columns * rows;
  cells = boost::shared_array<ImageCell>(new ImageCell[count], ReleaseCells{count});
  for (std::int32_t i = 0; i < rows; ++i)
    for (std::int32_t j = 0; j < columns; ++j)
      cell(i, j).graph = platform::graphics().derivePicture(sourceGraph, j * cellWidth, i * cellHeight,
                                                            cellWidth, cellHeight);
  setMesh(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
}

void MeshedImageSetter::setMesh(double leftStart, double topStart, double leftRowStep, double topRowStep,
                                double leftColumnStep, double topColumnStep, double rightStart,
                                double bottomStart, double rightRowStep, double bottomRowStep,
                                double rightColumnStep, double bottomColumnStep) {
  double l = leftStart, t = topStart, ri = rightStart, bi = bottomStart;
  for (std::int32_t i = 0; i < rows; ++i) {
    for (std::int32_t j = 0; j < columns; ++j) {
      ImageCell& c = cell(i, j);
      c.left = static_cast<std::int32_t>(l);
      c.top = static_cast<std::int32_t>(t);
      c.right = static_cast<std::int32_t>(std::max(l, cellWidth - ri));
      c.bottom = static_cast<std::int32_t>(std::max(t, cellHeight - bi));
      l += leftColumnStep;
      t += topColumnStep;
      ri += rightColumnStep;
      bi += bottomColumnStep;
    }
    l += leftRowStep;
    t += topRowStep;
    ri += rightRowStep;
    bi += bottomRowStep;
  }
}
