#include "services/graphics/Camera.h"

#include <cmath>
#include <memory>

#include "data/SolidDataFacade.h"
#include "platform/Types.h"

namespace {
constexpr double kScreenW = platform::kScreenWidth;
constexpr double kScreenH = platform::kScreenHeight;
// Share of the remaining gap closed per update step.
constexpr double kEasing = 0.03;
// How far the player may come to the left and right edges of the screen.
constexpr double kMarginX = 128.0;

// Centre on one axis: eases within reach, else stays exactly `reach` behind.
double approach(double centre, double target, double reach) {
  double d = target - centre;
  if (std::fabs(d) <= reach + 1.0) return centre + kEasing * d;
  return target > centre ? target - reach : target + reach;
}


std::shared_ptr<CameraFollowSource>& installedFollowSource() {
  static std::shared_ptr<CameraFollowSource> source;
  return source;
}
}  // namespace

void Camera::setFollowSource(std::shared_ptr<CameraFollowSource> source) {
  installedFollowSource() = std::move(source);
}

const CameraFollowSource* Camera::followSource() { return installedFollowSource().get(); }

Coordinates Camera::getFollowTarget() {
  if (follow) {
    Coordinates p;
    Point<int> size;
    if (followSource() && followSource()->followPoint(p, size)) {
      double lowX = kScreenW * 0.5 - kMarginX;
      double highX = size.x - kScreenW * 0.5 + kMarginX;
      double lowY = kScreenH / 3.0;
      double highY = size.y - kScreenH / 5.0;
      // The lower bound is tested first, so a small map gives the upper one
      // for every position past the lower bound.
      targetX = p.x < lowX ? lowX : (p.x > highX ? highX : p.x);
      targetY = p.y < lowY ? lowY : (p.y > highY ? highY : p.y);
    }
  }
  return Coordinates(targetX, targetY);
}

void Camera::update() {
  if (!follow) return;
  Coordinates p;
  Point<int> size;
  if (!followSource() || !followSource()->followPoint(p, size)) return;
  if (!trackRadius) trackRadius = SolidDataFacade::getInstance()->getConstant("R_TRACK");

  Coordinates t = getFollowTarget();
  x = approach(x, t.x, *trackRadius);
  y = approach(y, t.y, *trackRadius);

  // A map smaller than the screen stays centred on that axis.
  if (size.x < kScreenW) x = size.x * 0.5;
  if (size.y < kScreenH) y = size.y * 0.5;
}

Point<float> Camera::worldToScreen(double wx, double wy, double depth) const {
  return Point<float>(static_cast<float>((wx - x) * zoom / depth + kScreenW * 0.5),
                      static_cast<float>(kScreenH * 0.5 - (wy - y) * zoom / depth));
}
