// The two-dimensional vector of the game (world coordinates grow upward),
// integer and float points, and the few line and screen tests built on them.
// Records store both as (x, y); their archive routine is with the records'
// (data/records/RecordSerialization.h), so that this header, which most of
// the code includes, stays free of Boost.
#pragma once

#include <string>
#include <type_traits>

#include "core/Numbers.h"

struct Coordinates;

template <class T>
struct Point {
  T x{};
  T y{};

  Point() = default;
  Point(T x_, T y_) : x(x_), y(y_) {}
  // Narrowing from Coordinates truncates each value toward zero.
  explicit Point(const Coordinates& c);

  bool operator==(const Point&) const = default;
};

struct Coordinates {
  double x = 0.0;
  double y = 0.0;

  Coordinates() = default;
  Coordinates(double x_, double y_) : x(x_), y(y_) {}
  // Widening from an int or float point.
  template <class T>
  Coordinates(const Point<T>& p) : x(static_cast<double>(p.x)), y(static_cast<double>(p.y)) {}

  bool operator==(const Coordinates&) const = default;

  void set(double x_, double y_) {
    x = x_;
    y = y_;
  }
  Coordinates plus(const Coordinates& o) const { return {x + o.x, y + o.y}; }
  Coordinates minus(const Coordinates& o) const { return {x - o.x, y - o.y}; }
  Coordinates scaled(double k) const { return {k * x, k * y}; }
  // The vector from (x1, y1) to (x2, y2).
  static Coordinates between(double x1, double y1, double x2, double y2) { return {x2 - x1, y2 - y1}; }
  static Coordinates between(const Coordinates& from, const Coordinates& to) {
    return between(from.x, from.y, to.x, to.y);
  }

  double length() const;
  double distance(const Coordinates& p) const;
  // The zero vector stays zero.
  Coordinates normalized() const;
  // Degrees in (-180, 180), the negative x axis giving -180; (0, 0) gives 0.
  double angle() const;
  // 1..4 counter-clockwise from the positive x axis; 0 on an axis.
  int quadrant() const;
  // Counter-clockwise by `degrees`, in place.
  void rotate(double degrees);
  void rotateAround(double degrees, const Coordinates& centre);
};

template <class T>
Point<T>::Point(const Coordinates& c) {
  if constexpr (std::is_same_v<T, int>) {
    x = truncToInt(c.x);
    y = truncToInt(c.y);
  } else {
    x = static_cast<T>(c.x);
    y = static_cast<T>(c.y);
  }
}

// The angle of v measured from the direction d, in degrees.
double angleRelativeTo(const Coordinates& d, const Coordinates& v);

// "left", "right" or "on": which side of the line through a and b the point p
// lies. A signed area below 1 in size counts as "on".
std::string sideOfLine(const Coordinates& p, const Coordinates& a, const Coordinates& b);

// The crossing of the line through p1, p2 with the line through p3, p4. A
// degenerate first line gives p4, a degenerate second line p3; parallel
// lines give the largest finite double in both coordinates.
Coordinates intersectLines(const Coordinates& p1, const Coordinates& p2, const Coordinates& p3,
                           const Coordinates& p4);

// Both ends of the screen count as on it.
bool isOnScreen(int x, int y);
