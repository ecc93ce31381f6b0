#include "core/Coordinates.h"

#include <cmath>
#include <limits>

#include "platform/Types.h"

namespace {
// The game's own value of 2 pi; the angle formulas use it as written.
constexpr double kTwoPi = 6.283185307179586;
}  // namespace

double Coordinates::length() const { return std::sqrt(x * x + y * y); }

double Coordinates::distance(const Coordinates& p) const {
  double dx = x - p.x;
  double dy = y - p.y;
  return std::sqrt(dx * dx + dy * dy);
}

Coordinates Coordinates::normalized() const {
  double len = length();
  if (len == 0.0) return {0.0, 0.0};
  return {x / len, y / len};
}

double Coordinates::angle() const {
  if (x == 0.0 && y == 0.0) return 0.0;
  if (x == 0.0) return y > 0.0 ? 90.0 : -90.0;
  if (y == 0.0) return x > 0.0 ? 0.0 : -180.0;
  double a = std::atan(y / x) * 360.0 / kTwoPi;
  if (x > 0.0) return a;
  return y > 0.0 ? a + 180.0 : a - 180.0;
}

int Coordinates::quadrant() const {
  double a = angle();
  if (a > 0.0 && a < 90.0) return 1;
  if (a > 90.0 && a < 180.0) return 2;
  if (a > -180.0 && a < -90.0) return 3;
  if (a > -90.0 && a < 0.0) return 4;
  return 0;
}

void Coordinates::rotate(double degrees) {
  double r = degrees * kTwoPi / 360.0;
  double c = std::cos(r);
  double s = std::sin(r);
  double nx = x * c - y * s;
  double ny = x * s + y * c;
  x = nx;
  y = ny;
}

void Coordinates::rotateAround(double degrees, const Coordinates& centre) {
  x -= centre.x;
  y -= centre.y;
  rotate(degrees);
  x += centre.x;
  y += centre.y;
}

double angleRelativeTo(const Coordinates& d, const Coordinates& v) {
  double r = d.angle() * (-kTwoPi) / 360.0;
  double c = std::cos(r);
  double s = std::sin(r);
  return Coordinates(v.x * c - v.y * s, v.x * s + v.y * c).angle();
}

std::string sideOfLine(const Coordinates& p, const Coordinates& a, const Coordinates& b) {
  if (p == a || p == b) return "on";
  double s = (b.y - p.y) * a.x + (a.y - b.y) * p.x + (p.y - a.y) * b.x;
  int side = truncToInt(s);
  if (side > 0) return "left";
  if (side < 0) return "right";
  return "on";
}

Coordinates intersectLines(const Coordinates& p1, const Coordinates& p2, const Coordinates& p3,
                           const Coordinates& p4) {
  if (p1 == p2) return p4;
  if (p3 == p4) return p3;
  double a1 = p1.y - p2.y;
  double b1 = p2.x - p1.x;
  double c1 = a1 * p1.x + b1 * p1.y;
  double a2 = p3.y - p4.y;
  double b2 = p4.x - p3.x;
  double c2 = a2 * p3.x + b2 * p3.y;
  double det = a1 * b2 - a2 * b1;
  if (std::fabs(det) < 0.0001) {
    constexpr double kFar = std::numeric_limits<double>::max();
    return {kFar, kFar};
  }
  return {(c1 * b2 - c2 * b1) / det, (a1 * c2 - a2 * c1) / det};
}

bool isOnScreen(int x, int y) {
  return x >= 0 && x <= platform::kScreenWidth && y >= 0 && y <= platform::kScreenHeight;
}
