#include "services/graphics/DxImage.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/Graphics.h"
#include "services/graphics/Camera.h"
#include "services/graphics/Drawer.h"
#include "core/Numbers.h"

namespace {
constexpr double kPi = std::numbers::pi;
// The pie's slices are 12 degrees.
constexpr double kPieStep = 0.20943951023931953;

float px(double v) { return static_cast<float>(truncToInt(v)); }

void triangle(double x1, double y1, double x2, double y2, double x3, double y3, int colour) {
  platform::graphics().drawTriangle(px(x1), px(y1), px(x2), px(y2), px(x3), px(y3),
                                    static_cast<platform::Color>(colour), true);
}

bool finite(double a, double b, double c) { return std::isfinite(a) && std::isfinite(b) && std::isfinite(c); }

// The slices of a fan from (ax, ay) to the arc around (cx, cy).
void fan(double cx, double cy, double ax, double ay, double r, double a0, double a1, int colour) {
  if (!finite(cx, cy, r) || !finite(ax, ay, a0) || !std::isfinite(a1)) return;
  a1 = std::min(a1, a0 + 2.0 * kPi);
  // Each slice start from a0 on, so that a full turn ends exactly at a1.
  for (int i = 0;; ++i) {
    double alpha = a0 + i * kPieStep;
    double beta = std::min(alpha + kPieStep, a1);
    triangle(ax, ay, cx + std::cos(alpha) * r, cy + std::sin(alpha) * r, cx + std::cos(beta) * r,
             cy + std::sin(beta) * r, colour);
    if (beta >= a1) break;
  }
}
}  // namespace

void drawArc(double cx, double cy, double r, double a0, double a1, double t, int colour) {
  if (t <= 0 || r <= 0 || a0 == a1) return;
  // Far-off or undefined angles would make the piece count meaningless.
  if (!finite(cx, cy, r) || !finite(a0, a1, t)) return;
  const double step = kPi / r;
  const int n = std::max(1, truncToInt((a1 - a0) / step));
  const auto c = static_cast<platform::Color>(colour);
  platform::Graphics& g = platform::graphics();
  double alpha = a0;
  for (int i = 0; i <= n; ++i) {
    double beta = i < n ? alpha + step : a1;
    if (t <= 1.0) {
      g.drawLine(px(cx + std::cos(alpha) * r), px(cy + std::sin(alpha) * r), px(cx + std::cos(beta) * r),
                 px(cy + std::sin(beta) * r), c, 1.0f);
    } else {
      auto at = [&](double radius, double angle, bool isX) {
        double part = truncToInt(radius * (isX ? std::cos(angle) : std::sin(angle)));
        return static_cast<double>(truncToInt(part + (isX ? cx : cy)));
      };
      const double ro = r + t, ri = r - t;
      double oax = at(ro, alpha, true), oay = at(ro, alpha, false);
      double obx = at(ro, beta, true), oby = at(ro, beta, false);
      double iax = at(ri, alpha, true), iay = at(ri, alpha, false);
      double ibx = at(ri, beta, true), iby = at(ri, beta, false);
      triangle(oax, oay, obx, oby, ibx, iby, colour);
      triangle(oax, oay, iax, iay, ibx, iby, colour);
    }
    alpha = beta;
  }
}

void drawRing(double cx, double cy, double r, double t, int colour) {
  drawArc(cx, cy, r, 0.0, 2.0 * kPi, t, colour);
}

void drawPie(double cx, double cy, double r, double a0, double a1, int colour) {
  fan(cx, cy, cx, cy, r, a0, a1, colour);
}

void drawArcFan(double cx, double cy, double ax, double ay, double r, double a0, double a1, int colour) {
  fan(cx, cy, ax, ay, r, a0, a1, colour);
}

void fillQuad(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
              int colour) {
  triangle(x1, y1, x2, y2, x3, y3, colour);
  triangle(x1, y1, x4, y4, x3, y3, colour);
}

// ---------------------------------------------------------------------------
DxImage::DxImage(double depth_, int layer_) : depth(depth_), layer(layer_) {}

void DxImage::show() {
  if (!isRegistered()) Drawed<DxImage>::show();
}

double DxImage::scale() const { return screenSpace ? depth : Camera::getInstance()->zoom; }

int DxImage::drawShapes() {
  if (!drawObj) return -1;
  platform::Graphics& g = platform::graphics();
  g.setDrawArea(clipX1, clipY1, clipX2, clipY2);
  g.setBlend(blendMode, alpha);
  int result = drawObj->draw();
  g.setBlend(platform::kBlendNone, 255);
  g.resetDrawArea();
  return result;
}

ArcDrawObj::ArcDrawObj(DxImage* image_, double radius_, double thickness_, double startAngle_,
                       double endAngle_, int colour_)
    : DxDrawObj(image_),
      radius(radius_),
      thickness(thickness_),
      startAngle(startAngle_),
      endAngle(endAngle_),
      colour(colour_) {}

int ArcDrawObj::draw() {
  const double z = image->scale();
  const double sx = image->screenX, sy = image->screenY;
  const double reach = (radius + thickness) * z;
  if (sx + reach < 0 || sy + reach < 0 || sx - reach > 1280 || sy - reach > 720) return -1;
  drawArc(truncToInt(sx), truncToInt(sy), radius * z, startAngle * 2.0 * kPi / 360.0,
          endAngle * 2.0 * kPi / 360.0, thickness * z, colour);
  return 1;
}

RectDrawObj::RectDrawObj(DxImage* image_, float x1_, float y1_, float x2_, float y2_, int colour_)
    : DxDrawObj(image_), x1(x1_), y1(y1_), x2(x2_), y2(y2_), colour(colour_) {}

int RectDrawObj::draw() {
  const double z = image->scale();
  const double p1x = image->screenX + x1 * z, p1y = image->screenY - y1 * z;
  const double p2x = image->screenX + x2 * z, p2y = image->screenY - y2 * z;
  if (p2x < 0 || p2y < 0 || p1x > 1280 || p1y > 720) return -1;
  fillQuad(p1x, p1y, p1x, p2y, p2x, p2y, p2x, p1y, colour);
  return 1;
}
