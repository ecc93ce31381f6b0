#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/Coordinates.h"
#include "data/records/RecordSerialization.h"

TEST(Coordinates, AngleOnAxesAndInQuadrants) {
  struct Case {
    double x, y, angle;
    int quadrant;
  } cases[] = {
      {0, 0, 0, 0},    {1, 0, 0, 0},       {-1, 0, -180, 0},     {0, 5, 90, 0},
      {0, -5, -90, 0}, {1, 1, 45, 1},      {-1, 1, 135, 2},      {-1, -1, -135, 3},
      {1, -1, -45, 4}, {-3, 1e-9, 180, 2}, {-3, -1e-9, -180, 3},
  };
  for (const Case& c : cases) {
    Coordinates v(c.x, c.y);
    EXPECT_NEAR(v.angle(), c.angle, 1e-6) << c.x << "," << c.y;
    EXPECT_EQ(v.quadrant(), c.quadrant) << c.x << "," << c.y;
  }
  // The negative x axis is exactly -180, never +180.
  EXPECT_EQ(Coordinates(-1, 0).angle(), -180.0);
}

TEST(Coordinates, VectorOperations) {
  Coordinates a(3, 4), b(1, -2);
  EXPECT_EQ(a.plus(b), Coordinates(4, 2));
  EXPECT_EQ(a.minus(b), Coordinates(2, 6));
  EXPECT_EQ(a.scaled(-0.5), Coordinates(-1.5, -2));
  EXPECT_EQ(Coordinates::between(1, 2, 4, 0), Coordinates(3, -2));
  EXPECT_EQ(a.length(), 5.0);
  EXPECT_EQ(a.distance(Coordinates(0, 0)), 5.0);
  EXPECT_EQ(a.normalized(), Coordinates(0.6, 0.8));
  EXPECT_EQ(Coordinates(0, 0).normalized(), Coordinates(0, 0));
  a.set(7, 8);
  EXPECT_EQ(a, Coordinates(7, 8));
}

TEST(Coordinates, RotationIsCounterClockwise) {
  Coordinates v(1, 0);
  v.rotate(90);
  EXPECT_NEAR(v.x, 0, 1e-12);
  EXPECT_NEAR(v.y, 1, 1e-12);

  Coordinates p(3, 2);
  p.rotateAround(180, Coordinates(2, 2));
  EXPECT_NEAR(p.x, 1, 1e-12);
  EXPECT_NEAR(p.y, 2, 1e-12);
}

TEST(Coordinates, AngleRelativeToDirection) {
  // v straight up, measured from a direction pointing left: a quarter turn clockwise.
  EXPECT_NEAR(angleRelativeTo(Coordinates(-1, 0), Coordinates(0, 1)), -90, 1e-9);
  EXPECT_NEAR(angleRelativeTo(Coordinates(1, 1), Coordinates(0, 1)), 45, 1e-9);
  EXPECT_NEAR(angleRelativeTo(Coordinates(0, 0), Coordinates(1, -1)), -45, 1e-9);
}

TEST(Coordinates, PointConversions) {
  Coordinates c = Point<int>(-3, 7);
  EXPECT_EQ(c, Coordinates(-3, 7));
  EXPECT_EQ(Point<int>(Coordinates(-2.9, 2.9)), Point<int>(-2, 2));
  EXPECT_EQ(Point<float>(Coordinates(0.5, -1.25)), Point<float>(0.5f, -1.25f));
  // Values an int cannot hold saturate instead of being undefined.
  EXPECT_EQ(Point<int>(Coordinates(1e300, -1e300)), Point<int>(INT_MAX, INT_MIN));
  EXPECT_EQ(Point<int>(Coordinates(std::nan(""), 0)), Point<int>(0, 0));
}

// Records the names and values the stored form hands to an archive.
struct NameRecorder {
  std::vector<std::string> names;
  std::vector<double> values;
  template <class T>
  NameRecorder& operator&(const boost::serialization::nvp<T>& field) {
    names.push_back(field.name());
    values.push_back(static_cast<double>(field.const_value()));
    return *this;
  }
};

TEST(Coordinates, StoredFormIsXThenY) {
  NameRecorder ar;
  Coordinates c(1.5, -2);
  serialize(ar, c, 0);
  Point<int> p(3, 4);
  serialize(ar, p, 0);
  EXPECT_EQ(ar.names, (std::vector<std::string>{"x", "y", "x", "y"}));
  EXPECT_EQ(ar.values, (std::vector<double>{1.5, -2, 3, 4}));
}

TEST(Lines, SideOfLine) {
  // The line from (0, 0) to (10, 0); a point's signed area is 10 * its height.
  Coordinates a(0, 0), b(10, 0);
  struct Case {
    double x, y;
    const char* side;
  } cases[] = {
      {5, 0.09, "on"},     // area 0.9
      {5, -0.1, "right"},  // area -1.0
      {5, 1, "left"},     {5, -1, "right"}, {0, 0, "on"}, {10, 0, "on"}, {20, 0, "on"},
  };
  for (const Case& c : cases) EXPECT_EQ(sideOfLine(Coordinates(c.x, c.y), a, b), c.side) << c.x << "," << c.y;
}

TEST(Lines, IntersectLines) {
  Coordinates cross = intersectLines({0, 0}, {10, 10}, {0, 10}, {10, 0});
  EXPECT_NEAR(cross.x, 5, 1e-12);
  EXPECT_NEAR(cross.y, 5, 1e-12);

  constexpr double kFar = std::numeric_limits<double>::max();
  EXPECT_EQ(intersectLines({0, 0}, {1, 0}, {0, 1}, {5, 1}), Coordinates(kFar, kFar));
  // Degenerate lines: the first gives the second line's second point, the
  // second gives its own point.
  EXPECT_EQ(intersectLines({2, 2}, {2, 2}, {0, 1}, {5, 3}), Coordinates(5, 3));
  EXPECT_EQ(intersectLines({0, 0}, {1, 1}, {4, 4}, {4, 4}), Coordinates(4, 4));
}

TEST(Lines, IsOnScreenIncludesBothEnds) {
  EXPECT_TRUE(isOnScreen(0, 0));
  EXPECT_TRUE(isOnScreen(1280, 720));
  EXPECT_FALSE(isOnScreen(-1, 0));
  EXPECT_FALSE(isOnScreen(0, -1));
  EXPECT_FALSE(isOnScreen(1281, 0));
  EXPECT_FALSE(isOnScreen(0, 721));
}
