#include "gui/SkillShapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/Numbers.h"
#include "platform/Graphics.h"
#include "platform/Services.h"

namespace {

// Marsaglia's xorshift128 with its published start; one state for the whole
// program, advanced only by the light-ball tables.
struct XorShift128 {
  std::uint32_t x = 123456789, y = 362436069, z = 521288629, w = 88675123;
  std::uint32_t next() {
    const std::uint32_t t = x ^ (x << 11);
    x = y;
    y = z;
    z = w;
    w = w ^ (w >> 19) ^ t ^ (t >> 8);
    return w;
  }
};

XorShift128& lightBallRandom() {
  static XorShift128 state;
  return state;
}

}  // namespace

// ---------------------------------------------------------------------------
DrawObj_circleRainbowGage::DrawObj_circleRainbowGage(DxImage* owner)
    : ClippedShape(owner), colours(new Colour[6]()), allocated(6) {}

int DrawObj_circleRainbowGage::draw() {
  const int entries = std::min(colourCount, allocated);
  if (radius <= 2 || lineWidth <= 0 || entries <= 0 || !colours) return -1;
  const int n = truncToInt(std::ceil(radius * 1.3));
  // Positions past either end of the list take the end's entry.
  const int index = std::clamp(truncToInt(std::min(colourPosition, double(colourCount))), 0, entries - 1);
  const Colour q = colours[static_cast<std::size_t>(index)];
  platform::Graphics& g = beginClipped();
  constexpr double kDegree = std::numbers::pi / 180.0;
  const double a0 = startAngle * kDegree, a1 = endAngle * kDegree;
  const platform::Color c = platform::color(q.r, q.g, q.b);
  for (int k = 0; k < n; ++k) {
    g.setBlend(image->blendMode, q.a * image->alpha / 255);
    g.drawArc(image->screenX, image->screenY, static_cast<float>(radius), a0 + (a1 - a0) * k / n,
              a0 + (a1 - a0) * (k + 1) / n, static_cast<float>(lineWidth), c);
  }
  finish(g);
  return 1;
}

// ---------------------------------------------------------------------------
DrawObj_GUIBox::DrawObj_GUIBox(DxImage* owner) : OutlinedShape(owner) {}

int DrawObj_GUIBox::draw() {
  if (width <= 0 || height <= 0 || (lineWidth <= 0 && !filled)) return -1;
  const double z = image->scale();
  const int w = truncToInt(z * width), h = truncToInt(z * height);
  const int x1 = truncToInt(image->screenX) - w / 2, y1 = truncToInt(image->screenY) - h / 2;
  const int x2 = x1 + w, y2 = y1 + h;
  platform::Graphics& g = beginClipped();
  if (filled) {
    g.setBlend(image->blendMode, scaledParam(image->alpha, fillAlpha));
    g.drawBox(x1, y1, x2, y2, platform::colorOf(fillColour), true);
  }
  if (lineWidth > 0) {
    g.setBlend(image->blendMode, image->alpha);
    const platform::Color c = platform::colorOf(lineColour);
    if (lineWidth > 1) {
      const float t = static_cast<float>(lineWidth);
      const float xs[5] = {float(x1), float(x2), float(x2), float(x1), float(x1)};
      const float ys[5] = {float(y1), float(y1), float(y2), float(y2), float(y1)};
      for (int i = 0; i < 4; ++i) g.drawLine(xs[i], ys[i], xs[i + 1], ys[i + 1], c, t);
    } else {
      g.drawBox(x1, y1, x2, y2, c, false);
    }
  }
  finish(g);
  return 1;
}

// ---------------------------------------------------------------------------
DrawObj_kadomaruRect::DrawObj_kadomaruRect(DxImage* owner) : OutlinedShape(owner) {}

int DrawObj_kadomaruRect::draw() {
  if (width <= 0 || height <= 0 || (lineWidth <= 0 && !filled)) return -1;
  const double z = image->scale();
  const int w = truncToInt(z * width), h = truncToInt(z * height);
  const int r = truncToInt(std::min(std::min(w, h) * 0.5, double(cornerRadius)));
  const int cx = truncToInt(image->screenX), cy = truncToInt(image->screenY);
  // Relative to the centre.
  const int left = -(w / 2), top = -(h / 2), right = left + w, bottom = top + h;
  struct P {
    int x, y;
  };
  // The corners' arc centres: top left, top right, bottom right, bottom left.
  const P c[4] = {{left + r, top + r}, {right - r, top + r}, {right - r - 1, bottom - r - 1}, {left + r, bottom - r}};
  const platform::Color fill = platform::colorOf(fillColour), line = platform::colorOf(lineColour);
  const int fillParam = scaledParam(image->alpha, fillAlpha);
  const float thick = static_cast<float>(lineWidth);
  platform::Graphics& g = beginClipped();
  for (int i = 0; i < 4; ++i) {
    const double a0 = (i * 0.5 - 1) * std::numbers::pi, a1 = (i * 0.5 - 0.5) * std::numbers::pi;
    const float x = static_cast<float>(cx + c[i].x), y = static_cast<float>(cy + c[i].y);
    if (filled) {
      g.setBlend(image->blendMode, fillParam);
      g.drawPie(x, y, static_cast<float>(r), a0, a1, fill);
    }
    if (lineWidth > 0) {
      g.setBlend(image->blendMode, image->alpha);
      g.drawArc(x, y, static_cast<float>(r), a0, a1, thick, line);
    }
  }
  // The top band and edge, and the left ones; the bottom and right ones are
  // them mirrored through the centre (sign -1).
  auto side = [&](int sign, bool vertical) {
    P b1, b2, e1, e2;
    if (vertical) {
      b1 = {left, c[0].y}, b2 = {c[3].x, c[3].y}, e1 = {left, c[0].y}, e2 = {left, c[3].y};
    } else {
      b1 = {c[0].x, top}, b2 = {c[1].x, c[1].y}, e1 = {c[0].x, top}, e2 = {c[1].x, top};
    }
    if (filled) {
      g.setBlend(image->blendMode, fillParam);
      g.drawBox(cx + sign * b1.x, cy + sign * b1.y, cx + sign * b2.x, cy + sign * b2.y, fill, true);
    }
    if (lineWidth > 0) {
      g.setBlend(image->blendMode, image->alpha);
      g.drawLine(float(cx + sign * e1.x), float(cy + sign * e1.y), float(cx + sign * e2.x),
                 float(cy + sign * e2.y), line, thick);
    }
  };
  side(-1, false);  // bottom
  side(1, false);   // top
  side(-1, true);   // right
  side(1, true);    // left
  // The centre box reaches to where the mirrored bands begin (the top-left
  // arc centre mirrored), so that the fill has no unfilled row or column
  // between it and the bottom and right bands.
  if (filled) {
    g.setBlend(image->blendMode, fillParam);
    g.drawBox(cx + c[0].x, cy + c[0].y, cx - c[0].x, cy - c[0].y, fill, true);
  }
  finish(g);
  return 1;
}

// ---------------------------------------------------------------------------
DrawObj_listSkillIcon::DrawObj_listSkillIcon(DxImage* owner) : ClippedShape(owner) {}

int DrawObj_listSkillIcon::draw() {
  if (width <= 0 || height <= 0 || picture == -1) return -1;
  const double z = image->scale();
  const float x = image->screenX, y = image->screenY;
  const float x2 = static_cast<float>(truncToInt(x) + truncToInt(z * width));
  const float y2 = static_cast<float>(truncToInt(y) + truncToInt(z * height));
  platform::Graphics& g = beginClipped();
  g.setBlend(image->blendMode, image->alpha);
  g.drawStretched(x, y, x2, y2, picture, true);
  if (glowPhase >= 0) {
    const double pulse = std::cos(glowPhase / 40.0 * 2.0 * std::numbers::pi) * 0.3 + 0.33;
    g.setBlend(platform::kBlendAdd, scaledParam(image->alpha, pulse));
    g.drawStretched(x, y, x2, y2, picture, true);
  }
  finish(g);
  return 1;
}

// ---------------------------------------------------------------------------
DrawObj_dottedLine::DrawObj_dottedLine(DxImage* owner) : ClippedShape(owner) {}

int DrawObj_dottedLine::draw() {
  // Dashes of no length would never step along the line.
  if (!(dashLength > 0) || !std::isfinite(dashLength) || !std::isfinite(phase)) return -1;
  const double x0 = image->screenX, y0 = image->screenY;
  const double dx = endX - x0, dy = endY - y0;
  const double theta = std::atan2(dy, dx), length = std::sqrt(dx * dx + dy * dy);
  if (!std::isfinite(length)) return -1;
  const double period = 2 * dashLength;
  double t = -(phase + 1) * period;
  const int n = truncToInt(std::ceil((length - t) / period));
  const double ux = std::cos(theta), uy = std::sin(theta);
  platform::Graphics& g = beginClipped();
  g.setBlend(image->blendMode, image->alpha);
  int drawn = 0;
  for (int i = 0; i <= n; ++i, t += period) {
    const double a = std::max(0.0, std::min(t, length)), b = std::max(0.0, std::min(t + dashLength, length));
    if (a == b) continue;
    g.drawLine(static_cast<float>(x0 + a * ux), static_cast<float>(y0 + a * uy), static_cast<float>(x0 + b * ux),
               static_cast<float>(y0 + b * uy), platform::colorOf(colour), static_cast<float>(lineWidth));
    ++drawn;
  }
  finish(g);
  return drawn > 0 ? 1 : -1;
}

// ---------------------------------------------------------------------------
DrawObj_lightBallFlower::DrawObj_lightBallFlower(DxImage* owner, std::int32_t picture_)
    : ClippedShape(owner), picture(picture_) {
  refill();
}

void DrawObj_lightBallFlower::refill() {
  XorShift128& random = lightBallRandom();
  for (std::uint32_t& v : values) {
    random.next();
    v = random.next() / 10;
  }
}

int DrawObj_lightBallFlower::draw() {
  if (count < 1 || picture == -1) return -1;
  const double z = image->scale();
  const int sw = truncToInt(spreadWidth * z), sh = truncToInt(spreadHeight * z);
  const double x = image->screenX, y = image->screenY;
  const int balls = std::min(count, kBalls);
  platform::Graphics& g = beginClipped();
  g.setBlend(image->blendMode, image->alpha);
  for (int i = 0; i < balls; ++i) {
    const std::uint32_t v = values[static_cast<std::size_t>(i)] / static_cast<std::uint32_t>(i % 40 + 1);
    const double bx = ((v % 937) / 937.0 - 0.5) * sw + x, by = ((v % 1131) / 1131.0 - 0.5) * sh + y;
    const double theta = std::atan2(by - y, bx - x);
    const double d = (v % 378) / 378.0 * (maxDistance - minDistance) + minDistance;
    g.setBright(truncToInt(200 - (v % 133) / 133.0 * 40), truncToInt((v % 153) / 153.0 * 155 + 100),
                truncToInt((v % 801) / 801.0 * 155 + 100));
    const double k = (v % 1087) / 1087.0;
    const double scale = (maxScale - minScale) * k + minScale;
    const double angle = ((maxAngle - minAngle) * k + minAngle) * (i % 2 == 0 ? -1 : 1);
    g.drawRotated(static_cast<float>(bx + d * std::cos(theta)), static_cast<float>(by + d * std::sin(theta)), scale,
                  angle, picture, false);
  }
  g.setBright(255, 255, 255);
  finish(g);
  return 1;
}
