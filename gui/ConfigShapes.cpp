#include "gui/ConfigShapes.h"

#include <cmath>
#include <numbers>

#include "core/Numbers.h"
#include "platform/Graphics.h"
#include "platform/Services.h"
#include "platform/Types.h"

namespace {

void drawState(platform::Graphics& g, int mode, int param) {
  g.setDrawArea(0, 0, platform::kScreenWidth + 1, platform::kScreenHeight + 1);
  g.setBlend(mode, param);
}

void resetState(platform::Graphics& g) {
  g.setBlend(platform::kBlendNone, 255);
  g.setDrawArea(0, 0, platform::kScreenWidth, platform::kScreenHeight);
}

}  // namespace

int DrawObj_GUIConfigMeter::draw() {
  const int n = steps;
  const double z = image->scale();
  if (width * z <= 0 || height * z <= 0 || n < 2) return -1;
  platform::Graphics& g = platform::graphics();
  drawState(g, image->blendMode, image->alpha);
  const int w = truncToInt(width * z), h = truncToInt(height * z);
  const int tall = truncToInt(h * 0.75), low = truncToInt(h * 0.4);
  const int left = truncToInt(image->screenX - w / 2);
  const int bottom = truncToInt(h / 2 + image->screenY);
  const platform::Color black = platform::color(0, 0, 0), white = platform::color(255, 255, 255);
  for (int pass = 0; pass < 2; ++pass) {
    for (int j = 0; j < n; ++j) {
      const int tx = left + j * w / (n - 1);
      const int t = (j == 0 || j == n - 1) ? h : (j == markedTick ? tall : low);
      if (pass == 0)
        g.drawBox(tx - 1, bottom - t - 1, tx + 2, bottom + 2, black, false);
      else
        g.drawLine(static_cast<float>(tx), static_cast<float>(bottom - t), static_cast<float>(tx),
                   static_cast<float>(bottom + 1), white);
    }
    if (pass == 0)
      g.drawBox(left - 1, bottom - 1, left + w + 2, bottom + 2, black, false);
    else
      g.drawLine(static_cast<float>(left), static_cast<float>(bottom), static_cast<float>(left + w + 1),
                 static_cast<float>(bottom), white);
  }
  resetState(g);
  return 1;
}

int DrawObj_GUIHilightBox::draw() {
  if (height <= 0) return -1;
  platform::Graphics& g = platform::graphics();
  const double m = clock ? *clock : 0;
  const int param = truncToInt((std::cos(2 * std::numbers::pi * m / 111) * 0.25 + 0.75) * image->alpha);
  drawState(g, image->blendMode, param);
  const auto c = static_cast<platform::Color>(colour);
  const double x = image->screenX, y = image->screenY;
  if (width == 0) {
    const auto r = static_cast<float>(truncToInt(height / 2));
    g.drawCircle(static_cast<float>(x), static_cast<float>(y), r, c, true);
    g.drawCircle(static_cast<float>(x), static_cast<float>(y), r, c, false);
  } else {
    const int x1 = truncToInt(x - width / 2), y1 = truncToInt(y - height / 2);
    const int x2 = truncToInt(x + width / 2), y2 = truncToInt(y + height / 2);
    g.drawBox(x1, y1, x2, y2, c, true);
    g.drawBox(x1, y1, x2, y2, c, false);
  }
  resetState(g);
  return 1;
}

int DrawObj_GUIConfigCursor::draw() {
  if (width <= 0 || height <= 0) return -1;
  platform::Graphics& g = platform::graphics();
  drawState(g, image->blendMode, image->alpha);
  const int x1 = truncToInt(image->screenX - width / 2), y1 = truncToInt(image->screenY - height / 2);
  const int x2 = truncToInt(image->screenX + width / 2), y2 = truncToInt(image->screenY + height / 2);
  const platform::Color dark = platform::color(20, 24, 32), light = static_cast<platform::Color>(colour);
  for (int i = 0; i < 2; ++i) g.drawBox(x1 - 2 - i, y1 - 2 - i, x2 + 2 + i, y2 + 2 + i, dark, false);
  for (int i = 0; i < 2; ++i) g.drawBox(x1 - i, y1 - i, x2 + i, y2 + i, light, false);
  resetState(g);
  return 1;
}
