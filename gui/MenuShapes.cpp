#include "gui/MenuShapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/Numbers.h"
#include "platform/Graphics.h"
#include "platform/Services.h"

DrawObj_GUICircle::DrawObj_GUICircle(DxImage* owner) : OutlinedShape(owner) {}

int DrawObj_GUICircle::draw() {
  const int r = radius;
  if (r < 1 || (lineWidth < 1 && !filled)) return -1;
  const float cx = image->screenX, cy = image->screenY;
  const float fr = static_cast<float>(r);
  platform::Graphics& g = beginClipped();
  if (startAngle == 0.0 && endAngle == 360.0) {
    if (filled) {
      g.setBlend(image->blendMode, scaledParam(image->alpha, fillAlpha));
      g.drawCircle(cx, cy, fr, platform::colorOf(fillColour), true);
    }
    if (lineWidth > 0) {
      g.setBlend(image->blendMode, image->alpha);
      if (lineWidth > 1)
        g.drawArc(cx, cy, fr, 0.0, 2.0 * std::numbers::pi, static_cast<float>(lineWidth),
                  platform::colorOf(lineColour));
      else
        g.drawCircle(cx, cy, fr, platform::colorOf(lineColour), false);
    }
  } else {
    constexpr double kDegree = std::numbers::pi / 180.0;
    double a0 = startAngle * kDegree, a1 = endAngle * kDegree;
    if (a0 > a1) std::swap(a0, a1);
    const float p0x = static_cast<float>(cx + r * std::cos(a0)), p0y = static_cast<float>(cy + r * std::sin(a0));
    const float p1x = static_cast<float>(cx + r * std::cos(a1)), p1y = static_cast<float>(cy + r * std::sin(a1));
    if (filled) {
      g.setBlend(image->blendMode, scaledParam(image->alpha, fillAlpha));
      g.drawPie(cx, cy, fr, a0, a1, platform::colorOf(fillColour));
      if (chord) g.drawTriangle(cx, cy, p0x, p0y, p1x, p1y, platform::colorOf(fillColour), true);
    }
    if (lineWidth > 0) {
      g.setBlend(image->blendMode, image->alpha);
      g.drawArc(cx, cy, fr, a0, a1, static_cast<float>(lineWidth), platform::colorOf(lineColour));
      if (chord) g.drawLine(p0x, p0y, p1x, p1y, platform::colorOf(lineColour), static_cast<float>(lineWidth));
    }
  }
  finish(g);
  return 1;
}

DrawObj_screenShot::DrawObj_screenShot(DxImage* owner)
    : ClippedShape(owner), backColour(static_cast<std::int32_t>(platform::color(0, 0, 0))) {}

int DrawObj_screenShot::draw() {
  if (width <= 0 || height <= 0) return -1;
  platform::Graphics& g = platform::graphics();
  const double z = image->scale();
  const int w = truncToInt(z * width), h = truncToInt(z * height);
  const int left = truncToInt(image->screenX) - w / 2, top = truncToInt(image->screenY) - h / 2;
  const int right = left + w, bottom = top + h;
  const int mode = image->blendMode, p = image->alpha;
  const platform::Color black = platform::color(0, 0, 0);

  // The box's own parts stay inside the box.
  g.setDrawArea(std::max(clipLeft, left), std::max(clipTop, top), std::min(right, clipRight + 1),
                std::min(bottom, clipBottom + 1));
  g.setBlend(mode, p);
  g.drawBox(left, top, right, bottom, platform::colorOf(backColour), true);
  if (pictureGraph != -1) g.drawRotated(image->screenX, image->screenY, pictureScale, 0.0, pictureGraph, false);
  if (gridStep > 0) {
    const int s = gridStep;
    const platform::Color line = platform::color(168, 171, 191);
    // From one step before the box's edge, through the offset's phase.
    const int columns = truncToInt(std::ceil(double(w) / s)) + 3;
    const int x0 = s * (left / s - 1) + gridOffsetX % s;
    for (int i = 0; i < columns; ++i) {
      const float x = static_cast<float>(x0 + i * s);
      g.drawLine(x, static_cast<float>(top), x, static_cast<float>(bottom), line);
    }
    const int rows = truncToInt(std::ceil(double(h) / s)) + 3;
    const int y0 = s * (top / s - 1) + gridOffsetY % s;
    for (int i = 0; i < rows; ++i) {
      const float y = static_cast<float>(y0 + i * s);
      g.drawLine(static_cast<float>(left), y, static_cast<float>(right), y, line);
    }
  }
  if (darkenAlpha > 0) {
    g.setBlend(mode, darkenAlpha * p / 255);
    g.drawBox(left, top, right, bottom, black, true);
  }
  // Fades: the outermost line at the owner's opacity, fading inward.
  for (int i = 0; i < edgeShadeX; ++i) {
    g.setBlend(mode, scaledParam(p, 1.0 - double(i) / edgeShadeX));
    g.drawLine(float(left + i), float(top), float(left + i), float(bottom), black);
    g.drawLine(float(right - 1 - i), float(top), float(right - 1 - i), float(bottom), black);
  }
  for (int i = 0; i < edgeShadeY; ++i) {
    g.setBlend(mode, scaledParam(p, 1.0 - double(i) / edgeShadeY));
    g.drawLine(float(left), float(top + i), float(right), float(top + i), black);
    g.drawLine(float(left), float(bottom - 1 - i), float(right), float(bottom - 1 - i), black);
  }
  g.setDrawArea(clipLeft, clipTop, clipRight + 1, clipBottom + 1);
  if (overlayGraph != -1 && overlayAlpha > 0) {
    g.setBlend(mode, overlayAlpha * p / 255);
    g.drawRotated(image->screenX + static_cast<float>(overlayOffsetX),
                  image->screenY + static_cast<float>(overlayOffsetY), overlayScale, 0.0, overlayGraph, true);
  }
  finish(g);
  return 1;
}
