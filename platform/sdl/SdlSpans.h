// The pixels SDL's software renderer covers with an untextured or textured
// triangle (or a convex fan of them), worked out row by row so that we can
// draw those very pixels ourselves (ground tiles, one-colour shapes: see
// SdlRaster.h).
#pragma once

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace platform::sdl {

// The rows of a convex shape as SDL's software triangle filler covers them,
// from its corners cut to whole pixels and doubled (so that pixel centres
// fall on odd numbers): a pixel is in when its centre lies inside every
// edge, or on one that is a top or a left edge; the bounding box leaves out
// the column and the row of the largest corner. Worked out row by row, with
// whole numbers only, so that spans drawn by us cover exactly its pixels.
template <int N>
class EdgeRows {
 public:
  // The n (up to N) corners x, y in turn, turning clockwise on the screen
  // when `cw`; false when nothing of it lies inside `clip`.
  bool set(const std::int64_t* x, const std::int64_t* y, int n, bool cw, const SDL_Rect& clip) {
    n_ = n;
    const std::int64_t x0 = *std::min_element(x, x + n) / 2, x1 = *std::max_element(x, x + n) / 2;
    const std::int64_t y0 = *std::min_element(y, y + n) / 2, y1 = *std::max_element(y, y + n) / 2;
    left_ = static_cast<int>(std::max<std::int64_t>(x0, clip.x));
    right_ = static_cast<int>(std::min<std::int64_t>(x1, clip.x + clip.w));
    top_ = static_cast<int>(std::max<std::int64_t>(y0, clip.y));
    bottom_ = static_cast<int>(std::min<std::int64_t>(y1, clip.y + clip.h));
    if (left_ >= right_ || top_ >= bottom_) return false;
    const std::int64_t s = cw ? 1 : -1;
    for (int k = 0; k < n; ++k) {
      const int i = k, j = (k + 1) % n;
      const std::int64_t ex = x[j] - x[i], ey = y[j] - y[i];
      const bool topLeft = cw ? ((ey == 0 && ex > 0) || ey < 0) : ((ey == 0 && ex < 0) || ey > 0);
      // At pixel (X, Y) the centre is (2X + 1, 2Y + 1).
      start(edges_[k], s * (ex * (1 - y[i]) - ey * (1 - x[i])), s * -2 * ey, s * 2 * ex, topLeft ? 0 : 1);
    }
    return true;
  }
  int top() const { return top_; }
  int bottom() const { return bottom_; }
  // The covered pixels [x1, x2) of row top(), then of each next row in turn
  // (one call a row): each edge's bound is stepped on from row to row as a
  // whole quotient and its remainder, with no division.
  void nextSpan(int& x1, int& x2) {
    std::int64_t lo = left_, hi = right_;
    for (int k = 0; k < n_; ++k) {
      Edge& e = edges_[k];
      if (e.d == 0) {
        if (e.q < e.t) hi = lo;
        e.q += e.dq;
        continue;
      }
      if (e.lower)
        lo = std::max(lo, e.q + (e.r != 0));
      else
        hi = std::min(hi, e.q + 1);
      e.q += e.dq;
      e.r += e.dr;
      if (e.r >= e.d) {
        e.r -= e.d;
        ++e.q;
      }
    }
    x1 = static_cast<int>(lo);
    x2 = static_cast<int>(std::max(lo, hi));
  }

 private:
  // Along a row the edge holds where a + b*x >= t, a growing by c a row.
  // With b > 0 that is x >= ceil(n / d) for n = t - a, d = b (a lower
  // bound); with b < 0, x <= floor(n / d) for n = a - t, d = -b. q and r are
  // floor(n / d) and the remainder of the row at hand. With b = 0 the row
  // is all in or all out: q holds a, stepped by dq = c.
  struct Edge {
    std::int64_t t = 0, d = 0, q = 0, r = 0, dq = 0, dr = 0;
    bool lower = false;
  };
  static std::int64_t floorDiv(std::int64_t n, std::int64_t d) {
    std::int64_t q = n / d;
    return (n % d != 0 && n < 0) ? q - 1 : q;
  }
  void start(Edge& e, std::int64_t a, std::int64_t b, std::int64_t c, std::int64_t t) {
    e.t = t;
    if (b == 0) {
      e.d = 0;
      e.q = a + c * top_;
      e.dq = c;
      return;
    }
    e.lower = b > 0;
    e.d = e.lower ? b : -b;
    const std::int64_t n = e.lower ? t - a - c * top_ : a + c * top_ - t;
    const std::int64_t dn = e.lower ? -c : c;
    e.q = floorDiv(n, e.d);
    e.r = n - e.q * e.d;
    e.dq = floorDiv(dn, e.d);
    e.dr = dn - e.dq * e.d;
  }
  Edge edges_[N]{};
  int n_ = 0, left_ = 0, right_ = 0, top_ = 0, bottom_ = 0;
};

// Which pixels SDL's software triangle filler covers with a triangle (it
// cuts each vertex to a whole pixel, toward zero).
class FillerTriangle {
 public:
  enum class Cover {
    Nothing,  // the filler draws no pixel of it (flat, or outside the clip)
    Spans,    // nextSpan gives its rows
    Unsure,   // too far out for the filler's own arithmetic to be trusted
  };

  Cover set(const SDL_Vertex* v, const SDL_Rect& clip) {
    constexpr float kFar = 4096;
    std::int64_t x[3], y[3];
    for (int k = 0; k < 3; ++k) {
      if (!(std::fabs(v[k].position.x) < kFar && std::fabs(v[k].position.y) < kFar)) return Cover::Unsure;
      x[k] = 2 * static_cast<std::int64_t>(static_cast<int>(v[k].position.x));
      y[k] = 2 * static_cast<std::int64_t>(static_cast<int>(v[k].position.y));
    }
    const std::int64_t area = (x[1] - x[0]) * (y[2] - y[0]) - (y[1] - y[0]) * (x[2] - x[0]);
    if (area == 0) return Cover::Nothing;
    return rows_.set(x, y, 3, area > 0, clip) ? Cover::Spans : Cover::Nothing;
  }
  int top() const { return rows_.top(); }
  int bottom() const { return rows_.bottom(); }
  void nextSpan(int& x1, int& x2) { rows_.nextSpan(x1, x2); }

 private:
  EdgeRows<3> rows_;
};

// SDL's software renderer draws two triangles in a row that together make an
// upright rectangle as a copy or a filled rectangle (not by its filler). A
// list that could hold such a pair is left to SDL.
inline bool mayMakeRectangles(const SDL_Vertex* v, int n) {
  for (int t = 0; t + 5 < n; t += 3) {
    float xs[2], ys[2];
    int nx = 0, ny = 0;
    bool upright = true;
    for (int k = t; k < t + 6 && upright; ++k) {
      const SDL_FPoint q = v[k].position;
      if (std::find(xs, xs + nx, q.x) == xs + nx) {
        if (nx == 2)
          upright = false;
        else
          xs[nx++] = q.x;
      }
      if (std::find(ys, ys + ny, q.y) == ys + ny) {
        if (ny == 2)
          upright = false;
        else
          ys[ny++] = q.y;
      }
    }
    if (upright) return true;
  }
  return false;
}

}  // namespace platform::sdl
