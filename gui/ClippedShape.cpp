#include "gui/ClippedShape.h"

#include "core/Numbers.h"
#include "platform/Graphics.h"
#include "platform/Services.h"

ClippedShape::ClippedShape(DxImage* owner)
    : DxDrawObj(owner), clipRight(platform::kScreenWidth), clipBottom(platform::kScreenHeight) {}

platform::Graphics& ClippedShape::beginClipped() const {
  platform::Graphics& g = platform::graphics();
  g.setDrawArea(clipLeft, clipTop, clipRight + 1, clipBottom + 1);
  return g;
}

void ClippedShape::finish(platform::Graphics& g) {
  g.setBlend(platform::kBlendNone, 0);
  g.setDrawArea(0, 0, platform::kScreenWidth, platform::kScreenHeight);
}

int ClippedShape::scaledParam(int param, double factor) { return truncToInt(param * factor); }
