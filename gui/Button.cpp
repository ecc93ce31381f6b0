#include "gui/Button.h"

#include <cmath>

namespace {

bool insideRect(double cx, double cy, double w, double h, Button::Point p) {
  return cx - w / 2 < p.first && p.first < cx + w / 2 && cy - h / 2 < p.second && p.second < cy + h / 2;
}

// The distance as the game computes it: float squares, float root.
float distanceOf(Button::Point a, Button::Point b) {
  const float dx = static_cast<float>(b.first - a.first);
  const float dy = static_cast<float>(b.second - a.second);
  return std::sqrt(dx * dx + dy * dy);
}

bool cutHolds(double cut, double d) {
  if (cut > 0) return d < cut;
  if (cut < 0) return d > cut;
  return false;
}

}  // namespace

bool RectShape::contains(Button::Point position, Button::Point point) const {
  return insideRect(position.first, position.second, width, height, point);
}

bool DoubleRectShape::contains(Button::Point position, Button::Point point) const {
  return insideRect(position.first + offset1.first, position.second + offset1.second, width1, height1,
                    point) ||
         insideRect(position.first + offset2.first, position.second + offset2.second, width2, height2, point);
}

bool CircleShape::contains(Button::Point position, Button::Point point) const {
  return radius > distanceOf(position, point);
}

bool SlicedCircleShape::contains(Button::Point position, Button::Point point) const {
  if (!(radius > distanceOf(position, point))) return false;
  return cutHolds(cutX, point.first - position.first) && cutHolds(cutY, point.second - position.second);
}
