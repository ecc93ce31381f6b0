#include "services/graphics/HandleImage.h"

#include <cmath>

#include "platform/Graphics.h"

void HandleImage::setDrawState() {
  platform::Graphics& g = platform::graphics();
  g.setBlend(blendMode, alpha);
  g.setBright(red, green, blue);
  g.setDrawArea(clipX1, clipY1, clipX2, clipY2);
}

void HandleImage::resetDrawState() {
  platform::Graphics& g = platform::graphics();
  g.resetDrawArea();
  g.setBlend(platform::kBlendNone, 255);
  // The tint goes back too, so that later draws are not coloured by it.
  g.setBright(255, 255, 255);
}

void HandleImage::draw() {
  setDrawState();
  platform::Graphics& g = platform::graphics();
  if (std::fabs(scaleX - 1.0) < 0.0001 && std::fabs(scaleY - 1.0) < 0.0001) {
    g.draw(static_cast<float>(x - width / 2), static_cast<float>(y - height / 2), handle, true);
  } else {
    const double hw = width * scaleX * 0.5;
    const double hh = height * scaleY * 0.5;
    g.drawStretched(static_cast<float>(static_cast<int>(x - hw)),
                    static_cast<float>(static_cast<int>(y - hh)),
                    static_cast<float>(static_cast<int>(x + hw)),
                    static_cast<float>(static_cast<int>(y + hh)), handle, true);
  }
  resetDrawState();
}

void HandleImage::drawExtended(int x1, int y1, int x2, int y2) {
  setDrawState();
  platform::graphics().drawStretched(static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2),
                                     static_cast<float>(y2), handle, true);
  resetDrawState();
}
