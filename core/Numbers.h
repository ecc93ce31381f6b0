// Number conversions that never hit undefined behaviour: a double that does
// not fit an int (or is NaN) must not crash or poison the game, whatever a
// script or a data file hands us.
#pragma once

#include <climits>
#include <cmath>

// Truncates toward zero; saturates at the int range, NaN gives 0.
inline int truncToInt(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return INT_MAX;
  if (v <= -2147483648.0) return INT_MIN;
  return static_cast<int>(v);
}

// a + b, saturating at the int range (sums of values scripts hand in).
inline int addSaturated(int a, int b) {
  const long long sum = static_cast<long long>(a) + b;
  if (sum > INT_MAX) return INT_MAX;
  if (sum < INT_MIN) return INT_MIN;
  return static_cast<int>(sum);
}

// Script results meant as integers are rounded to the nearest integer, a
// tie going to the even neighbour (the scripts were written against that
// conversion). Saturates like truncToInt.
inline int roundToInt(double v) {
  if (std::isnan(v)) return 0;
  double r = std::nearbyint(v);
  if (r >= 2147483647.0) return INT_MAX;
  if (r <= -2147483648.0) return INT_MIN;
  return static_cast<int>(r);
}
