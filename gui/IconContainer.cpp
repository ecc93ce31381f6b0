#include "gui/IconContainer.h"

#include "services/audio/SoundControler.h"
#include "gui/IconContainerDrawer.h"
#include "services/input/Mouse.h"
#include "platform/Graphics.h"

namespace iconinput {

Pointer pointer() {
  const std::shared_ptr<Mouse> m = Mouse::getInstance();
  Pointer p;
  p.x = m->x();
  p.y = m->y();
  p.wheel = m->wheel();
  p.leftPressed = m->leftPressed();
  p.leftReleased = m->leftReleased();
  p.leftHeldFrames = m->leftHeldFrames();
  p.middlePressed = m->middlePressed();
  return p;
}

void warpPointer(int x, int y) { Mouse::getInstance()->setPosition(x, y); }

void playSE(const char* name) { playScreenSE(name); }

}  // namespace iconinput

namespace icondraw {

void begin(int alpha, const IconArea* area) {
  platform::Graphics& g = platform::graphics();
  g.setBlend(platform::kBlendAlpha, alpha);
  if (area) g.setDrawArea(area->x1, area->y1, area->x2, area->y2);
}

void end() {
  platform::Graphics& g = platform::graphics();
  g.resetDrawArea();
  g.setBlend(platform::kBlendNone, 255);
}

void box(const IconArea& a, int r, int g, int b, int alpha) {
  begin(alpha, nullptr);
  platform::graphics().drawBox(a.x1, a.y1, a.x2, a.y2, platform::color(r, g, b), true);
  end();
}

void line(int x1, int y1, int x2, int y2, int grey) {
  platform::graphics().drawLine(static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2),
                                static_cast<float>(y2), platform::color(grey, grey, grey), 1.0f);
}

std::shared_ptr<DxImage> makeCursorImage(std::uint32_t cellWidth, std::uint32_t cellHeight) {
  auto image = std::make_shared<DxImage>(1.0, 9900);
  const float hw = static_cast<float>(cellWidth / 2), hh = static_cast<float>(cellHeight / 2);
  image->setDrawObj(std::make_shared<RectDrawObj>(image.get(), -hw, -hh, hw, hh, platform::color(0, 100, 255)));
  image->blendMode = platform::kBlendAdd;
  image->alpha = 100;
  image->screenX = image->screenY = IconContainer<int>::kOffScreen;
  return image;
}

}  // namespace icondraw
