#include "services/graphics/MixedImage.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/Log.h"
#include "platform/Graphics.h"
#include "services/graphics/Camera.h"
#include "services/graphics/Drawer.h"
#include "core/FrameClock.h"

namespace {

constexpr double kDegree = 2.0 * std::numbers::pi / 360.0;

}  // namespace

void MixedImage::update() {
  if (!Drawer::getInstance()->advancing || paused || held) return;
  if (mixedFrames.empty()) return;
  const double clock = updateStepCount;
  if (lastChange == 0.0) {
    frameIndex = 0;
    lastChange = clock;
  }
  const std::size_t last = mixedFrames.size() - 1;
  if (framePerStep || clock - lastChange > mixedFrames[currentMixed].frame) {
    if (currentMixed == last) {
      // Always loops, whatever `loop` says.
      const int start = std::clamp(loopStartNum, 0, static_cast<int>(last));
      currentMixed = static_cast<std::size_t>(start);
      frameIndex = start;
    } else {
      ++currentMixed;
      ++frameIndex;
      atLastFrame = false;
    }
    const std::string& se = mixedFrames[currentMixed].seName;
    if (!se.empty() && se != "null") playFrameSound(se);
    lastChange = clock;
  }
  atLastFrame = currentMixed == last;
}

void MixedImage::rewind() {
  currentMixed = 0;
  frameIndex = 0;
  lastChange = 0.0;
  atLastFrame = false;
}

void MixedImage::jumpToLoopStart() {
  if (mixedFrames.empty()) return;
  continueFromLoopStart();
}

// Without frames every number is refused with its message.
void MixedImage::setFrame(int n) { holdFrame(n); }

bool MixedImage::drawImage() {
  if (hiddenByScript() || alpha <= 0 || mixedFrames.empty()) return false;
  const double z = zoom();
  const bool drawnLeft = isDrawnLeft();
  const double s = (turn ? -1.0 : 1.0) * (drawnLeft ? -1.0 : 1.0);
  const bool smooth = Drawer::getInstance()->smoothDraw;
  for (const std::shared_ptr<ImageSegment>& seg : mixedFrames[currentMixed].segments) {
    drawSegment(*seg, z, s, drawnLeft, smooth);
  }
  resetDrawState();
  return true;
}

void MixedImage::drawSegment(ImageSegment& seg, double z, double s, bool drawnLeft, bool smooth) {
  platform::Graphics& g = platform::graphics();
  if (seg.width == -1 && !imageLoadsAsync()) {
    int w = 0, h = 0;
    if (g.pictureSize(seg.handle, w, h)) {
      seg.width = w;
      seg.height = h;
    }
  }

  // The segment's centre in the world, turned with the image about its position.
  double px = x + s * (seg.xCenter + xImageBias) * scaleX;
  double py = y - (seg.yCenter + yImageBias) * scaleY;
  if (rot != 0.0) {
    const double theta = -s * rot * kDegree;
    const double dx = px - x, dy = py - y;
    px = x + std::cos(theta) * dx - std::sin(theta) * dy;
    py = y + std::sin(theta) * dx + std::cos(theta) * dy;
  }
  const Point<float> q = Camera::getInstance()->worldToScreen(px, py, depth);

  const int a = static_cast<int>(alpha / 255.0 * 255.0 * (seg.opacity / 255.0));
  setDrawState(seg.blend, a);

  const int halfW = seg.width / 2;
  const int halfH = seg.height / 2;
  if (rot == 0.0 && seg.rot == 0.0) {
    if (z == 1.0 && scaleX == 1.0 && scaleY == 1.0 && seg.xEx == 1.0 && seg.yEx == 1.0) {
      const double left = q.x - halfW;
      const double top = q.y - halfH;
      if (left + seg.width < 0 || top + seg.height < 0 || left > 1280 || top > 720) return;
      g.draw(place(left, smooth), place(top, smooth), seg.handle, true, drawnLeft);
    } else {
      const double hw = halfW * scaleX * z * seg.xEx;
      const double hh = halfH * scaleY * z * seg.yEx;
      if (q.x - std::fabs(hw) > 1280 || q.y - std::fabs(hh) > 720 || q.x + std::fabs(hw) < 0 ||
          q.y + std::fabs(hh) < 0)
        return;
      const float l = place(q.x - hw, smooth), r = place(q.x + hw, smooth);
      g.drawStretched(drawnLeft ? r : l, place(q.y - hh, smooth), drawnLeft ? l : r, place(q.y + hh, smooth),
                      seg.handle, true);
    }
    return;
  }
  const double xr = z * scaleX * seg.xEx;
  const double yr = z * scaleY * seg.yEx;
  const double r = std::fabs(halfW * xr) + std::fabs(halfH * yr);
  if (q.x - r > 1280 || q.x + r < 0 || q.y - r > 720 || q.y + r < 0) return;
  g.drawRotatedAt(place(q.x, smooth), place(q.y, smooth), static_cast<float>(halfW),
                  static_cast<float>(halfH), xr, yr, (seg.rot + rot) * s * kDegree, seg.handle, true,
                  drawnLeft);
}
