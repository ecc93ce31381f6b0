#include "tools/assetgen/Canvas.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {

float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

uint32_t hash3(int32_t x, int32_t y, uint32_t seed) {
  uint32_t h =
      seed * 0x9E3779B9u ^ static_cast<uint32_t>(x) * 0x85EBCA6Bu ^ static_cast<uint32_t>(y) * 0xC2B2AE35u;
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  h ^= h >> 16;
  return h;
}

float lattice(int32_t x, int32_t y, uint32_t seed) {
  return (hash3(x, y, seed) & 0xFFFFFF) / float(0xFFFFFF);
}

float smooth(float t) { return t * t * (3 - 2 * t); }

int wrap(int v, int period) {
  if (period <= 0) return v;
  int m = v % period;
  return m < 0 ? m + period : m;
}

// Value noise at (x, y) in lattice units; a period of 0 means no wrap.
float valueNoise(float x, float y, int px, int py, uint32_t seed) {
  float fx = std::floor(x), fy = std::floor(y);
  int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
  float tx = smooth(x - fx), ty = smooth(y - fy);
  int x0 = wrap(ix, px), x1 = wrap(ix + 1, px), y0 = wrap(iy, py), y1 = wrap(iy + 1, py);
  float a = lattice(x0, y0, seed), b = lattice(x1, y0, seed);
  float c = lattice(x0, y1, seed), d = lattice(x1, y1, seed);
  return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

float segmentDistance(float px, float py, float x0, float y0, float x1, float y1) {
  float dx = x1 - x0, dy = y1 - y0;
  float len2 = dx * dx + dy * dy;
  float t = len2 > 0 ? clamp01(((px - x0) * dx + (py - y0) * dy) / len2) : 0;
  float ex = px - (x0 + t * dx), ey = py - (y0 + t * dy);
  return std::sqrt(ex * ex + ey * ey);
}

}  // namespace

Color sampleRamp(const Ramp& ramp, float t) {
  if (ramp.empty()) return {};
  if (t <= ramp.front().first) return ramp.front().second;
  if (t >= ramp.back().first) return ramp.back().second;
  for (size_t i = 1; i < ramp.size(); ++i) {
    if (t <= ramp[i].first) {
      const auto& [p0, c0] = ramp[i - 1];
      const auto& [p1, c1] = ramp[i];
      float k = p1 > p0 ? (t - p0) / (p1 - p0) : 1;
      return {c0.r + (c1.r - c0.r) * k, c0.g + (c1.g - c0.g) * k, c0.b + (c1.b - c0.b) * k,
              c0.a + (c1.a - c0.a) * k};
    }
  }
  return ramp.back().second;
}

bool parseHexColor(const std::string& s, Color& out) {
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
  float v[4] = {0, 0, 0, 1};
  for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
    int byte = 0;
    for (int k = 0; k < 2; ++k) {
      char ch = s[1 + i * 2 + k];
      int d = (ch >= '0' && ch <= '9')   ? ch - '0'
              : (ch >= 'a' && ch <= 'f') ? ch - 'a' + 10
              : (ch >= 'A' && ch <= 'F') ? ch - 'A' + 10
                                         : -1;
      if (d < 0) return false;
      byte = byte * 16 + d;
    }
    v[i] = byte / 255.0f;
  }
  out = {v[0], v[1], v[2], v[3]};
  return true;
}

Canvas::Canvas(int width, int height)
    : width_(width), height_(height), cw_(width), ch_(height), pixels_(static_cast<size_t>(width) * height) {}

void Canvas::setCell(int x, int y, int w, int h) {
  cx_ = std::clamp(x, 0, width_);
  cy_ = std::clamp(y, 0, height_);
  cw_ = std::clamp(w, 0, width_ - cx_);
  ch_ = std::clamp(h, 0, height_ - cy_);
}

void Canvas::blend(int x, int y, Color c, float coverage) {
  float sa = clamp01(c.a * coverage);
  if (sa <= 0) return;
  Color& d = pixels_[static_cast<size_t>(cy_ + y) * width_ + (cx_ + x)];
  float oa = sa + d.a * (1 - sa);
  if (oa <= 0) {
    d = {};
    return;
  }
  float k = d.a * (1 - sa);
  d.r = (c.r * sa + d.r * k) / oa;
  d.g = (c.g * sa + d.g * k) / oa;
  d.b = (c.b * sa + d.b * k) / oa;
  d.a = oa;
}

template <class F>
void Canvas::forBox(float x0, float y0, float x1, float y1, F&& f) {
  // Clamped as floats first: a shape far off the cell must not overflow an int.
  auto edge = [](float v, int limit) {
    return static_cast<int>(std::clamp(v, 0.0f, static_cast<float>(limit)));
  };
  int ix0 = edge(std::floor(x0), cw_), iy0 = edge(std::floor(y0), ch_);
  int ix1 = edge(std::ceil(x1) + 1, cw_), iy1 = edge(std::ceil(y1) + 1, ch_);
  for (int y = iy0; y < iy1; ++y)
    for (int x = ix0; x < ix1; ++x) f(x, y, x + 0.5f, y + 0.5f);
}

void Canvas::clear(Color c) {
  for (int y = 0; y < ch_; ++y)
    for (int x = 0; x < cw_; ++x) pixels_[static_cast<size_t>(cy_ + y) * width_ + (cx_ + x)] = c;
}

void Canvas::rect(float x, float y, float w, float h, Color c) {
  if (w <= 0 || h <= 0) return;
  forBox(x, y, x + w, y + h, [&](int px, int py, float, float) {
    float ox = std::max(0.0f, std::min<float>(px + 1, x + w) - std::max<float>(px, x));
    float oy = std::max(0.0f, std::min<float>(py + 1, y + h) - std::max<float>(py, y));
    blend(px, py, c, ox * oy);
  });
}

void Canvas::ellipse(float cx, float cy, float rx, float ry, Color c, float soft) {
  if (rx <= 0 || ry <= 0) return;
  float edge = std::max(1.0f, soft);
  float m = std::min(rx, ry);
  forBox(cx - rx - edge, cy - ry - edge, cx + rx + edge, cy + ry + edge,
         [&](int px, int py, float fx, float fy) {
           float nx = (fx - cx) / rx, ny = (fy - cy) / ry;
           float d = (std::sqrt(nx * nx + ny * ny) - 1) * m;  // approximate distance outside the rim
           blend(px, py, c, clamp01(0.5f - d / edge));
         });
}

void Canvas::line(float x0, float y0, float x1, float y1, float width, Color c) {
  float r = std::max(0.5f, width / 2);
  forBox(std::min(x0, x1) - r - 1, std::min(y0, y1) - r - 1, std::max(x0, x1) + r + 1,
         std::max(y0, y1) + r + 1, [&](int px, int py, float fx, float fy) {
           blend(px, py, c, clamp01(r + 0.5f - segmentDistance(fx, fy, x0, y0, x1, y1)));
         });
}

void Canvas::polygon(const std::vector<std::pair<float, float>>& pts, Color c) {
  if (pts.size() < 3) return;
  float minx = pts[0].first, maxx = minx, miny = pts[0].second, maxy = miny;
  for (auto [x, y] : pts) {
    minx = std::min(minx, x), maxx = std::max(maxx, x);
    miny = std::min(miny, y), maxy = std::max(maxy, y);
  }
  size_t n = pts.size();
  forBox(minx - 1, miny - 1, maxx + 1, maxy + 1, [&](int px, int py, float fx, float fy) {
    int winding = 0;
    float dist = 1e30f;
    for (size_t i = 0; i < n; ++i) {
      auto [ax, ay] = pts[i];
      auto [bx, by] = pts[(i + 1) % n];
      // Only edges within a pixel can soften this one; the rest just count.
      if (fy >= std::min(ay, by) - 1 && fy <= std::max(ay, by) + 1 && fx >= std::min(ax, bx) - 1 &&
          fx <= std::max(ax, bx) + 1)
        dist = std::min(dist, segmentDistance(fx, fy, ax, ay, bx, by));
      float side = (bx - ax) * (fy - ay) - (fx - ax) * (by - ay);
      if (ay <= fy && by > fy && side > 0) ++winding;
      if (ay > fy && by <= fy && side < 0) --winding;
    }
    blend(px, py, c, clamp01(winding != 0 ? 0.5f + dist : 0.5f - dist));
  });
}

void Canvas::polyline(const std::vector<std::pair<float, float>>& pts, float width, Color c) {
  if (pts.empty()) return;
  float r = std::max(0.5f, width / 2);
  float minx = pts[0].first, maxx = minx, miny = pts[0].second, maxy = miny;
  for (auto [x, y] : pts) {
    minx = std::min(minx, x), maxx = std::max(maxx, x);
    miny = std::min(miny, y), maxy = std::max(maxy, y);
  }
  auto edge = [](float v, int limit) {
    return static_cast<int>(std::clamp(v, 0.0f, static_cast<float>(limit)));
  };
  int bx0 = edge(std::floor(minx - r - 1), cw_), by0 = edge(std::floor(miny - r - 1), ch_);
  int bx1 = edge(std::ceil(maxx + r + 2), cw_), by1 = edge(std::ceil(maxy + r + 2), ch_);
  if (bx1 <= bx0 || by1 <= by0) return;
  int bw = bx1 - bx0;
  // Each pixel takes the best coverage of any segment, then blends once.
  std::vector<float> cov(static_cast<size_t>(bw) * (by1 - by0), 0.0f);
  size_t n = pts.size();
  for (size_t i = 0; i == 0 || i + 1 < n; ++i) {  // one point alone is a dot
    auto [ax, ay] = pts[i];
    auto [qx, qy] = pts[n > 1 ? i + 1 : i];
    int x0 = std::max(bx0, edge(std::floor(std::min(ax, qx) - r - 1), cw_));
    int y0 = std::max(by0, edge(std::floor(std::min(ay, qy) - r - 1), ch_));
    int x1 = std::min(bx1, edge(std::ceil(std::max(ax, qx) + r + 2), cw_));
    int y1 = std::min(by1, edge(std::ceil(std::max(ay, qy) + r + 2), ch_));
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        float k = clamp01(r + 0.5f - segmentDistance(x + 0.5f, y + 0.5f, ax, ay, qx, qy));
        float& dst = cov[static_cast<size_t>(y - by0) * bw + (x - bx0)];
        dst = std::max(dst, k);
      }
  }
  for (int y = by0; y < by1; ++y)
    for (int x = bx0; x < bx1; ++x) blend(x, y, c, cov[static_cast<size_t>(y - by0) * bw + (x - bx0)]);
}

void Canvas::ring(float cx, float cy, float r, float width, float a0, float a1, Color c) {
  if (r <= 0 || width <= 0) return;
  if (a1 < a0) std::swap(a0, a1);
  float span = a1 - a0;
  bool whole = span >= 360;
  float inner = r - width;
  constexpr float kDeg = 3.14159265f / 180;
  // The two straight ends as unit directions from the centre.
  float e0x = std::cos(a0 * kDeg), e0y = std::sin(a0 * kDeg);
  float e1x = std::cos(a1 * kDeg), e1y = std::sin(a1 * kDeg);
  auto rayDistance = [](float px, float py, float ux, float uy) {
    float t = std::max(0.0f, px * ux + py * uy);
    float ex = px - ux * t, ey = py - uy * t;
    return std::sqrt(ex * ex + ey * ey);
  };
  forBox(cx - r - 1, cy - r - 1, cx + r + 1, cy + r + 1, [&](int px, int py, float fx, float fy) {
    float dx = fx - cx, dy = fy - cy;
    float d = std::sqrt(dx * dx + dy * dy);
    float k = clamp01(0.5f - (d - r));
    if (inner > 0) k *= clamp01(0.5f - (inner - d));
    if (k <= 0) return;
    if (!whole) {
      float th = std::atan2(dy, dx) / kDeg;
      float rel = std::fmod(th - a0 + 720.0f, 360.0f);
      float end = std::min(rayDistance(dx, dy, e0x, e0y), rayDistance(dx, dy, e1x, e1y));
      k *= rel <= span ? clamp01(0.5f + end) : clamp01(0.5f - end);
    }
    blend(px, py, c, k);
  });
}

void Canvas::roundRect(float x, float y, float w, float h, float r, float stroke, Color c) {
  if (w <= 0 || h <= 0) return;
  float hx = w / 2, hy = h / 2, cx = x + hx, cy = y + hy;
  r = std::clamp(r, 0.0f, std::min(hx, hy));
  forBox(x - 1, y - 1, x + w + 1, y + h + 1, [&](int px, int py, float fx, float fy) {
    float qx = std::fabs(fx - cx) - (hx - r), qy = std::fabs(fy - cy) - (hy - r);
    float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    float d = std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;  // signed, < 0 inside
    float k = clamp01(0.5f - d);
    if (stroke > 0) k -= clamp01(0.5f - (d + stroke));
    blend(px, py, c, k);
  });
}

void Canvas::linearGradient(float x0, float y0, float x1, float y1, const Ramp& ramp) {
  float dx = x1 - x0, dy = y1 - y0;
  float len2 = dx * dx + dy * dy;
  forBox(0, 0, cw_, ch_, [&](int px, int py, float fx, float fy) {
    float t = len2 > 0 ? ((fx - x0) * dx + (fy - y0) * dy) / len2 : 0;
    blend(px, py, sampleRamp(ramp, t), 1);
  });
}

void Canvas::radialGradient(float cx, float cy, float r, const Ramp& ramp) {
  if (r <= 0) return;
  forBox(cx - r, cy - r, cx + r, cy + r, [&](int px, int py, float fx, float fy) {
    float t = std::sqrt((fx - cx) * (fx - cx) + (fy - cy) * (fy - cy)) / r;
    if (t <= 1) blend(px, py, sampleRamp(ramp, t), 1);
  });
}

void Canvas::noise(const NoiseParams& p, const Ramp& ramp) {
  float scale = std::max(1.0f, p.scale);
  int octaves = std::clamp(p.octaves, 1, 8);
  forBox(0, 0, cw_, ch_, [&](int px, int py, float fx, float fy) {
    float sum = 0, norm = 0, amp = 1;
    for (int o = 0; o < octaves; ++o) {
      float cell = scale / static_cast<float>(1 << o);
      int perx = 0, pery = 0;
      float sx = cell, sy = cell;
      if (p.tile) {
        // Whole lattice cells across the area, so the right edge meets the left.
        perx = std::max(1, static_cast<int>(std::lround(cw_ / cell)));
        pery = std::max(1, static_cast<int>(std::lround(ch_ / cell)));
        sx = static_cast<float>(cw_) / perx;
        sy = static_cast<float>(ch_) / pery;
      }
      sum += amp * valueNoise((fx + p.offsetX) / sx, (fy + p.offsetY) / sy, perx, pery, p.seed + o * 7919u);
      norm += amp;
      amp *= p.persistence;
    }
    blend(px, py, sampleRamp(ramp, sum / norm), 1);
  });
}

void Canvas::wash(float cx, float cy, float rx, float ry, Color c, float rough, uint32_t seed) {
  if (rx <= 0 || ry <= 0) return;
  // A periodic wobble of the rim: a few sines with phases from the seed.
  float phase[4], weight[4] = {0.5f, 0.3f, 0.15f, 0.1f};
  for (int i = 0; i < 4; ++i) phase[i] = lattice(i, 0, seed) * 6.2831853f;
  float m = std::min(rx, ry);
  float reach = 1 + std::fabs(rough);
  forBox(cx - rx * reach - 1, cy - ry * reach - 1, cx + rx * reach + 1, cy + ry * reach + 1,
         [&](int px, int py, float fx, float fy) {
           float nx = (fx - cx) / rx, ny = (fy - cy) / ry;
           float th = std::atan2(ny, nx);
           float wobble = 0;
           for (int i = 0; i < 4; ++i) wobble += weight[i] * std::sin(th * (i * 2 + 3) + phase[i]);
           float rim = 1 + rough * wobble;
           float inside = (rim - std::sqrt(nx * nx + ny * ny)) * m;  // pixels inside the rim
           float cov = clamp01(0.5f + inside);
           if (cov <= 0) return;
           float pool = std::exp(-std::max(0.0f, inside) / 2.5f);
           float grain = (lattice(px + cx_, py + cy_, seed ^ 0xA5A5u) - 0.5f) * 0.12f;
           Color k = c;
           k.a = clamp01(c.a * (0.72f + 0.28f * pool + grain));
           blend(px, py, k, cov);
         });
}

void Canvas::cover(int x, int y, Color c, float coverage) {
  if (x < 0 || y < 0 || x >= cw_ || y >= ch_) return;
  blend(x, y, c, coverage);
}

Canvas Canvas::enlarged(int w, int h, int cols, int rows) const {
  Canvas out(w, h);
  int scw = width_ / cols, sch = height_ / rows, dcw = w / cols, dch = h / rows;
  if (scw < 1 || sch < 1 || dcw < 1 || dch < 1) return out;
  for (int row = 0; row < rows; ++row)
    for (int col = 0; col < cols; ++col)
      for (int y = 0; y < dch; ++y) {
        float sy = std::clamp((y + 0.5f) * sch / dch - 0.5f, 0.0f, static_cast<float>(sch - 1));
        int y0 = static_cast<int>(sy), y1 = std::min(y0 + 1, sch - 1);
        float ty = sy - y0;
        for (int x = 0; x < dcw; ++x) {
          float sx = std::clamp((x + 0.5f) * scw / dcw - 0.5f, 0.0f, static_cast<float>(scw - 1));
          int x0 = static_cast<int>(sx), x1 = std::min(x0 + 1, scw - 1);
          float tx = sx - x0;
          float acc[4] = {0, 0, 0, 0};
          auto take = [&](int px, int py, float k) {
            const Color& p = at(col * scw + px, row * sch + py);
            acc[0] += p.r * p.a * k, acc[1] += p.g * p.a * k, acc[2] += p.b * p.a * k, acc[3] += p.a * k;
          };
          take(x0, y0, (1 - tx) * (1 - ty));
          take(x1, y0, tx * (1 - ty));
          take(x0, y1, (1 - tx) * ty);
          take(x1, y1, tx * ty);
          Color& d = out.pixels_[static_cast<size_t>(row * dch + y) * w + (col * dcw + x)];
          d = acc[3] > 0 ? Color{acc[0] / acc[3], acc[1] / acc[3], acc[2] / acc[3], acc[3]} : Color{};
        }
      }
  return out;
}

std::vector<uint8_t> Canvas::rgba8() const {
  std::vector<uint8_t> out(pixels_.size() * 4);
  for (size_t i = 0; i < pixels_.size(); ++i) {
    const Color& c = pixels_[i];
    out[i * 4 + 0] = static_cast<uint8_t>(std::lround(clamp01(c.r) * 255));
    out[i * 4 + 1] = static_cast<uint8_t>(std::lround(clamp01(c.g) * 255));
    out[i * 4 + 2] = static_cast<uint8_t>(std::lround(clamp01(c.b) * 255));
    out[i * 4 + 3] = static_cast<uint8_t>(std::lround(clamp01(c.a) * 255));
  }
  return out;
}

}  // namespace assetgen
