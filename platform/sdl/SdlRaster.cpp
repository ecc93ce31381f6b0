#include "platform/sdl/SdlRaster.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <tuple>
#include <utility>
#include <vector>

namespace platform::sdl {

namespace {

// A vertex of the repeated-texture clipper, in picture units (u, v in tiles).
struct TileVertex {
  float x, y, u, v, r, g, b, a;
};
TileVertex lerp(const TileVertex& p, const TileVertex& q, float t) {
  return TileVertex{p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t, p.u + (q.u - p.u) * t,
                    p.v + (q.v - p.v) * t, p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t,
                    p.b + (q.b - p.b) * t, p.a + (q.a - p.a) * t};
}
// SDL's software renderer cuts triangle vertices down to whole pixels (a
// vertex at x = 20.99 starts its triangle at pixel 20). Positions are first
// rounded to 1/256 pixel, so that the last-bit noise of clipping (591.99997
// for a border at 592) cannot move an edge by a whole pixel, and the whole-tile
// copies take their edges by the same rule: no row or column is left out
// where copies meet cut tiles.
float onPixelGrid(double v) { return static_cast<float>(std::round(v * 256.0) / 256.0); }
int pixelEdge(double v) { return static_cast<int>(std::floor(onPixelGrid(v))); }

// Where an edge crosses a tile border. Two triangles that share an edge
// walk it in opposite directions; the crossing is computed from the same
// endpoint either way, so that both get the very same point: with vertices
// cut down to whole pixels (above), a last-bit difference could move one
// side's edge and leave a gap along the shared edge.
TileVertex crossing(const TileVertex& a, const TileVertex& b, float da, float db) {
  auto before = [](const TileVertex& p, const TileVertex& q) {
    return std::tie(p.x, p.y, p.u, p.v) < std::tie(q.x, q.y, q.u, q.v);
  };
  return before(b, a) ? lerp(b, a, db / (db - da)) : lerp(a, b, da / (da - db));
}

// A list of at most N items in place: the clipper runs for every tile a
// triangle covers, and a triangle cut by a tile's four borders has at most
// seven corners.
template <class T, std::size_t N>
class SmallList {
 public:
  SmallList() = default;
  SmallList(const T* first, const T* last) {
    for (; first != last; ++first) push_back(*first);
  }
  // Only the items in use are copied (the rest are never read).
  SmallList(const SmallList& o) : n_(o.n_) { std::copy(o.items_.begin(), o.items_.begin() + n_, items_.begin()); }
  SmallList& operator=(const SmallList& o) {
    n_ = o.n_;
    std::copy(o.items_.begin(), o.items_.begin() + n_, items_.begin());
    return *this;
  }
  void clear() { n_ = 0; }
  void push_back(const T& x) {
    if (n_ < N) items_[n_++] = x;
  }
  void pop_back() { --n_; }
  std::size_t size() const { return n_; }
  bool empty() const { return n_ == 0; }
  T& operator[](std::size_t i) { return items_[i]; }
  const T& operator[](std::size_t i) const { return items_[i]; }
  const T& front() const { return items_[0]; }
  const T& back() const { return items_[n_ - 1]; }
  const T* begin() const { return items_.data(); }
  const T* end() const { return items_.data() + n_; }

 private:
  std::array<T, N> items_;
  std::size_t n_ = 0;
};
using TilePiece = SmallList<TileVertex, 8>;

// The part of a convex polygon where sign * (coord - limit) >= 0, into `out`.
void clipPolygon(const TilePiece& poly, TilePiece& out, bool onU, float limit, float sign) {
  out.clear();
  const std::size_t n = poly.size();
  for (std::size_t i = 0; i < n; ++i) {
    const TileVertex& a = poly[i];
    const TileVertex& b = poly[i + 1 == n ? 0 : i + 1];
    float da = sign * ((onU ? a.u : a.v) - limit);
    float db = sign * ((onU ? b.u : b.v) - limit);
    if (da >= 0) out.push_back(a);
    if ((da >= 0) != (db >= 0)) out.push_back(crossing(a, b, da, db));
  }
}

// The screen position of a texture point under a triangle's mapping. Tile
// borders are placed through it, so that two tiles meeting at a border round
// it the same way (clipped vertices differ in their last bits).
struct TextureMap {
  double x0, y0, u0, v0, xu, xv, yu, yv;  // x = x0 + xu*(u-u0) + xv*(v-v0), y likewise
  bool ok = false;
  // How far (in tiles) the corners clipped from the triangle may stray from
  // where they belong: some float steps of its largest texture coordinate.
  float noise = 0;
  explicit TextureMap(const TileVertex* t) {
    float largest = 1;
    for (int k = 0; k < 3; ++k) largest = std::max({largest, std::fabs(t[k].u), std::fabs(t[k].v)});
    noise = 32 * std::numeric_limits<float>::epsilon() * largest;
    double du1 = t[1].u - t[0].u, dv1 = t[1].v - t[0].v, du2 = t[2].u - t[0].u, dv2 = t[2].v - t[0].v;
    double det = du1 * dv2 - du2 * dv1;
    x0 = t[0].x;
    y0 = t[0].y;
    u0 = t[0].u;
    v0 = t[0].v;
    xu = xv = yu = yv = 0;
    if (std::fabs(det) < 1e-12) return;
    double dx1 = t[1].x - t[0].x, dy1 = t[1].y - t[0].y, dx2 = t[2].x - t[0].x, dy2 = t[2].y - t[0].y;
    xu = (dx1 * dv2 - dx2 * dv1) / det;
    xv = (dx2 * du1 - dx1 * du2) / det;
    yu = (dy1 * dv2 - dy2 * dv1) / det;
    yv = (dy2 * du1 - dy1 * du2) / det;
    ok = true;
  }
  double x(double u, double v) const { return x0 + xu * (u - u0) + xv * (v - v0); }
  double y(double u, double v) const { return y0 + yu * (u - u0) + yv * (v - v0); }
};

SDL_Color vertexColour(const TileVertex& v) {
  return SDL_Color{static_cast<Uint8>(std::lround(v.r)), static_cast<Uint8>(std::lround(v.g)),
                   static_cast<Uint8>(std::lround(v.b)), static_cast<Uint8>(std::lround(v.a))};
}
bool sameColour(const TileVertex& a, const TileVertex& b) {
  // Pieces of a triangle of one colour keep its very numbers.
  if (a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a) return true;
  const SDL_Color x = vertexColour(a), y = vertexColour(b);
  return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
}

// How near (in pixels, and in tiles) clipped corners count as one.
constexpr float kTileCutEps = 1e-3f;

// The copy of the part [u0, u1] x [v0, v1] of tile (tileU, tileV), an
// upright rectangle under `map`; false when it cannot be a copy (a part of a
// tile not drawn at the picture's size).
bool tileRectOf(const TextureMap& map, float u0, float u1, float v0, float v1, float tileU, float tileV, int tw,
                int th, int flip, SDL_Color colour, std::vector<TileRect>& out) {
  constexpr float kEps = kTileCutEps;
  const bool whole = std::fabs(u0 - tileU) < kEps && std::fabs(u1 - tileU - 1) < kEps &&
                     std::fabs(v0 - tileV) < kEps && std::fabs(v1 - tileV - 1) < kEps;
  // A part of a tile: only for a tile drawn upright at the picture's size,
  // where each pixel shows the texel at its offset from the tile's corner.
  constexpr double kSize = 1e-4;
  if (!whole && !(std::fabs(map.xu - tw) < kSize && std::fabs(map.yv - th) < kSize &&
                  std::fabs(map.xv) < kSize && std::fabs(map.yu) < kSize))
    return false;
  // The copies' edges follow the rule of SDL's triangles next to them.
  auto edge = [](double e) { return pixelEdge(e); };
  const double xa = map.x(u0, v0), xb = map.x(u1, v0);
  const double ya = map.y(u0, v0), yd = map.y(u0, v1);
  int x1 = edge(std::min(xa, xb)), x2 = edge(std::max(xa, xb));
  int y1 = edge(std::min(ya, yd)), y2 = edge(std::max(ya, yd));
  if (x2 <= x1 || y2 <= y1) return true;  // nothing to cover
  TileRect r;
  r.dst = SDL_Rect{x1, y1, x2 - x1, y2 - y1};
  if (!whole) {
    const int ox = edge(map.x(tileU, tileV)), oy = edge(map.y(tileU, tileV));
    r.src = SDL_Rect{x1 - ox, y1 - oy, r.dst.w, r.dst.h};
    if (r.src.x < 0 || r.src.y < 0 || r.src.x + r.src.w > tw || r.src.y + r.src.h > th) return false;
  }
  r.flip = flip;
  r.colour = colour;
  out.push_back(r);
  return true;
}

// A clipped piece that covers one whole tile as an upright rectangle is drawn
// as a plain copy: SDL's software triangle filler is many times slower. So is
// a piece that is only part of a tile when the tile is drawn at the picture's
// size (`tw` x `th`): a copy of that part of the picture.
bool asTileRect(const TilePiece& poly, float tileU, float tileV, const TextureMap& map, int tw, int th,
                std::vector<TileRect>& out) {
  if (!map.ok) return false;
  constexpr float kEps = kTileCutEps;
  SmallList<const TileVertex*, 8> pts;
  for (const TileVertex& q : poly) {
    if (!pts.empty() && std::fabs(pts.back()->x - q.x) < kEps && std::fabs(pts.back()->y - q.y) < kEps)
      continue;
    pts.push_back(&q);
  }
  if (pts.size() == 5 && std::fabs(pts.front()->x - pts.back()->x) < kEps &&
      std::fabs(pts.front()->y - pts.back()->y) < kEps)
    pts.pop_back();
  if (pts.size() != 4) return false;
  float u0 = pts[0]->u, u1 = u0, v0 = pts[0]->v, v1 = v0;
  for (const TileVertex* q : pts) {
    u0 = std::min(u0, q->u);
    u1 = std::max(u1, q->u);
    v0 = std::min(v0, q->v);
    v1 = std::max(v1, q->v);
  }
  const TileVertex* corner[2][2] = {{nullptr, nullptr}, {nullptr, nullptr}};
  for (const TileVertex* q : pts) {
    int cu = std::fabs(q->u - u0) < kEps ? 0 : (std::fabs(q->u - u1) < kEps ? 1 : -1);
    int cv = std::fabs(q->v - v0) < kEps ? 0 : (std::fabs(q->v - v1) < kEps ? 1 : -1);
    if (cu < 0 || cv < 0 || corner[cu][cv]) return false;
    corner[cu][cv] = q;
  }
  const TileVertex &a = *corner[0][0], &b = *corner[1][0], &c = *corner[1][1], &d = *corner[0][1];
  constexpr float kPx = 0.01f;
  if (std::fabs(a.x - d.x) > kPx || std::fabs(b.x - c.x) > kPx || std::fabs(a.y - b.y) > kPx ||
      std::fabs(d.y - c.y) > kPx)
    return false;
  for (const TileVertex* q : {&b, &c, &d})
    if (!sameColour(*q, a)) return false;
  // A side on a tile border is placed through the border itself: the
  // corners clipped there differ in their last bits (the tile on its other
  // side takes the least of them where this one takes the most), and both
  // tiles must round the border to the same pixel. A side of the triangle's
  // own that lies near a border stays where it is.
  auto onBorder = [&map](float side, float border) {
    const float near = map.noise;
    return std::fabs(side - border) <= near ? border : std::fabs(side - border - 1) <= near ? border + 1 : side;
  };
  u0 = onBorder(u0, tileU);
  u1 = onBorder(u1, tileU);
  v0 = onBorder(v0, tileV);
  v1 = onBorder(v1, tileV);
  const int flip = (b.x < a.x ? SDL_FLIP_HORIZONTAL : 0) | (d.y < a.y ? SDL_FLIP_VERTICAL : 0);
  return tileRectOf(map, u0, u1, v0, v1, tileU, tileV, tw, th, flip, vertexColour(a), out);
}

// The tiles a triangle covers whole, found without cutting: its edges in
// texture units, each scaled to give the distance inside it. A tile whose
// corners are all inside every edge by more than the clipping's noise is
// cut into its four corners and nothing else, and drawn as one copy when
// the triangle is of one colour and shows its tiles upright (asTileRect's
// tests, on the mapping itself).
class WholeTiles {
 public:
  WholeTiles(const TileVertex* t, const TextureMap& map) {
    // asTileRect lets an upright copy's sides lean by 0.01 pixel, measured on
    // the clipped corners; tiles that lean near that are left to it. (Tiles
    // a few thousandths of a pixel across are points to it.)
    constexpr double kLean = 0.005, kPoint = 2.0 * kTileCutEps;
    plain_ = map.ok && std::fabs(map.xv) <= kLean && std::fabs(map.yu) <= kLean && std::fabs(map.xu) >= kPoint &&
             std::fabs(map.yv) >= kPoint;
    for (int k = 1; k < 3; ++k)
      plain_ = plain_ && t[k].r == t[0].r && t[k].g == t[0].g && t[k].b == t[0].b && t[k].a == t[0].a;
    const double det = (double(t[1].u) - t[0].u) * (double(t[2].v) - t[0].v) -
                       (double(t[2].u) - t[0].u) * (double(t[1].v) - t[0].v);
    if (!plain_ || std::fabs(det) < 1e-9) {
      plain_ = false;
      return;
    }
    const double side = det > 0 ? 1 : -1;
    for (int k = 0; k < 3; ++k) {
      const TileVertex &p = t[k], &q = t[(k + 1) % 3];
      const double eu = double(q.u) - p.u, ev = double(q.v) - p.v, len = std::hypot(eu, ev);
      // Inside: side * cross(q - p, x - p) > 0.
      b_[k] = -side * ev / len;
      c_[k] = side * eu / len;
      a_[k] = -(b_[k] * p.u + c_[k] * p.v);
    }
    flip_ = (map.xu < 0 ? SDL_FLIP_HORIZONTAL : 0) | (map.yv < 0 ? SDL_FLIP_VERTICAL : 0);
    colour_ = vertexColour(t[0]);
  }
  // True when tile (i, j) is covered whole and its copy, if any, is in `out`.
  bool take(const TextureMap& map, long i, long j, int tw, int th, std::vector<TileRect>& out) const {
    if (!plain_) return false;
    constexpr double kMargin = 1e-3;
    for (int k = 0; k < 3; ++k)
      if (a_[k] + b_[k] * double(i) + c_[k] * double(j) + std::min(b_[k], 0.0) + std::min(c_[k], 0.0) < kMargin)
        return false;
    const float u = float(i), v = float(j);
    return tileRectOf(map, u, u + 1, v, v + 1, u, v, tw, th, flip_, colour_, out);
  }

 private:
  bool plain_ = false;
  double a_[3]{}, b_[3]{}, c_[3]{};
  int flip_ = 0;
  SDL_Color colour_{};
};

// A triangle list covering more tiles than this is not drawn (a broken
// mapping would otherwise stall the frame).
constexpr long kMaxTilesPerTriangle = 4096;

// True when the part [u0, u1] x [v0, v1] of the texture lies wholly off the
// draw area under the triangle's mapping: nothing of it could be drawn (the
// margin covers the rounding of vertices and copy edges to whole pixels).
bool offArea(const TextureMap& map, float u0, float u1, float v0, float v1, const SDL_Rect& area) {
  if (!map.ok) return false;
  double x1 = map.x(u0, v0), x2 = x1, y1 = map.y(u0, v0), y2 = y1;
  for (auto [u, v] : {std::pair{u1, v0}, {u0, v1}, {u1, v1}}) {
    x1 = std::min(x1, map.x(u, v));
    x2 = std::max(x2, map.x(u, v));
    y1 = std::min(y1, map.y(u, v));
    y2 = std::max(y2, map.y(u, v));
  }
  constexpr double kMargin = 2;
  return x2 < area.x - kMargin || y2 < area.y - kMargin || x1 > area.x + area.w + kMargin ||
         y1 > area.y + area.h + kMargin;
}

// A piece of one triangle inside tile (i, j), kept for the triangle filler
// unless it merges with the other pieces of its tile.
struct TilePieceAt {
  long i, j;
  int map;  // the mapping of the triangle it was cut from
  TilePiece poly;
  bool merged = false;
};

// The vertex handed to SDL: positions on the pixel grid, texture coordinates
// within the tile's copy of the picture.
SDL_Vertex tileVertexOut(const TileVertex& tv, float tileU, float tileV) {
  SDL_Vertex o;
  o.position = SDL_FPoint{onPixelGrid(tv.x), onPixelGrid(tv.y)};
  o.color = vertexColour(tv);
  o.tex_coord = SDL_FPoint{std::clamp(tv.u - tileU, 0.0f, 1.0f), std::clamp(tv.v - tileV, 0.0f, 1.0f)};
  return o;
}

double pieceArea(const TilePiece& poly) {
  double twice = 0;
  for (std::size_t k = 0; k < poly.size(); ++k) {
    const TileVertex &a = poly[k], &b = poly[(k + 1) % poly.size()];
    twice += double(a.u) * b.v - double(b.u) * a.v;
  }
  return std::fabs(twice) / 2;
}

// True when some edge of `a` has all of `b` on its outer side (in texture
// units, with a margin for clipping noise): two convex pieces that only touch.
bool separatedBy(const TilePiece& a, const TilePiece& b) {
  constexpr double kTouch = 1e-4;
  double orient = 0;
  for (std::size_t k = 0; k < a.size(); ++k) {
    const TileVertex &p = a[k], &q = a[(k + 1) % a.size()];
    orient += double(p.u) * q.v - double(q.u) * p.v;
  }
  const double side = orient >= 0 ? 1 : -1;
  for (std::size_t k = 0; k < a.size(); ++k) {
    const TileVertex &p = a[k], &q = a[(k + 1) % a.size()];
    const double eu = q.u - p.u, ev = q.v - p.v, len = std::hypot(eu, ev);
    if (len < 1e-9) continue;
    bool allOut = true;
    for (const TileVertex& r : b) {
      const double cross = side * (eu * (r.v - p.v) - ev * (r.u - p.u)) / len;
      if (cross > kTouch) {
        allOut = false;
        break;
      }
    }
    if (allOut) return true;
  }
  return false;
}

bool sameMapping(const TextureMap& a, const TextureMap& b, double u, double v) {
  constexpr double kPx = 1e-2;
  for (double du : {0.0, 1.0})
    for (double dv : {0.0, 1.0})
      if (std::fabs(a.x(u + du, v + dv) - b.x(u + du, v + dv)) > kPx ||
          std::fabs(a.y(u + du, v + dv) - b.y(u + du, v + dv)) > kPx)
        return false;
  return true;
}

// The pieces several triangles leave in one tile (a tile the border between
// two triangles crosses) are drawn as one copy when together they fill an
// upright rectangle under one mapping: the tile then shows its picture
// exactly as its whole neighbours do, with no seam where the triangles meet.
// The triangle filler samples its pieces a texel short of a copy.
void mergeTilePieces(std::vector<TilePieceAt>& pieces, const std::vector<TextureMap>& maps, int tw, int th,
                     std::vector<TileRect>& rects) {
  if (pieces.size() < 2) return;
  std::vector<std::size_t> order(pieces.size());
  for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return std::tie(pieces[a].j, pieces[a].i) < std::tie(pieces[b].j, pieces[b].i);
  });
  // A tile that many triangles meet in is left to the filler: the checks
  // grow with the square of the number of pieces.
  constexpr std::size_t kMaxGroup = 32;
  for (std::size_t first = 0, last = 0; first < order.size(); first = last) {
    const TilePieceAt& lead = pieces[order[first]];
    last = first + 1;
    while (last < order.size() && pieces[order[last]].i == lead.i && pieces[order[last]].j == lead.j) ++last;
    const std::size_t n = last - first;
    if (n < 2 || n > kMaxGroup) continue;
    const TextureMap& map = maps[static_cast<std::size_t>(lead.map)];
    const float tileU = float(lead.i), tileV = float(lead.j);
    bool ok = map.ok;
    double area = 0;
    float u0 = lead.poly[0].u, u1 = u0, v0 = lead.poly[0].v, v1 = v0;
    for (std::size_t a = first; a < last && ok; ++a) {
      const TilePieceAt& piece = pieces[order[a]];
      ok = sameMapping(map, maps[static_cast<std::size_t>(piece.map)], tileU, tileV);
      for (const TileVertex& q : piece.poly) {
        ok = ok && sameColour(q, lead.poly[0]);
        u0 = std::min(u0, q.u);
        u1 = std::max(u1, q.u);
        v0 = std::min(v0, q.v);
        v1 = std::max(v1, q.v);
      }
      area += pieceArea(piece.poly);
      for (std::size_t b = a + 1; b < last && ok; ++b)
        ok = separatedBy(piece.poly, pieces[order[b]].poly) || separatedBy(pieces[order[b]].poly, piece.poly);
    }
    const double box = double(u1 - u0) * double(v1 - v0);
    if (!ok || box <= 0 || std::fabs(area - box) > 1e-4 * box) continue;
    // The rectangle they fill, as one piece with the lead's mapping.
    TilePiece rect;
    for (auto [u, v] : {std::pair{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}}) {
      TileVertex q = lead.poly[0];
      q.u = u;
      q.v = v;
      q.x = static_cast<float>(map.x(u, v));
      q.y = static_cast<float>(map.y(u, v));
      rect.push_back(q);
    }
    if (!asTileRect(rect, tileU, tileV, map, tw, th, rects)) continue;
    for (std::size_t a = first; a < last; ++a) pieces[order[a]].merged = true;
  }
}

// True when a triangle cut from this mapping shows its tile at the
// picture's size, upright: each of its pixels shows the texel at its offset
// from the tile's corner.
bool isTranslation(const TextureMap& map, int tw, int th) {
  constexpr double kSize = 1e-4;
  return map.ok && std::fabs(map.xu - tw) < kSize && std::fabs(map.yv - th) < kSize && std::fabs(map.xv) < kSize &&
         std::fabs(map.yu) < kSize;
}

// a + (b - a) * w / 256 for each of the four channels, w in 0..256.
inline Uint32 mixPixels(Uint32 a, Uint32 b, Uint32 w) {
  const Uint32 rb = ((a & 0x00FF00FFu) * (256 - w) + (b & 0x00FF00FFu) * w) >> 8 & 0x00FF00FFu;
  const Uint32 ag = ((a >> 8 & 0x00FF00FFu) * (256 - w) + (b >> 8 & 0x00FF00FFu) * w) & 0xFF00FF00u;
  return rb | ag;
}

using Tap = SampleTap;

// Two rows of pixels mixed as mixPixels mixes each pair, byte by byte in 16
// bits (a byte weighed by at most 256 stays below 65536), so that the loop
// runs in vector registers.
__attribute__((target_clones("avx2", "default"))) void mixRows(const Uint32* top, const Uint32* bottom, Uint32 w,
                                                                Uint32* out, std::size_t n) {
  const auto* a = reinterpret_cast<const std::uint8_t*>(top);
  const auto* b = reinterpret_cast<const std::uint8_t*>(bottom);
  auto* o = reinterpret_cast<std::uint8_t*>(out);
  const auto wb = static_cast<std::uint16_t>(w), wa = static_cast<std::uint16_t>(256 - w);
  for (std::size_t i = 0; i < 4 * n; ++i)
    o[i] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(a[i] * wa + b[i] * wb) >> 8);
}

// The bilinear taps of a pixel centre `t` texels into a row (or column) of
// n texels, kept inside it.
// The texel nearest sampling takes for pixel i of n stretched from m
// texels, stepped in 16.16 fixed point from half a step in, as SDL's copies
// do (a texel boundary that falls on a pixel centre goes to the texel
// before it).
inline int nearestAt(int i, int n, int m) {
  const std::uint64_t step = (std::uint64_t{static_cast<unsigned>(m)} << 16) / static_cast<unsigned>(n);
  return static_cast<int>(std::min<std::uint64_t>((static_cast<std::uint64_t>(i) * step + step / 2) >> 16, m - 1));
}

inline Tap tapAt(double t, int n) {
  const double f = std::clamp(t - 0.5, 0.0, n - 1.0);
  const int i0 = static_cast<int>(f);
  return Tap{i0, std::min(i0 + 1, n - 1), static_cast<Uint32>((f - i0) * 256.0)};
}

}  // namespace

struct Rasteriser::TileScratch {
  std::vector<SDL_Vertex> vertices;
  std::vector<TileRect> rects;
  std::vector<TilePieceAt> pieces;
  std::vector<TextureMap> maps;
  // For each triangle handed on: the screen position of its tile's corner,
  // when every triangle shows its tile as a plain translation.
  std::vector<SDL_Point> origins;
  bool translated = false;
  std::vector<SpanRun> runs;
  std::vector<FillerTriangle> filler;
  std::vector<std::pair<int, int>> row;
  // One-colour triangles drawn as spans: rectangles of rows, and the spans
  // of a layer's batch and of the triangle at hand.
  std::vector<SDL_Rect> spanRects, batch, triangle;
};

Rasteriser::Rasteriser() : tiles_(std::make_unique<TileScratch>()) {}

Rasteriser::~Rasteriser() = default;

std::vector<TileRect>& Rasteriser::cutRects() { return tiles_->rects; }

std::vector<SDL_Vertex>& Rasteriser::cutVertices() { return tiles_->vertices; }

const SDL_Point* Rasteriser::cutOrigins() const { return tiles_->translated ? tiles_->origins.data() : nullptr; }

const std::vector<SpanRun>& Rasteriser::tileRuns() const { return tiles_->runs; }

void Rasteriser::cutTiles(const Vertex* v, int triangleCount, int tw, int th, const SDL_Rect& area,
                          const Brightness& bright) {
  TileScratch& s = *tiles_;
  s.vertices.clear();
  s.rects.clear();
  s.pieces.clear();
  s.maps.clear();
  for (int t = 0; t < triangleCount; ++t) {
    TileVertex tri[3];
    bool numbers = true;
    for (int k = 0; k < 3; ++k) {
      const Vertex& a = v[t * 3 + k];
      numbers =
          numbers && std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(a.u) && std::isfinite(a.v);
      Color c = bright.apply(color(a.r, a.g, a.b));
      tri[k] =
          TileVertex{a.x, a.y, a.u, a.v, float(colorR(c)), float(colorG(c)), float(colorB(c)), float(a.a)};
    }
    // SDL's renderer crashes on coordinates that are not numbers.
    if (!numbers) continue;
    float umin = std::min({tri[0].u, tri[1].u, tri[2].u}), umax = std::max({tri[0].u, tri[1].u, tri[2].u});
    float vmin = std::min({tri[0].v, tri[1].v, tri[2].v}), vmax = std::max({tri[0].v, tri[1].v, tri[2].v});
    // Far-off or broken coordinates are not drawn (and never reach an integer
    // conversion out of range).
    constexpr float kFar = 1e7f;
    if (!(std::fabs(umin) < kFar && std::fabs(umax) < kFar && std::fabs(vmin) < kFar &&
          std::fabs(vmax) < kFar))
      continue;
    long i0 = static_cast<long>(std::floor(umin)), i1 = std::max(i0, static_cast<long>(std::ceil(umax)) - 1);
    long j0 = static_cast<long>(std::floor(vmin)), j1 = std::max(j0, static_cast<long>(std::ceil(vmax)) - 1);
    if ((i1 - i0 + 1) * (j1 - j0 + 1) > kMaxTilesPerTriangle) continue;
    const int mapIndex = static_cast<int>(s.maps.size());
    s.maps.emplace_back(tri);
    const TextureMap& map = s.maps.back();
    // Column by column: the cut along a column's borders is shared by its
    // tiles (the cuts are made in the same order as tile by tile).
    const WholeTiles whole(tri, map);
    for (long i = i0; i <= i1; ++i) {
      if (offArea(map, float(i), float(i + 1), vmin, vmax, area)) continue;
      // The column is cut only when one of its tiles is not whole.
      TilePiece column, half, poly;
      bool cut = false;
      for (long j = j0; j <= j1; ++j) {
        if (j0 != j1 && offArea(map, float(i), float(i + 1), float(j), float(j + 1), area)) continue;
        if (whole.take(map, i, j, tw, th, s.rects)) continue;
        if (!cut) {
          cut = true;
          column = TilePiece(tri, tri + 3);
          if (i0 != i1) {
            clipPolygon(column, half, true, float(i), 1);
            column.clear();
            if (half.size() >= 3) clipPolygon(half, column, true, float(i + 1), -1);
          }
        }
        if (column.size() < 3) break;
        if (j0 != j1) {
          clipPolygon(column, half, false, float(j), 1);
          poly.clear();
          if (half.size() >= 3) clipPolygon(half, poly, false, float(j + 1), -1);
        } else {
          poly = column;
        }
        if (poly.size() < 3) continue;
        if (asTileRect(poly, float(i), float(j), map, tw, th, s.rects)) continue;
        s.pieces.push_back(TilePieceAt{i, j, mapIndex, poly});
      }
    }
  }
  // The filler gets the pieces triangle by triangle and row by row: where two
  // pieces share edge pixels the later one shows, so the order stays fixed.
  std::stable_sort(s.pieces.begin(), s.pieces.end(), [](const TilePieceAt& a, const TilePieceAt& b) {
    return std::tie(a.map, a.j) < std::tie(b.map, b.j);
  });
  mergeTilePieces(s.pieces, s.maps, tw, th, s.rects);
  s.origins.clear();
  bool translated = true;
  for (const TilePieceAt& piece : s.pieces) {
    if (piece.merged) continue;
    const TilePiece& poly = piece.poly;
    const TextureMap& map = s.maps[static_cast<std::size_t>(piece.map)];
    translated = translated && isTranslation(map, tw, th);
    // The tile's corner placed by the rule of the copies beside it.
    const SDL_Point origin{pixelEdge(map.x(piece.i, piece.j)), pixelEdge(map.y(piece.i, piece.j))};
    for (std::size_t k = 1; k + 1 < poly.size(); ++k) {
      for (std::size_t n : {std::size_t{0}, k, k + 1}) {
        const SDL_Vertex out = tileVertexOut(poly[n], float(piece.i), float(piece.j));
        translated = translated && out.color.r == 255 && out.color.g == 255 && out.color.b == 255;
        s.vertices.push_back(out);
      }
      s.origins.push_back(origin);
    }
  }
  s.translated = translated;
}

namespace {

// The pixels SDL's filler covers with the fan of triangles of one convex
// piece, row by row, without the triangles: cut to whole pixels as the
// filler cuts them, a strictly convex piece is the union of its fan, each
// pixel of it in exactly one triangle (a pixel centre on the border of two
// is given to one by the top-left rule, which an edge of the piece keeps in
// its triangle). A pixel is covered when its centre passes the test of every
// edge of the piece (EdgeRows, as for one triangle).
class FanSpans {
 public:
  enum class Fit { Spans, Nothing, NotOne, Unsure };
  // The triangles v[0..3*count) as one fan, inside `clip`.
  Fit set(const SDL_Vertex* v, int count, const SDL_Rect& clip) {
    constexpr int kMost = 12;
    constexpr float kFar = 4096;  // FillerTriangle's
    for (int k = 0; k < 3 * count; ++k)
      if (!(std::fabs(v[k].position.x) < kFar && std::fabs(v[k].position.y) < kFar)) return Fit::Unsure;
    if (count + 2 > kMost) return Fit::NotOne;
    const int n = count + 2;
    auto same = [](const SDL_Vertex& a, const SDL_Vertex& b) {
      return a.position.x == b.position.x && a.position.y == b.position.y;
    };
    for (int t = 1; t < count; ++t)
      if (!same(v[3 * t], v[0]) || !same(v[3 * t + 1], v[3 * t - 1])) return Fit::NotOne;
    std::int64_t x[kMost], y[kMost];
    auto corner = [&](int k) -> const SDL_Vertex& { return k < 2 ? v[k] : v[3 * (k - 2) + 2]; };
    for (int k = 0; k < n; ++k) {
      x[k] = 2 * static_cast<std::int64_t>(static_cast<int>(corner(k).position.x));
      y[k] = 2 * static_cast<std::int64_t>(static_cast<int>(corner(k).position.y));
    }
    // Strictly convex, every turn the same way.
    int turn = 0;
    for (int k = 0; k < n; ++k) {
      const int a = k, b = (k + 1) % n, c = (k + 2) % n;
      const std::int64_t cross = (x[b] - x[a]) * (y[c] - y[b]) - (y[b] - y[a]) * (x[c] - x[b]);
      const int sign = cross > 0 ? 1 : cross < 0 ? -1 : 0;
      if (sign == 0 || (turn != 0 && sign != turn)) return Fit::NotOne;
      turn = sign;
    }
    return rows_.set(x, y, n, turn > 0, clip) ? Fit::Spans : Fit::Nothing;
  }
  int top() const { return rows_.top(); }
  int bottom() const { return rows_.bottom(); }
  void nextSpan(int& x1, int& x2) { rows_.nextSpan(x1, x2); }

 private:
  EdgeRows<12> rows_;
};

}  // namespace

bool Rasteriser::tileSpans(const SDL_Vertex* v, int n, const SDL_Point* origins, const SDL_Rect& clip, int tw,
                           int th) {
  TileScratch& s = *tiles_;
  s.runs.clear();
  // Runs of rows with the same span become one rectangle.
  SpanRun open{};
  bool ok = true;
  auto flush = [&] {
    if (open.dst.h <= 0) return;
    ok = ok && open.sx >= 0 && open.sy >= 0 && open.sx + open.dst.w <= tw && open.sy + open.dst.h <= th;
    s.runs.push_back(open);
    open.dst.h = 0;
  };
  // Consecutive triangles of one tile show the same texel at a pixel they
  // share, so their spans merge; the tiles keep SDL's order.
  const int count = n / 3;
  for (int first = 0, last = 0; first < count && ok; first = last) {
    const SDL_Point o = origins[first];
    last = first + 1;
    while (last < count && origins[last].x == o.x && origins[last].y == o.y) ++last;
    // One convex piece (the common case): its rows straight from its edges.
    FanSpans fan;
    const FanSpans::Fit fit = fan.set(v + 3 * first, last - first, clip);
    if (fit == FanSpans::Fit::Unsure) return false;
    if (fit == FanSpans::Fit::Nothing) continue;
    if (fit == FanSpans::Fit::Spans) {
      for (int y = fan.top(); y < fan.bottom() && ok; ++y) {
        int x1 = 0, x2 = 0;
        fan.nextSpan(x1, x2);
        if (x2 > x1 && open.dst.h > 0 && open.dst.y + open.dst.h == y && open.dst.x == x1 &&
            open.dst.x + open.dst.w == x2) {
          ++open.dst.h;
          continue;
        }
        flush();
        if (x2 > x1) open = SpanRun{SDL_Rect{x1, y, x2 - x1, 1}, x1 - o.x, y - o.y};
      }
      flush();
      continue;
    }
    s.filler.clear();
    int top = std::numeric_limits<int>::max(), bottom = std::numeric_limits<int>::min();
    for (int t = first; t < last; ++t) {
      FillerTriangle f;
      const FillerTriangle::Cover cover = f.set(v + 3 * t, clip);
      if (cover == FillerTriangle::Cover::Unsure) return false;
      if (cover == FillerTriangle::Cover::Nothing) continue;
      top = std::min(top, f.top());
      bottom = std::max(bottom, f.bottom());
      s.filler.push_back(f);
    }
    for (int y = top; y < bottom && ok; ++y) {
      s.row.clear();
      for (FillerTriangle& f : s.filler) {
        if (y < f.top() || y >= f.bottom()) continue;
        int x1 = 0, x2 = 0;
        f.nextSpan(x1, x2);
        if (x2 > x1) s.row.emplace_back(x1, x2);
      }
      if (s.row.size() > 1) std::sort(s.row.begin(), s.row.end());
      std::size_t merged = 0;
      for (std::size_t k = 1; k < s.row.size(); ++k) {
        if (s.row[k].first <= s.row[merged].second)
          s.row[merged].second = std::max(s.row[merged].second, s.row[k].second);
        else
          s.row[++merged] = s.row[k];
      }
      if (!s.row.empty()) s.row.resize(merged + 1);
      if (s.row.size() == 1 && open.dst.h > 0 && open.dst.y + open.dst.h == y && open.dst.x == s.row[0].first &&
          open.dst.x + open.dst.w == s.row[0].second) {
        ++open.dst.h;
        continue;
      }
      flush();
      for (auto [x1, x2] : s.row) {
        open = SpanRun{SDL_Rect{x1, y, x2 - x1, 1}, x1 - o.x, y - o.y};
        if (s.row.size() > 1) flush();
      }
    }
    flush();
  }
  return ok;
}

namespace {

// The rows of one triangle, those of equal span in a row joined.
void filledRows(FillerTriangle& f, std::vector<SDL_Rect>& out) {
  for (int y = f.top(); y < f.bottom(); ++y) {
    int x1 = 0, x2 = 0;
    f.nextSpan(x1, x2);
    if (x2 <= x1) continue;
    if (!out.empty() && out.back().x == x1 && out.back().w == x2 - x1 && out.back().y + out.back().h == y)
      ++out.back().h;
    else
      out.push_back(SDL_Rect{x1, y, x2 - x1, 1});
  }
}

}  // namespace

FillerTriangle::Cover Rasteriser::coverTriangles(const SDL_Vertex* v, int n, const SDL_Rect& clip) {
  TileScratch& s = *tiles_;
  s.filler.clear();
  for (int t = 0; t + 2 < n; t += 3) {
    FillerTriangle f;
    const FillerTriangle::Cover cover = f.set(v + t, clip);
    if (cover == FillerTriangle::Cover::Unsure) return cover;
    if (cover == FillerTriangle::Cover::Spans) s.filler.push_back(f);
  }
  return s.filler.empty() ? FillerTriangle::Cover::Nothing : FillerTriangle::Cover::Spans;
}

const std::vector<SDL_Rect>& Rasteriser::coveredRows() {
  TileScratch& s = *tiles_;
  s.spanRects.clear();
  for (FillerTriangle& f : s.filler) filledRows(f, s.spanRects);
  return s.spanRects;
}

void Rasteriser::fillCovered(Uint32* frame, int stride, Uint32 value) {
  for (const SDL_Rect& q : coveredRows())
    for (int y = q.y; y < q.y + q.h; ++y) std::fill_n(frame + static_cast<std::ptrdiff_t>(y) * stride + q.x, q.w, value);
}

void Rasteriser::blendCovered(const SdlBlit& blit, Uint32 colour, Uint32* frame, int stride) {
  TileScratch& s = *tiles_;
  for (FillerTriangle& f : s.filler) {
    s.triangle.clear();
    filledRows(f, s.triangle);
    for (const SDL_Rect& q : s.triangle)
      for (int y = q.y; y < q.y + q.h; ++y)
        blitRun(blit, colour, frame + static_cast<std::ptrdiff_t>(y) * stride + q.x, static_cast<std::size_t>(q.w));
  }
}

bool Rasteriser::layerCovered(Uint32 colour, void* pixels, int pitch,
                              const std::function<bool(const SDL_Rect& box, void*& pixels, int& pitch)>& handOn) {
  TileScratch& s = *tiles_;
  auto row = [&](int x, int y) {
    return reinterpret_cast<Uint32*>(static_cast<Uint8*>(pixels) + static_cast<std::ptrdiff_t>(y) * pitch) + x;
  };
  auto fill = [&](const std::vector<SDL_Rect>& rects, Uint32 value) {
    for (const SDL_Rect& q : rects)
      for (int y = q.y; y < q.y + q.h; ++y) std::fill_n(row(q.x, y), q.w, value);
  };
  // Hands the batch on and clears the layer again.
  int bx1 = 0, by1 = 0, bx2 = 0, by2 = 0;
  auto flush = [&]() -> bool {
    if (s.batch.empty()) return true;
    if (!handOn(SDL_Rect{bx1, by1, bx2 - bx1, by2 - by1}, pixels, pitch)) return false;
    fill(s.batch, 0);
    s.batch.clear();
    return true;
  };
  for (FillerTriangle& f : s.filler) {
    s.triangle.clear();
    filledRows(f, s.triangle);
    bool meets = false;
    for (const SDL_Rect& q : s.triangle)
      for (int y = q.y; y < q.y + q.h && !meets; ++y) {
        const Uint32* p = row(q.x, y);
        meets = std::any_of(p, p + q.w, [](Uint32 px) { return px != 0; });
      }
    // The layer cannot be had again: what is drawn stays drawn.
    if (meets && !flush()) return false;
    for (const SDL_Rect& q : s.triangle) {
      const bool first = s.batch.empty();
      bx1 = first ? q.x : std::min(bx1, q.x);
      by1 = first ? q.y : std::min(by1, q.y);
      bx2 = first ? q.x + q.w : std::max(bx2, q.x + q.w);
      by2 = first ? q.y + q.h : std::max(by2, q.y + q.h);
      s.batch.push_back(q);
    }
    fill(s.triangle, colour);
  }
  return flush();
}

// Where the rows of a sampled draw come from and go: the picture's rows,
// and each target row either in the caller's buffer or, into the frame,
// sampled into one row of scratch and blitted from it.
struct Rasteriser::SampleRows {
  const SampledDraw& d;
  std::vector<Uint32>& line;

  // Row y of the picture's drawn part, from its left column.
  const Uint32* picture(int y) const {
    return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(d.pixels) +
                                           static_cast<std::ptrdiff_t>(d.from.y + y) * d.pitch) +
           d.from.x;
  }
  Uint32* frameRow(int row) const {
    return d.frame + static_cast<std::ptrdiff_t>(d.part.y + row) * d.stride + d.part.x;
  }
  // Where row `row` of the part is sampled to.
  Uint32* out(int row) const {
    if (d.frame) return line.data();
    return reinterpret_cast<Uint32*>(static_cast<Uint8*>(d.out) +
                                     static_cast<std::ptrdiff_t>(row) * d.outPitch);
  }
  // A row sampled into the scratch row goes into the frame.
  void done(int row) const {
    if (d.frame) blitPixels(d.blit, line.data(), frameRow(row), line.size());
  }
  // A row the picture does not reach: clear in the caller's buffer, the
  // frame's left as it is.
  void missed(int row) const {
    if (!d.frame) std::fill_n(out(row), d.part.w, 0u);
  }
};

void Rasteriser::sample(const SampledDraw& d) {
  sampledRow_.resize(static_cast<std::size_t>(d.part.w));
  const SampleRows rows{d, sampledRow_};
  if (d.angleDeg != 0.0) {
    sampleTurned(rows);
    return;
  }
  // Upright: each column samples the same texels on every row.
  uprightColumns(d);
  if (d.linear)
    sampleUprightBilinear(rows);
  else if (d.frame)
    sampleUprightNearestIntoFrame(rows);
  else
    sampleUprightNearest(rows);
}

// The texels each column of the part shows (clear off the picture).
// Nearest sampling counts whole pixels into the draw, like SDL, whose copies
// place and size it in whole pixels.
void Rasteriser::uprightColumns(const SampledDraw& d) {
  const SDL_FRect& dst = d.dst;
  const bool flipX = d.flip & SDL_FLIP_HORIZONTAL;
  std::vector<Tap>& columns = columnTaps_;
  columns.resize(static_cast<std::size_t>(d.part.w));
  if (!d.linear) {
    const int left = static_cast<int>(dst.x), wide = std::max(1, static_cast<int>(dst.w));
    for (int col = 0; col < d.part.w; ++col) {
      const int i = d.part.x + col - left;
      columns[static_cast<std::size_t>(col)] =
          i < 0 || i >= wide ? Tap{-1, -1, 0}
                             : Tap{nearestAt(flipX ? wide - 1 - i : i, wide, d.from.w), 0, 0};
    }
    return;
  }
  const double w = dst.w, kx = d.from.w / w;
  for (int col = 0; col < d.part.w; ++col) {
    const double u = d.part.x + col + 0.5 - dst.x;
    columns[static_cast<std::size_t>(col)] =
        u < 0 || u >= w ? Tap{-1, -1, 0} : tapAt((flipX ? w - u : u) * kx, d.from.w);
  }
}

// The picture row a target row shows by nearest sampling, -1 off the
// picture.
namespace {
// The texels `columns` pick out of one picture row, in a row of their own.
// Called once a picture row, not inlined: with the row's start handed in
// whole, each texel is one load and one store (inlined, the compiler adds
// the row's offset to every texel's address).
__attribute__((noinline)) void layRow(const Uint32* __restrict texels, const Tap* __restrict columns,
                                      Uint32* __restrict out, std::size_t n) {
  for (std::size_t k = 0; k < n; ++k) out[k] = texels[columns[k].i0];
}

int nearestRowOf(const SampledDraw& d, int row) {
  const int upper = static_cast<int>(d.dst.y), high = std::max(1, static_cast<int>(d.dst.h));
  const int j = d.part.y + row - upper;
  if (j < 0 || j >= high) return -1;
  return nearestAt(d.flip & SDL_FLIP_VERTICAL ? high - 1 - j : j, high, d.from.h);
}
}  // namespace

void Rasteriser::sampleUprightNearest(const SampleRows& rows) {
  const SampledDraw& d = rows.d;
  for (int row = 0; row < d.part.h; ++row) {
    const int texelRow = nearestRowOf(d, row);
    if (texelRow < 0) {
      rows.missed(row);
      continue;
    }
    const Uint32* texels = rows.picture(texelRow);
    const Tap* const columns = columnTaps_.data();
    Uint32* o = rows.out(row);
    for (int col = 0; col < d.part.w; ++col) o[col] = columns[col].i0 < 0 ? 0 : texels[columns[col].i0];
  }
}

// Nearest into the frame: only the columns that show the picture (one run)
// are blitted, and the picture row last laid out across them serves again
// the next frame rows that show the same row. By the generic arithmetic the
// laid row is made ready for the blit once for all the rows that show it.
void Rasteriser::sampleUprightNearestIntoFrame(const SampleRows& rows) {
  const SampledDraw& d = rows.d;
  int firstCol = d.part.w, lastCol = -1;
  for (int col = 0; col < d.part.w; ++col)
    if (columnTaps_[static_cast<std::size_t>(col)].i0 >= 0) {
      firstCol = std::min(firstCol, col);
      lastCol = col;
    }
  if (firstCol > lastCol) return;
  const std::size_t n = static_cast<std::size_t>(lastCol - firstCol + 1);
  Uint32* const laid = rows.line.data() + firstCol;
  const Tap* const columns = columnTaps_.data() + firstCol;
  const bool generic = d.blit.generic();
  int laidRow = -1;
  for (int row = 0; row < d.part.h; ++row) {
    const int texelRow = nearestRowOf(d, row);
    if (texelRow < 0) continue;
    if (texelRow != laidRow) {
      const Uint32* texels = rows.picture(texelRow);
      layRow(texels, columns, laid, n);
      if (generic) premultiplyPixels(d.blit, laid, laid, n);
      laidRow = texelRow;
    }
    Uint32* to = rows.frameRow(row) + firstCol;
    if (generic)
      blitPremultiplied(d.blit, laid, to, n);
    else
      blitPixels(d.blit, laid, to, n);
  }
}

// Bilinear: the two picture rows a target row falls between, each mixed
// across first (for each column the mix of its two texels), then the two
// mixed down. A picture row mixed across is kept for the next target rows
// that sample it: the last two made are kept.
void Rasteriser::sampleUprightBilinear(const SampleRows& rows) {
  const SampledDraw& d = rows.d;
  const double h = d.dst.h, ky = d.from.h / h;
  const bool flipY = d.flip & SDL_FLIP_VERTICAL;
  std::array<std::vector<Uint32>, 2>& across = acrossRows_;
  int acrossOf[2] = {-1, -1};
  int older = 0;
  auto acrossRow = [&](int y) -> const Uint32* {
    for (int k = 0; k < 2; ++k)
      if (acrossOf[k] == y) {
        older = 1 - k;
        return across[static_cast<std::size_t>(k)].data();
      }
    const int k = older;
    older = 1 - k;
    acrossOf[k] = y;
    std::vector<Uint32>& mixed = across[static_cast<std::size_t>(k)];
    mixed.resize(static_cast<std::size_t>(d.part.w));
    const Uint32* texels = rows.picture(y);
    const Tap* const columns = columnTaps_.data();
    Uint32* const out = mixed.data();
    for (int col = 0; col < d.part.w; ++col) {
      const Tap& t = columns[col];
      out[col] = t.i0 < 0 ? 0 : mixPixels(texels[t.i0], texels[t.i1], t.w);
    }
    return out;
  };
  for (int row = 0; row < d.part.h; ++row) {
    const double v = d.part.y + row + 0.5 - d.dst.y;
    if (v < 0 || v >= h) {
      rows.missed(row);
      continue;
    }
    const Tap ty = tapAt((flipY ? h - v : v) * ky, d.from.h);
    const Uint32* top = acrossRow(ty.i0);
    const Uint32* bottom = acrossRow(ty.i1);
    mixRows(top, bottom, ty.w, rows.out(row), static_cast<std::size_t>(d.part.w));
    rows.done(row);
  }
}

// Turned: each target pixel's centre turned back about the draw's centre
// into the stretched picture; one pixel to the right moves the sampled
// point by the turned unit vector.
void Rasteriser::sampleTurned(const SampleRows& rows) {
  const SampledDraw& d = rows.d;
  const SDL_Rect& from = d.from;
  const SDL_FPoint& centre = d.centre;
  const double w = d.dst.w, h = d.dst.h, kx = from.w / w, ky = from.h / h;
  const double rad = d.angleDeg * std::numbers::pi / 180.0, cs = std::cos(rad), sn = std::sin(rad);
  const double px = double(d.dst.x) + centre.x, py = double(d.dst.y) + centre.y;
  const bool flipX = d.flip & SDL_FLIP_HORIZONTAL, flipY = d.flip & SDL_FLIP_VERTICAL;
  const double uStep = cs, vStep = -sn;
  for (int row = 0; row < d.part.h; ++row) {
    Uint32* o = rows.out(row);
    const double ex = d.part.x + 0.5 - px, ey = d.part.y + row + 0.5 - py;
    double u = centre.x + ex * cs + ey * sn, v = centre.y - ex * sn + ey * cs;
    for (int col = 0; col < d.part.w; ++col, u += uStep, v += vStep) {
      if (u < 0 || v < 0 || u >= w || v >= h) {
        o[col] = 0;
        continue;
      }
      const double su = (flipX ? w - u : u) * kx, sv = (flipY ? h - v : v) * ky;
      if (!d.linear) {
        o[col] = rows.picture(
            std::min(static_cast<int>(sv), from.h - 1))[std::min(static_cast<int>(su), from.w - 1)];
        continue;
      }
      const Tap tx = tapAt(su, from.w), ty = tapAt(sv, from.h);
      const Uint32 *top = rows.picture(ty.i0), *bottom = rows.picture(ty.i1);
      o[col] = mixPixels(mixPixels(top[tx.i0], top[tx.i1], tx.w),
                         mixPixels(bottom[tx.i0], bottom[tx.i1], tx.w), ty.w);
    }
    rows.done(row);
  }
}

namespace {

// Whole-number division rounded down and up (the divisor is not zero).
std::int64_t turnFloorDiv(std::int64_t n, std::int64_t d) {
  std::int64_t q = n / d;
  if (n % d != 0 && ((n < 0) != (d < 0))) --q;
  return q;
}
std::int64_t turnCeilDiv(std::int64_t n, std::int64_t d) { return -turnFloorDiv(-n, d); }

// Narrows [first, last] to the x for which lo <= a + x * k <= hi.
void turnKeep(std::int64_t a, std::int64_t k, std::int64_t lo, std::int64_t hi, std::int64_t& first,
              std::int64_t& last) {
  if (k == 0) {
    if (a < lo || a > hi) last = first - 1;
    return;
  }
  if (k > 0) {
    first = std::max(first, turnCeilDiv(lo - a, k));
    last = std::min(last, turnFloorDiv(hi - a, k));
  } else {
    first = std::max(first, turnCeilDiv(hi - a, k));
    last = std::min(last, turnFloorDiv(lo - a, k));
  }
}

// The texels a row of a turned draw shows: the n steps from (u, v) by
// (du, dv) in 16.16 fixed point, all inside the stretched picture, whose
// rows start at rows[] and whose columns are at columns[] in `texels`.
void turnedRow(const Uint32* texels, const int* rows, const int* columns, int u, int v, int du, int dv, Uint32* out,
               int n) {
  for (int i = 0; i < n; ++i) out[i] = texels[rows[(v + i * dv) >> 16] + columns[(u + i * du) >> 16]];
}

}  // namespace

// SDL turns a picture in three steps: it stretches the picture (nearest) to
// a surface of the drawn size, turns that into a cleared surface of the box
// around the turned rectangle, stepping through it in 16.16 fixed point
// from each row's first pixel centre, and blits the box into the target.
// Here the same steps pick the same texel for each pixel of the box straight
// from the picture, and only the pixels that show the picture are blended
// (the cleared ones change nothing in a blend or an add). SDL's turned box
// is measured from the pixel centres of the corners, rounded out; a turn by
// whole quarters keeps the box's corner so found and its size exact.
bool Rasteriser::turnAsSdl(const TurnedDraw& d) {
  // Sides and a pivot within 4096 pixels keep every 16.16 step of the box
  // within 31 bits.
  constexpr int kMaxSide = 4096;
  const int W = d.at.w, H = d.at.h;
  if (W <= 0 || H <= 0 || W > kMaxSide || H > kMaxSide || d.from.w <= 0 || d.from.h <= 0) return false;
  if (!(std::fabs(d.angleDeg) < 1e6) || !(std::fabs(d.centre.x) <= kMaxSide) || !(std::fabs(d.centre.y) <= kMaxSide))
    return false;
  // A turn by a whole number of quarters: SDL moves the stretched pixels to
  // their turned places, in a box of the turned size.
  const int quarters = static_cast<int>(d.angleDeg / 90);
  const bool byQuarters = quarters == d.angleDeg / 90;
  const int quarter = (quarters % 4 + 4) % 4;
  const double rad = d.angleDeg * (std::numbers::pi / 180.0), sn = std::sin(rad), cs = std::cos(rad);
  const double cx = d.centre.x, cy = d.centre.y;
  double minX = 0, maxX = 0, minY = 0, maxY = 0;
  bool first = true;
  for (const auto& [sx, sy] : {std::pair{0.5, 0.5}, {W - 0.5, 0.5}, {0.5, H - 0.5}, {W - 0.5, H - 0.5}}) {
    const double x = cs * (sx - cx) - sn * (sy - cy) + cx, y = sn * (sx - cx) + cs * (sy - cy) + cy;
    minX = first ? x : std::min(minX, x);
    maxX = first ? x : std::max(maxX, x);
    minY = first ? y : std::min(minY, y);
    maxY = first ? y : std::max(maxY, y);
    first = false;
  }
  const int boxX = static_cast<int>(std::floor(minX)), boxY = static_cast<int>(std::floor(minY));
  int boxW = static_cast<int>(std::ceil(maxX)) - boxX, boxH = static_cast<int>(std::ceil(maxY)) - boxY;
  if (byQuarters) {
    boxW = quarter % 2 ? H : W;
    boxH = quarter % 2 ? W : H;
  }
  // The box in the frame, cut by the clip.
  const std::int64_t ox = std::int64_t{d.at.x} + boxX, oy = std::int64_t{d.at.y} + boxY;
  const std::int64_t left = std::max<std::int64_t>(ox, d.clip.x), right = std::min<std::int64_t>(ox + boxW, d.clip.x + d.clip.w);
  const std::int64_t top = std::max<std::int64_t>(oy, d.clip.y), bottom = std::min<std::int64_t>(oy + boxH, d.clip.y + d.clip.h);
  if (left >= right || top >= bottom) return true;

  const int isin = static_cast<int>(-sn * 65536.0), icos = static_cast<int>(cs * 65536.0);
  const int fx = static_cast<int>(cx * 65536.0), fy = static_cast<int>(cy * 65536.0);
  constexpr int kHalf = 1 << 15;
  const bool flipX = d.flip & SDL_FLIP_HORIZONTAL, flipY = d.flip & SDL_FLIP_VERTICAL;
  std::vector<int>& columns = stretchedColumns_;
  std::vector<int>& rows = stretchedRows_;
  columns.resize(static_cast<std::size_t>(W));
  rows.resize(static_cast<std::size_t>(H));
  for (int i = 0; i < W; ++i) columns[static_cast<std::size_t>(i)] = nearestAt(flipX ? W - 1 - i : i, W, d.from.w);
  for (int j = 0; j < H; ++j) rows[static_cast<std::size_t>(j)] = nearestAt(flipY ? H - 1 - j : j, H, d.from.h);
  // The texels, from the corner of the part drawn; when each is drawn many
  // times over, made ready for the blit once.
  const bool prepared = d.blit.generic() && (right - left) * (bottom - top) > 2 * std::int64_t{d.from.w} * d.from.h;
  const Uint32* texels = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(d.pixels) +
                                                         static_cast<std::ptrdiff_t>(d.from.y) * d.pitch) + d.from.x;
  std::ptrdiff_t texelPitch = d.pitch / 4;
  if (prepared) {
    std::vector<Uint32>& ready = preparedTexels_;
    ready.resize(static_cast<std::size_t>(d.from.w) * static_cast<std::size_t>(d.from.h));
    for (int j = 0; j < d.from.h; ++j)
      premultiplyPixels(d.blit, texels + j * texelPitch, ready.data() + static_cast<std::ptrdiff_t>(j) * d.from.w,
                        static_cast<std::size_t>(d.from.w));
    texels = ready.data();
    texelPitch = d.from.w;
  }
  for (int& r : rows) r *= static_cast<int>(texelPitch);
  std::vector<Uint32>& line = sampledRow_;
  line.resize(static_cast<std::size_t>(right - left));
  const std::int64_t limitX = (std::int64_t{W} << 16) - 1, limitY = (std::int64_t{H} << 16) - 1;
  for (std::int64_t y = top; y < bottom; ++y) {
    const double srcX = static_cast<double>(boxX) + 0.5 - cx, srcY = static_cast<double>(boxY + (y - oy)) + 0.5 - cy;
    const int sdx = static_cast<int>((icos * srcX - isin * srcY) + fx - kHalf);
    const int sdy = static_cast<int>((isin * srcX + icos * srcY) + fy - kHalf);
    // Columns of the box from its left edge: those inside the clip, then
    // those whose step lands inside the stretched picture.
    std::int64_t from = left - ox, to = right - ox - 1;
    int u = 0, v = 0, du = 0, dv = 0;
    if (byQuarters) {
      // Each pixel of the box shows one stretched pixel: (x, y) of the box
      // shows (x, y), (y, H-1-x), (W-1-x, H-1-y) or (W-1-y, x) after 0 to 3
      // quarters, a flip taken before the turn. Steps run from pixel centres.
      const int bx = static_cast<int>(from), by = static_cast<int>(y - oy);
      constexpr int kOne = 1 << 16;
      const int sx[4] = {bx, by, W - 1 - bx, W - 1 - by}, sy[4] = {by, H - 1 - bx, H - 1 - by, bx};
      const int stepX[4] = {kOne, 0, -kOne, 0}, stepY[4] = {0, -kOne, 0, kOne};
      u = sx[quarter] * kOne + kHalf;
      v = sy[quarter] * kOne + kHalf;
      du = stepX[quarter];
      dv = stepY[quarter];
    } else {
      turnKeep(sdx, icos, 0, limitX, from, to);
      turnKeep(sdy, isin, 0, limitY, from, to);
      if (from > to) continue;
      u = static_cast<int>(sdx + from * icos);
      v = static_cast<int>(sdy + from * isin);
      du = icos;
      dv = isin;
    }
    // Every step of the row stays inside the stretched picture, whose
    // sides are at most kMaxSide << 16.
    const std::size_t n = static_cast<std::size_t>(to - from + 1);
    turnedRow(texels, rows.data(), columns.data(), u, v, du, dv, line.data(), static_cast<int>(n));
    Uint32* target = d.frame + static_cast<std::ptrdiff_t>(y) * d.stride + (ox + from);
    if (prepared)
      blitPremultiplied(d.blit, line.data(), target, n);
    else
      blitPixels(d.blit, line.data(), target, n);
  }
  return true;
}

}  // namespace platform::sdl
