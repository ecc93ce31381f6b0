#include "platform/sdl/SdlGraphics.h"

#include <SDL_image.h>
#include <malloc.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <limits>
#include <map>
#include <mutex>
#include <numbers>
#include <thread>
#include <tuple>
#include <vector>

#include "platform/AssetFile.h"
#include "platform/sdl/SdlBlend.h"
#include "platform/sdl/SdlSpans.h"

namespace platform::sdl {

// The decoded file of memory pictures: pixels for reads, never drawn.
// Pictures derived from it share it.
struct SdlGraphics::Store {
  SDL_Surface* surface = nullptr;  // ARGB8888
  ~Store() {
    if (surface) SDL_FreeSurface(surface);
  }
};

// A drawable picture's textures; they hold its only copy of the pixels. SDL's
// software renderer is several times slower with a small part of a big
// texture than with a small texture, so cut pictures get textures of their
// own rather than draw from their sheet.
struct SdlGraphics::Textures {
  // [mirrored][opaque]. [0][0] is the picture as loaded, a streaming texture
  // so that its pixels can be read back to make the others on first use.
  // Mirrored is flipped left-right, because SDL's software renderer draws a
  // flipped copy at half the speed of a plain one. Opaque has alpha forced
  // to 255, for draws without transparency; only a picture with a
  // transparent pixel needs one.
  SDL_Texture* slot[2][2] = {{nullptr, nullptr}, {nullptr, nullptr}};
  bool transparent = false;
  int w = 0, h = 0;
  ~Textures() {
    for (auto& row : slot)
      for (SDL_Texture* t : row)
        if (t) SDL_DestroyTexture(t);
  }
};

namespace {

constexpr double kPi = 3.14159265358979323846;

// A decoded picture whose rows convert straight to ARGB8888: a packed
// format without palette or colour key.
bool convertsDirectly(SDL_Surface* s) {
  const Uint32 f = s->format->format;
  return !SDL_ISPIXELFORMAT_INDEXED(f) && !SDL_ISPIXELFORMAT_FOURCC(f) && SDL_BYTESPERPIXEL(f) >= 3 &&
         !SDL_HasColorKey(s);
}

// Decodes a PNG or JPEG through the asset opener. The surface is as decoded
// when its rows convert straight to ARGB8888 (the texture takes them in one
// pass), else converted to ARGB8888 here.
SDL_Surface* loadSurface(const std::string& path) {
  std::vector<std::uint8_t> bytes;
  if (!readAsset(path, bytes) || bytes.empty()) return nullptr;
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) return nullptr;
  SDL_Surface* raw = IMG_Load_RW(rw, 1);
  if (!raw || convertsDirectly(raw)) return raw;
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(raw);
  return argb;
}

// The surface in ARGB8888, for pixel reads; takes the surface.
SDL_Surface* toArgb(SDL_Surface* s) {
  if (!s || s->format->format == SDL_PIXELFORMAT_ARGB8888) return s;
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(s);
  return argb;
}

// A streaming ARGB8888 texture of w by h pixels, locked for writing its
// pixels at `out` (`outPitch` bytes a row); null when it cannot be made or
// locked.
SDL_Texture* lockedTexture(SDL_Renderer* r, int w, int h, void*& out, int& outPitch) {
  SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
  if (!t) return nullptr;
  if (SDL_LockTexture(t, nullptr, &out, &outPitch) != 0) {
    SDL_DestroyTexture(t);
    return nullptr;
  }
  return t;
}

// A texture of one rectangle of a decoded picture, its rows converted to
// ARGB8888 straight into the texture. `transparent` tells whether any pixel
// of the rectangle has alpha below 255.
SDL_Texture* cutTexture(SDL_Renderer* r, const SDL_Surface* s, const SDL_Rect& rect, bool& transparent) {
  void* out = nullptr;
  int outPitch = 0;
  SDL_Texture* t = lockedTexture(r, rect.w, rect.h, out, outPitch);
  if (!t) return nullptr;
  const Uint32 format = s->format->format;
  const auto* from = static_cast<const Uint8*>(s->pixels) + static_cast<std::ptrdiff_t>(rect.y) * s->pitch +
                     static_cast<std::ptrdiff_t>(rect.x) * SDL_BYTESPERPIXEL(format);
  const bool ok =
      SDL_ConvertPixels(rect.w, rect.h, format, from, s->pitch, SDL_PIXELFORMAT_ARGB8888, out, outPitch) == 0;
  Uint32 alphas = 0xFF000000u;
  if (ok && SDL_ISPIXELFORMAT_ALPHA(format)) {
    const std::size_t w = static_cast<std::size_t>(rect.w);
    for (int y = 0; y < rect.h; ++y) {
      const auto* row =
          reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(out) + static_cast<std::ptrdiff_t>(y) * outPitch);
      for (std::size_t x = 0; x < w; ++x) alphas &= row[x];
    }
  }
  SDL_UnlockTexture(t);
  if (!ok) {
    SDL_DestroyTexture(t);
    return nullptr;
  }
  transparent = alphas != 0xFF000000u;
  return t;
}

// A texture of one rectangle of ARGB8888 pixels (`pitch` bytes a row),
// written straight into the texture; `opaque` forces alpha 255, `mirrored`
// flips it left-right. `transparent`, when given, tells whether any pixel
// of the rectangle has alpha below 255.
SDL_Texture* cutTexture(SDL_Renderer* r, const void* pixels, int pitch, const SDL_Rect& rect, bool opaque,
                        bool mirrored, bool* transparent = nullptr) {
  void* out = nullptr;
  int outPitch = 0;
  SDL_Texture* t = lockedTexture(r, rect.w, rect.h, out, outPitch);
  if (!t) return nullptr;
  Uint32 alphas = 0xFF000000u;
  const std::size_t w = static_cast<std::size_t>(rect.w);
  for (int y = 0; y < rect.h; ++y) {
    const auto* from = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(pixels) +
                                                       static_cast<std::ptrdiff_t>(rect.y + y) * pitch) +
                       rect.x;
    auto* to = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out) + static_cast<std::ptrdiff_t>(y) * outPitch);
    if (transparent)
      for (std::size_t x = 0; x < w; ++x) alphas &= from[x];
    if (mirrored)
      std::reverse_copy(from, from + w, to);
    else
      std::memcpy(to, from, w * 4);
    if (opaque)
      for (std::size_t x = 0; x < w; ++x) to[x] |= 0xFF000000u;
  }
  SDL_UnlockTexture(t);
  if (transparent) *transparent = alphas != 0xFF000000u;
  return t;
}

// Frees a decoded picture. A big one's memory goes back to the system at
// the end of the frame: glibc raises its threshold for mapping big blocks
// each time one is freed, so later decoded pictures come from the heap,
// which keeps their memory after they are freed. Within the frame the next
// loads reuse it; handing it back after each one would make every load
// fault its pages in afresh.
void releaseSurface(SDL_Surface* s, Context& ctx) {
  if (!s) return;
  if (static_cast<std::int64_t>(s->pitch) * s->h >= (std::int64_t{1} << 20)) ctx.trimDue = true;
  SDL_FreeSurface(s);
}

// Touches blocks of the sizes of the textures to come and frees them: SDL
// keeps freed big blocks for the next of their size (SdlMemory.cpp), so the
// textures that loads make on the main thread take memory that is already
// backed rather than memory the process has never touched, which is slow on
// a virtual machine. All are made before any is freed, so that each is a
// block of its own.
void readyTextureMemory(std::vector<std::size_t>& sizes) {
  std::vector<void*> blocks;
  for (std::size_t bytes : sizes) {
    if (bytes < (std::size_t{1} << 20)) continue;
    if (void* block = SDL_malloc(bytes + 128)) {
      std::memset(block, 0, bytes + 128);
      blocks.push_back(block);
    }
  }
  for (void* block : blocks) SDL_free(block);
  sizes.clear();
}

}  // namespace

// Decodes files ahead of their loads on a thread of its own, in the order
// asked. A load takes what was decoded for its path: at once when it is
// done, after it when it is under way; a file still waiting in line is
// decoded by the load itself (the loader has fallen behind).
class SdlGraphics::Decoder {
 public:
  Decoder() : worker_([this] { run(); }) {}
  ~Decoder() {
    {
      std::lock_guard<std::mutex> g(m_);
      stop_ = true;
    }
    queued_.notify_all();
    worker_.join();
    for (auto& [path, job] : jobs_)
      if (job.surface) SDL_FreeSurface(job.surface);
  }

  void request(const std::string& path) {
    {
      std::lock_guard<std::mutex> g(m_);
      if (!jobs_.emplace(path, Job{}).second) return;
      line_.push_back(path);
    }
    queued_.notify_one();
  }

  // The decoded file, and true, when the path was asked for; false when it
  // was not or is still waiting in line (the caller decodes it).
  bool take(const std::string& path, SDL_Surface*& out) {
    std::unique_lock<std::mutex> g(m_);
    auto it = jobs_.find(path);
    if (it == jobs_.end()) return false;
    if (it->second.state == Job::Waiting) {
      jobs_.erase(it);
      return false;
    }
    finished_.wait(g, [&] { return it->second.state == Job::Done; });
    out = it->second.surface;
    jobs_.erase(it);
    return true;
  }

  void drop(const std::string& path) {
    std::lock_guard<std::mutex> g(m_);
    auto it = jobs_.find(path);
    if (it == jobs_.end()) return;
    if (it->second.state == Job::Running) {
      it->second.dropped = true;
      return;
    }
    if (it->second.surface) SDL_FreeSurface(it->second.surface);
    jobs_.erase(it);
  }

 private:
  struct Job {
    enum State { Waiting, Running, Done } state = Waiting;
    SDL_Surface* surface = nullptr;
    bool dropped = false;
  };

  void run() {
    std::vector<std::size_t> textures;
    std::unique_lock<std::mutex> g(m_);
    for (;;) {
      queued_.wait(g, [&] { return stop_ || !line_.empty(); });
      if (stop_) return;
      const std::string path = std::move(line_.front());
      line_.pop_front();
      auto it = jobs_.find(path);
      // Taken or dropped before its turn.
      if (it == jobs_.end() || it->second.state != Job::Waiting) continue;
      it->second.state = Job::Running;
      g.unlock();
      SDL_Surface* s = loadSurface(path);
      if (s) textures.push_back(std::size_t(s->w) * std::size_t(s->h) * 4);
      g.lock();
      // Entries stay put while running: nothing else erases a running job.
      if (it->second.dropped) {
        if (s) SDL_FreeSurface(s);
        jobs_.erase(it);
        continue;
      }
      it->second.surface = s;
      it->second.state = Job::Done;
      finished_.notify_all();
      // Once the line is done: no decode is left to take the blocks first.
      if (line_.empty() && !textures.empty()) {
        g.unlock();
        readyTextureMemory(textures);
        g.lock();
      }
    }
  }

  std::mutex m_;
  std::condition_variable queued_, finished_;
  std::map<std::string, Job> jobs_;
  std::deque<std::string> line_;
  bool stop_ = false;
  // Last: it starts once the rest is ready.
  std::thread worker_;
};

namespace {

// The pixels a draw may touch, with a pixel to spare; empty for coordinates
// that are not numbers.
SDL_Rect roundOut(const SDL_FRect& b) {
  auto lim = [](double v) { return std::clamp(v, -1e7, 1e7); };
  if (!std::isfinite(b.x) || !std::isfinite(b.y) || !std::isfinite(b.w) || !std::isfinite(b.h))
    return SDL_Rect{};
  int x1 = static_cast<int>(lim(std::floor(b.x))) - 1;
  int y1 = static_cast<int>(lim(std::floor(b.y))) - 1;
  int x2 = static_cast<int>(lim(std::ceil(double(b.x) + b.w))) + 1;
  int y2 = static_cast<int>(lim(std::ceil(double(b.y) + b.h))) + 1;
  return SDL_Rect{x1, y1, x2 - x1, y2 - y1};
}

SDL_FRect boundsOf(const SDL_FPoint* p, int n) {
  float x1 = p[0].x, x2 = p[0].x, y1 = p[0].y, y2 = p[0].y;
  for (int i = 1; i < n; ++i) {
    x1 = std::min(x1, p[i].x);
    x2 = std::max(x2, p[i].x);
    y1 = std::min(y1, p[i].y);
    y2 = std::max(y2, p[i].y);
  }
  return SDL_FRect{x1, y1, x2 - x1, y2 - y1};
}

SDL_Color toSdl(Color c, Uint8 a) {
  return SDL_Color{static_cast<Uint8>(colorR(c)), static_cast<Uint8>(colorG(c)),
                   static_cast<Uint8>(colorB(c)), a};
}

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
  std::array<T, N> items_{};
  std::size_t n_ = 0;
};
using TilePiece = SmallList<TileVertex, 8>;

// Keeps the part of a convex polygon where sign * (coord - limit) >= 0.
void clipPolygon(TilePiece& poly, bool onU, float limit, float sign) {
  TilePiece out;
  const std::size_t n = poly.size();
  for (std::size_t i = 0; i < n; ++i) {
    const TileVertex& a = poly[i];
    const TileVertex& b = poly[(i + 1) % n];
    float da = sign * ((onU ? a.u : a.v) - limit);
    float db = sign * ((onU ? b.u : b.v) - limit);
    if (da >= 0) out.push_back(a);
    if ((da >= 0) != (db >= 0)) out.push_back(crossing(a, b, da, db));
  }
  poly = out;
}

// The screen position of a texture point under a triangle's mapping. Tile
// borders are placed through it, so that two tiles meeting at a border round
// it the same way (clipped vertices differ in their last bits).
struct TextureMap {
  double x0, y0, u0, v0, xu, xv, yu, yv;  // x = x0 + xu*(u-u0) + xv*(v-v0), y likewise
  bool ok = false;
  explicit TextureMap(const TileVertex* t) {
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
  const SDL_Color x = vertexColour(a), y = vertexColour(b);
  return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
}

// A clipped piece that covers one whole tile as an upright rectangle is drawn
// as a plain copy: SDL's software triangle filler is many times slower. So is
// a piece that is only part of a tile when the tile is drawn at the picture's
// size (`tw` x `th`): a copy of that part of the picture.
bool asTileRect(const TilePiece& poly, float tileU, float tileV, const TextureMap& map, int tw, int th,
                std::vector<TileRect>& out) {
  if (!map.ok) return false;
  constexpr float kEps = 1e-3f;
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
  r.flip = (b.x < a.x ? SDL_FLIP_HORIZONTAL : 0) | (d.y < a.y ? SDL_FLIP_VERTICAL : 0);
  r.colour = vertexColour(a);
  out.push_back(r);
  return true;
}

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

// A run of rows of one tile's pixels drawn by us, and where it starts in the
// picture.
struct SpanRun {
  SDL_Rect dst;
  int sx, sy;
};

}  // namespace

// Kept from draw to draw: the ground is drawn every frame.
struct SdlGraphics::TileScratch {
  std::vector<SDL_Vertex> vertices;
  std::vector<TileRect> rects;
  std::vector<TilePieceAt> pieces;
  std::vector<TextureMap> maps;
  // For each triangle handed on: the screen position of its tile's corner,
  // when every triangle shows its tile as a plain translation.
  std::vector<SDL_Point> origins;
  std::vector<SpanRun> runs;
  std::vector<FillerTriangle> filler;
  std::vector<std::pair<int, int>> row;
  // One-colour shapes drawn as spans (fillSpans): rectangles of rows, and
  // the spans of the layer's batch and of the triangle at hand.
  std::vector<SDL_Rect> spanRects, batch, triangle;
};

SdlGraphics::SdlGraphics(std::shared_ptr<Context> ctx)
    : ctx_(std::move(ctx)), tiles_(std::make_unique<TileScratch>()) {}

SdlGraphics::~SdlGraphics() { releaseAll(); }

void SdlGraphics::releaseAll() {
  decoder_.reset();
  pictures_.clear();
  if (scratch_) SDL_DestroyTexture(scratch_);
  scratch_ = nullptr;
  if (visible_) SDL_DestroyTexture(visible_);
  visible_ = nullptr;
  if (spanLayer_) SDL_DestroyTexture(spanLayer_);
  spanLayer_ = nullptr;
}

bool SdlGraphics::isPicture(Handle h) const { return pictures_.count(h) != 0; }

Handle SdlGraphics::add(Picture p) {
  Handle h = next_++;
  pictures_.emplace(h, std::move(p));
  return h;
}

Handle SdlGraphics::addDrawable(const void* pixels, int pitch, const SDL_Rect& rect) {
  if (!ctx_->renderer) return kNone;
  auto t = std::make_shared<Textures>();
  t->w = rect.w;
  t->h = rect.h;
  t->slot[0][0] = cutTexture(ctx_->renderer, pixels, pitch, rect, false, false, &t->transparent);
  if (!t->slot[0][0]) return kNone;
  return add(Picture{nullptr, SDL_Rect{0, 0, rect.w, rect.h}, false, std::move(t)});
}

Handle SdlGraphics::addDrawable(const SDL_Surface* s, const SDL_Rect& rect) {
  if (!ctx_->renderer) return kNone;
  auto t = std::make_shared<Textures>();
  t->w = rect.w;
  t->h = rect.h;
  t->slot[0][0] = cutTexture(ctx_->renderer, s, rect, t->transparent);
  if (!t->slot[0][0]) return kNone;
  return add(Picture{nullptr, SDL_Rect{0, 0, rect.w, rect.h}, false, std::move(t)});
}

std::shared_ptr<SdlGraphics::Store> SdlGraphics::makeStore(SDL_Surface* argb) {
  auto store = std::make_shared<Store>();
  store->surface = argb;
  return store;
}

void SdlGraphics::decodeAhead(const std::string& path) {
  if (!decoder_) {
    // The decoders' one-time set-up, here rather than racing on the loader.
    IMG_Init(IMG_INIT_JPG | IMG_INIT_PNG);
    decoder_ = std::make_unique<Decoder>();
  }
  decoder_->request(path);
}

void SdlGraphics::dropDecoded(const std::string& path) {
  if (decoder_) decoder_->drop(path);
}

SDL_Surface* SdlGraphics::decoded(const std::string& path) {
  SDL_Surface* s = nullptr;
  if (decoder_ && decoder_->take(path, s)) return s;
  return loadSurface(path);
}

Handle SdlGraphics::loadPicture(const std::string& path) {
  if (!ctx_->renderer) return kNone;
  SDL_Surface* s = decoded(path);
  if (!s) return kNone;
  // The texture keeps the pixels; the decoded surface goes at once.
  Handle h = addDrawable(s, SDL_Rect{0, 0, s->w, s->h});
  releaseSurface(s, *ctx_);
  return h;
}

bool SdlGraphics::loadDividedPicture(const std::string& path, int count, int xCount, int /*yCount*/, int w,
                                     int h, std::vector<Handle>& out) {
  out.clear();
  if (count <= 0 || xCount <= 0 || w <= 0 || h <= 0 || !ctx_->renderer) return false;
  SDL_Surface* s = decoded(path);
  if (!s) return false;
  const std::int64_t rows = (std::int64_t(count) + xCount - 1) / xCount;
  const std::int64_t cols = std::min(count, xCount);
  bool ok = cols * w <= s->w && rows * h <= s->h;
  for (int i = 0; ok && i < count; ++i) {
    Handle cell = addDrawable(s, SDL_Rect{(i % xCount) * w, (i / xCount) * h, w, h});
    ok = cell != kNone;
    if (ok) out.push_back(cell);
  }
  releaseSurface(s, *ctx_);
  if (!ok) {
    for (Handle cell : out) pictures_.erase(cell);
    out.clear();
  }
  return ok;
}

Handle SdlGraphics::derivePicture(Handle src, int x, int y, int w, int h) {
  auto it = pictures_.find(src);
  if (it == pictures_.end() || w <= 0 || h <= 0 || x < 0 || y < 0) return kNone;
  const Picture& p = it->second;
  if (std::int64_t(x) + w > p.rect.w || std::int64_t(y) + h > p.rect.h) return kNone;
  if (p.memoryOnly) return add(Picture{p.store, {p.rect.x + x, p.rect.y + y, w, h}, true, nullptr});
  // A drawable picture's pixels are in its plain texture.
  SDL_Texture* plain = p.textures ? p.textures->slot[0][0] : nullptr;
  void* pixels = nullptr;
  int pitch = 0;
  if (!plain || SDL_LockTexture(plain, nullptr, &pixels, &pitch) != 0) return kNone;
  Handle made = addDrawable(pixels, pitch, SDL_Rect{x, y, w, h});
  SDL_UnlockTexture(plain);
  return made;
}

Handle SdlGraphics::loadMemoryPicture(const std::string& path) {
  SDL_Surface* s = toArgb(decoded(path));
  if (!s) return kNone;
  SDL_Rect rect{0, 0, s->w, s->h};
  return add(Picture{makeStore(s), rect, true, nullptr});
}

bool SdlGraphics::readPixel(Handle h, int x, int y, int& r, int& g, int& b, int& a) {
  auto it = pictures_.find(h);
  if (it == pictures_.end() || !it->second.memoryOnly) return false;
  const Picture& p = it->second;
  if (x < 0 || y < 0 || x >= p.rect.w || y >= p.rect.h) return false;
  const SDL_Surface* s = p.store->surface;
  Uint32 px = static_cast<const Uint32*>(s->pixels)[(p.rect.y + y) * (s->pitch / 4) + p.rect.x + x];
  a = static_cast<int>(px >> 24);
  r = static_cast<int>((px >> 16) & 0xFF);
  g = static_cast<int>((px >> 8) & 0xFF);
  b = static_cast<int>(px & 0xFF);
  return true;
}

bool SdlGraphics::readFrame(std::vector<Uint32>& px) {
  if (!prepare()) return false;
  px.assign(static_cast<std::size_t>(kScreenWidth) * kScreenHeight, 0);
  SDL_Rect all{0, 0, kScreenWidth, kScreenHeight};
  if (SDL_RenderReadPixels(ctx_->renderer, &all, SDL_PIXELFORMAT_ARGB8888, px.data(), kScreenWidth * 4) != 0)
    return false;
  // The frame is opaque; a draw without transparency may have copied alpha.
  for (Uint32& p : px) p |= 0xFF000000u;
  return true;
}

Handle SdlGraphics::captureScreen() {
  std::vector<Uint32> px;
  if (!readFrame(px)) return kNone;
  return addDrawable(px.data(), kScreenWidth * 4, SDL_Rect{0, 0, kScreenWidth, kScreenHeight});
}

bool SdlGraphics::saveScreenPng(const std::string& path) {
  std::vector<Uint32> px;
  if (!readFrame(px)) return false;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), kScreenWidth, kScreenHeight, 32,
                                                      kScreenWidth * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return false;
  bool ok = IMG_SavePNG(s, path.c_str()) == 0;
  SDL_FreeSurface(s);
  return ok;
}

bool SdlGraphics::pictureSize(Handle h, int& w, int& h2) {
  auto it = pictures_.find(h);
  if (it == pictures_.end()) return false;
  w = it->second.rect.w;
  h2 = it->second.rect.h;
  return true;
}

void SdlGraphics::deletePicture(Handle h) { pictures_.erase(h); }

// ---------------------------------------------------------------------------
// Draw state.
void SdlGraphics::setBlend(int mode, int param) {
  blendMode_ = mode;
  blendParam_ = param;
}

void SdlGraphics::setBright(int r, int g, int b) {
  brightR_ = std::clamp(r, 0, 255);
  brightG_ = std::clamp(g, 0, 255);
  brightB_ = std::clamp(b, 0, 255);
}

void SdlGraphics::setDrawArea(int x1, int y1, int x2, int y2) {
  int l = std::max(x1, 0), t = std::max(y1, 0);
  int r = std::min(x2, kScreenWidth), b = std::min(y2, kScreenHeight);
  area_ = SDL_Rect{l, t, std::max(0, r - l), std::max(0, b - t)};
}

void SdlGraphics::resetDrawArea() { area_ = SDL_Rect{0, 0, kScreenWidth, kScreenHeight}; }

void SdlGraphics::setSampling(Sampling s) { sampling_ = s; }

Color SdlGraphics::tinted(Color c) const {
  return color(colorR(c) * brightR_ / 255, colorG(c) * brightG_ / 255, colorB(c) * brightB_ / 255);
}

// ---------------------------------------------------------------------------
// The draw path.
SdlGraphics::Picture* SdlGraphics::drawable(Handle h) {
  auto it = pictures_.find(h);
  if (it == pictures_.end() || it->second.memoryOnly || !textureFor(it->second, true)) return nullptr;
  return &it->second;
}

SDL_Texture* SdlGraphics::textureFor(Picture& p, bool trans, bool mirrored) {
  if (!ctx_->renderer || !p.textures) return nullptr;
  Textures& t = *p.textures;
  const bool opaque = !trans && t.transparent;
  SDL_Texture*& slot = t.slot[mirrored][opaque];
  if (slot) return slot;
  void* pixels = nullptr;
  int pitch = 0;
  if (!t.slot[0][0] || SDL_LockTexture(t.slot[0][0], nullptr, &pixels, &pitch) != 0) return nullptr;
  slot = cutTexture(ctx_->renderer, pixels, pitch, SDL_Rect{0, 0, t.w, t.h}, opaque, mirrored);
  SDL_UnlockTexture(t.slot[0][0]);
  return slot;
}

// Points the renderer at the frame with the current draw area. Switching the
// target (presenting, the CPU blend path) resets SDL's clip rectangle, so it
// is set again for every draw; SDL drops unchanged settings itself.
bool SdlGraphics::prepare() {
  SDL_Renderer* r = ctx_->renderer;
  if (!ctx_->ready()) return false;
  if (SDL_GetRenderTarget(r) != ctx_->frame) SDL_SetRenderTarget(r, ctx_->frame);
  SDL_RenderSetClipRect(r, &area_);
  return true;
}

Uint32* SdlGraphics::framePixels(int& stride) {
  SDL_Surface* s = ctx_->frameSurface;
  if (!s || !ctx_->renderer) return nullptr;
  SDL_RenderFlush(ctx_->renderer);
  stride = s->pitch / 4;
  return static_cast<Uint32*>(s->pixels);
}

void SdlGraphics::writeFrame(const SDL_Rect& rect, const void* pixels, int pitch) {
  int stride = 0;
  Uint32* frame = framePixels(stride);
  if (!frame) {
    SDL_UpdateTexture(ctx_->frame, &rect, pixels, pitch);
    return;
  }
  const SDL_Rect whole{0, 0, ctx_->frameSurface->w, ctx_->frameSurface->h};
  SDL_Rect part;
  if (!SDL_IntersectRect(&rect, &whole, &part)) return;
  const auto* from = static_cast<const Uint8*>(pixels) + static_cast<std::ptrdiff_t>(part.y - rect.y) * pitch +
                     static_cast<std::ptrdiff_t>(part.x - rect.x) * 4;
  for (int row = 0; row < part.h; ++row)
    std::memcpy(frame + static_cast<std::ptrdiff_t>(part.y + row) * stride + part.x, from + static_cast<std::ptrdiff_t>(row) * pitch,
                static_cast<std::size_t>(part.w) * 4);
}

void SdlGraphics::submit(SDL_Texture* tex, const SDL_FRect& bounds, const DrawOp& op, bool opaque) {
  if (area_.w <= 0 || area_.h <= 0) return;
  if (!prepare()) return;
  SDL_Renderer* r = ctx_->renderer;
  BlendPlan plan = planBlend(blendMode_, blendParam_);
  if (plan.skip) return;
  // Nothing to do off the draw area (nor for coordinates that are not numbers).
  SDL_Rect box = roundOut(bounds);
  SDL_Rect clipped;
  if (!SDL_IntersectRect(&box, &area_, &clipped)) return;
  SDL_BlendMode sdlMode = plan.cpu ? SDL_BLENDMODE_BLEND : plan.sdlMode;
  // Blending an opaque source without a parameter is a copy; SDL copies faster.
  if (opaque && plan.mode == kBlendNone) sdlMode = SDL_BLENDMODE_NONE;
  if (tex) {
    SDL_SetTextureBlendMode(tex, sdlMode);
    SDL_SetTextureAlphaMod(tex, plan.alphaMod);
    SDL_SetTextureColorMod(tex, static_cast<Uint8>(brightR_), static_cast<Uint8>(brightG_),
                           static_cast<Uint8>(brightB_));
    SDL_SetTextureScaleMode(tex,
                            sampling_ == Sampling::Bilinear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  } else {
    SDL_SetRenderDrawBlendMode(r, sdlMode);
  }
  if (!plan.cpu) {
    op(tex, plan.alphaMod);
    return;
  }

  if (!scratch_) {
    scratch_ =
        SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, kScreenWidth, kScreenHeight);
    if (!scratch_) return;
  }
  SDL_SetRenderTarget(r, scratch_);
  SDL_RenderSetClipRect(r, &clipped);
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
  SDL_RenderFillRect(r, &clipped);
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  op(tex, plan.alphaMod);

  const std::size_t n = static_cast<std::size_t>(clipped.w) * clipped.h;
  std::vector<Uint32>&src = scratchBuffer_, &dst = frameBuffer_;
  src.resize(n);
  SDL_RenderReadPixels(r, &clipped, SDL_PIXELFORMAT_ARGB8888, src.data(), clipped.w * 4);
  SDL_SetRenderTarget(r, ctx_->frame);
  SDL_RenderSetClipRect(r, &area_);
  int stride = 0;
  if (Uint32* frame = framePixels(stride)) {
    for (int row = 0; row < clipped.h; ++row)
      combinePixels(plan.mode, src.data() + static_cast<std::size_t>(row) * clipped.w,
                    frame + static_cast<std::ptrdiff_t>(clipped.y + row) * stride + clipped.x,
                    static_cast<std::size_t>(clipped.w));
    return;
  }
  dst.resize(n);
  SDL_RenderReadPixels(r, &clipped, SDL_PIXELFORMAT_ARGB8888, dst.data(), clipped.w * 4);
  combinePixels(plan.mode, src.data(), dst.data(), n);
  SDL_UpdateTexture(ctx_->frame, &clipped, dst.data(), clipped.w * 4);
}

bool SdlGraphics::multiplyOpaque(SDL_Texture* tex, const SDL_Rect& from, int x, int y) {
  if (!tex || !prepare()) return false;
  const SDL_Rect placed{x, y, from.w, from.h};
  SDL_Rect c;
  if (!SDL_IntersectRect(&placed, &area_, &c)) return true;
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(tex, nullptr, &pixels, &pitch) != 0) return false;
  auto source = [&](int frameY) {
    return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(pixels) +
                                           static_cast<std::ptrdiff_t>(from.y + frameY - y) * pitch) +
           (from.x + c.x - x);
  };
  int stride = 0;
  if (Uint32* frame = framePixels(stride)) {
    for (int row = c.y; row < c.y + c.h; ++row)
      multiplyPixels(source(row), frame + static_cast<std::ptrdiff_t>(row) * stride + c.x, static_cast<std::size_t>(c.w));
    SDL_UnlockTexture(tex);
    return true;
  }
  // A band of rows at a time: the frame's pixels are read back into a
  // buffer that stays small.
  const int band = std::max(1, 65536 / c.w);
  std::vector<Uint32>& frame = frameBuffer_;
  frame.resize(static_cast<std::size_t>(c.w) * std::min(band, c.h));
  for (int top = 0; top < c.h; top += band) {
    const SDL_Rect part{c.x, c.y + top, c.w, std::min(band, c.h - top)};
    SDL_RenderReadPixels(ctx_->renderer, &part, SDL_PIXELFORMAT_ARGB8888, frame.data(), c.w * 4);
    for (int row = 0; row < part.h; ++row)
      multiplyPixels(source(part.y + row), frame.data() + static_cast<std::size_t>(row) * c.w,
                     static_cast<std::size_t>(c.w));
    SDL_UpdateTexture(ctx_->frame, &part, frame.data(), c.w * 4);
  }
  SDL_UnlockTexture(tex);
  return true;
}

void SdlGraphics::copy(Picture& p, const SDL_Rect& src, const SDL_FRect& dst, double angleDeg,
                       const SDL_FPoint* centre, int flip, bool trans) {
  if (dst.w <= 0 || dst.h <= 0 || src.w <= 0 || src.h <= 0) return;
  SDL_FPoint c = centre ? *centre : SDL_FPoint{dst.w / 2, dst.h / 2};
  std::array<SDL_FPoint, 4> corners{SDL_FPoint{0, 0}, {dst.w, 0}, {dst.w, dst.h}, {0, dst.h}};
  double rad = angleDeg * kPi / 180.0, cs = std::cos(rad), sn = std::sin(rad);
  for (auto& q : corners) {
    double dx = q.x - c.x, dy = q.y - c.y;
    q = SDL_FPoint{static_cast<float>(dst.x + c.x + dx * cs - dy * sn),
                   static_cast<float>(dst.y + c.y + dx * sn + dy * cs)};
  }
  // A left-right flip without a turn draws the mirrored texture plainly.
  const bool mirrored = angleDeg == 0.0 && flip == SDL_FLIP_HORIZONTAL;
  SDL_Rect from = src;
  if (mirrored) from.x = p.rect.w - src.x - src.w;
  SDL_Texture* tex = textureFor(p, trans, mirrored);
  // Without a transparent pixel, a plain draw at full strength is a copy.
  const bool untinted = brightR_ == 255 && brightG_ == 255 && brightB_ == 255;
  const bool unscaled = dst.w == float(src.w) && dst.h == float(src.h);
  const bool opaque =
      angleDeg == 0.0 && (!trans || (!p.textures->transparent && untinted && unscaled));
  // An opaque picture multiplied at full strength at a whole pixel: the
  // frame is combined with the picture's own pixels, with no scratch draw.
  // (SDL's multiply rounds down, so it would darken the frame a little.)
  const BlendPlan plan = planBlend(blendMode_, blendParam_);
  if (opaque && plan.mode == kBlendMul && plan.alphaMod == 255 && untinted && unscaled &&
      (flip == SDL_FLIP_NONE || mirrored) && dst.x == std::floor(dst.x) && dst.y == std::floor(dst.y) &&
      std::fabs(dst.x) < 1e7f && std::fabs(dst.y) < 1e7f &&
      multiplyOpaque(tex, from, static_cast<int>(dst.x), static_cast<int>(dst.y)))
    return;
  submit(
      tex, boundsOf(corners.data(), 4),
      [&](SDL_Texture* t, Uint8) {
        if (!unscaled || angleDeg != 0.0) {
          const bool plain = angleDeg == 0.0 && (flip == SDL_FLIP_NONE || mirrored);
          if (copyVisible(t, plain ? from : src, dst, angleDeg, c, plain ? SDL_FLIP_NONE : flip)) return;
        }
        if (angleDeg == 0.0 && (flip == SDL_FLIP_NONE || mirrored))
          SDL_RenderCopyF(ctx_->renderer, t, &from, &dst);
        else
          SDL_RenderCopyExF(ctx_->renderer, t, &src, &dst, angleDeg, &c, static_cast<SDL_RendererFlip>(flip));
      },
      opaque);
}

namespace {

// a + (b - a) * w / 256 for each of the four channels, w in 0..256.
inline Uint32 mixPixels(Uint32 a, Uint32 b, Uint32 w) {
  const Uint32 rb = ((a & 0x00FF00FFu) * (256 - w) + (b & 0x00FF00FFu) * w) >> 8 & 0x00FF00FFu;
  const Uint32 ag = ((a >> 8 & 0x00FF00FFu) * (256 - w) + (b >> 8 & 0x00FF00FFu) * w) & 0xFF00FF00u;
  return rb | ag;
}

using Tap = SampleTap;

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

// SDL's software renderer stretches a picture that reaches past the edge of
// the target into a picture of its whole stretched size first, and one it
// turns always into one of its whole size and one of its turned size: a
// glow grown to a thousand pixels across cost milliseconds a draw in zeroing
// and sampling pixels that are never seen. Past a size, the pixels inside
// the clip are sampled here instead (nearest or bilinear like SDL, pixel
// centres on texel centres) and drawn at their size with the texture's own
// blend mode and modulation. The multiply and modulate modes stay with SDL:
// it applies their modulation before turning.
bool SdlGraphics::copyVisible(SDL_Texture* tex, const SDL_Rect& from, const SDL_FRect& dst, double angleDeg,
                              const SDL_FPoint& centre, int flip) {
  SDL_Renderer* r = ctx_->renderer;
  if (!ctx_->softwareRenderer || !tex || from.w <= 0 || from.h <= 0 || dst.w < 1 || dst.h < 1) return false;
  SDL_BlendMode mode = SDL_BLENDMODE_NONE;
  SDL_GetTextureBlendMode(tex, &mode);
  if (mode != SDL_BLENDMODE_NONE && mode != SDL_BLENDMODE_BLEND && mode != SDL_BLENDMODE_ADD) return false;
  const double w = dst.w, h = dst.h;
  const double rad = angleDeg * kPi / 180.0, cs = std::cos(rad), sn = std::sin(rad);
  const double px = double(dst.x) + centre.x, py = double(dst.y) + centre.y;
  std::array<SDL_FPoint, 4> corners{SDL_FPoint{0, 0}, {dst.w, 0}, {dst.w, dst.h}, {0, dst.h}};
  for (auto& q : corners) {
    const double dx = q.x - centre.x, dy = q.y - centre.y;
    q = SDL_FPoint{static_cast<float>(px + dx * cs - dy * sn), static_cast<float>(py + dx * sn + dy * cs)};
  }
  const SDL_Rect box = roundOut(boundsOf(corners.data(), 4));
  SDL_Rect clip{0, 0, kScreenWidth, kScreenHeight}, set{};
  SDL_RenderGetClipRect(r, &set);
  if (!SDL_RectEmpty(&set)) SDL_IntersectRect(&set, &clip, &clip);
  SDL_Rect part;
  if (!SDL_IntersectRect(&box, &clip, &part)) return true;
  // Small draws, and those inside the target, are left to SDL: it
  // stretches those straight into the target, and its turned edges are
  // what the pictures of small turned things were made against.
  const bool pastEdge = box.x < 0 || box.y < 0 || box.x + box.w > kScreenWidth || box.y + box.h > kScreenHeight;
  if (!pastEdge || w * h < 128.0 * 128.0) return false;

  Uint8 alpha = 255, red = 255, green = 255, blue = 255;
  SDL_GetTextureAlphaMod(tex, &alpha);
  SDL_GetTextureColorMod(tex, &red, &green, &blue);
  // The samples outside the picture are clear: an opaque copy blends them
  // away instead of writing them.
  const SDL_BlendMode blend = mode == SDL_BLENDMODE_NONE ? SDL_BLENDMODE_BLEND : mode;
  // Into the frame, each row blended as SDL's blit would, as it is sampled;
  // else (another target, a GPU renderer) into a layer SDL then blends.
  int stride = 0;
  Uint32* frame = SDL_GetRenderTarget(r) == ctx_->frame ? framePixels(stride) : nullptr;
  const SdlBlit blit{blend, alpha, red, green, blue};
  if (!frame && !visible_) {
    visible_ =
        SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kScreenWidth, kScreenHeight);
    if (!visible_) return false;
  }
  void* srcPixels = nullptr;
  int srcPitch = 0;
  if (SDL_LockTexture(tex, nullptr, &srcPixels, &srcPitch) != 0) return false;
  void* outPixels = nullptr;
  int outPitch = 0;
  const SDL_Rect out{0, 0, part.w, part.h};
  if (!frame && SDL_LockTexture(visible_, &out, &outPixels, &outPitch) != 0) {
    SDL_UnlockTexture(tex);
    return false;
  }
  std::vector<Uint32>& line = sampledRow_;
  line.resize(static_cast<std::size_t>(part.w));
  SDL_ScaleMode scale = SDL_ScaleModeNearest;
  SDL_GetTextureScaleMode(tex, &scale);
  const bool linear = scale != SDL_ScaleModeNearest;
  const bool flipX = flip & SDL_FLIP_HORIZONTAL, flipY = flip & SDL_FLIP_VERTICAL;
  auto rowOf = [&](int y) {
    return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(srcPixels) +
                                           static_cast<std::ptrdiff_t>(from.y + y) * srcPitch) +
           from.x;
  };
  auto frameRow = [&](int row) { return frame + static_cast<std::ptrdiff_t>(part.y + row) * stride + part.x; };
  auto outRow = [&](int row) {
    if (frame) return line.data();
    return reinterpret_cast<Uint32*>(static_cast<Uint8*>(outPixels) + static_cast<std::ptrdiff_t>(row) * outPitch);
  };
  // A row sampled into the line goes into the frame.
  auto rowDone = [&](int row) {
    if (frame) blitPixels(blit, line.data(), frameRow(row), line.size());
  };
  const double kx = from.w / w, ky = from.h / h;

  if (angleDeg == 0.0) {
    // Upright: each column samples the same texels on every row.
    std::vector<Tap>& columns = columnTaps_;
    columns.resize(static_cast<std::size_t>(part.w));
    // Nearest sampling counts whole pixels into the draw, like SDL, whose
    // copies place and size it in whole pixels.
    const int left = static_cast<int>(dst.x), upper = static_cast<int>(dst.y);
    const int wide = std::max(1, static_cast<int>(dst.w)), high = std::max(1, static_cast<int>(dst.h));
    for (int col = 0; col < part.w; ++col) {
      const double u = part.x + col + 0.5 - dst.x;
      Tap& t = columns[static_cast<std::size_t>(col)];
      if (u < 0 || u >= w) {
        t = Tap{-1, -1, 0};
        continue;
      }
      const double su = (flipX ? w - u : u) * kx;
      if (linear) {
        t = tapAt(su, from.w);
        continue;
      }
      const int i = part.x + col - left;
      t = i < 0 || i >= wide ? Tap{-1, -1, 0} : Tap{nearestAt(flipX ? wide - 1 - i : i, wide, from.w), 0, 0};
    }
    // Nearest into the frame: the columns that show one texel blend one
    // source pixel each.
    std::vector<std::array<int, 3>>& runs = texelRuns_;
    runs.clear();
    if (frame && !linear)
      for (int col = 0; col < part.w; ++col) {
        const int texel = columns[static_cast<std::size_t>(col)].i0;
        if (texel < 0) continue;
        if (!runs.empty() && runs.back()[2] == texel && runs.back()[0] + runs.back()[1] == col)
          ++runs.back()[1];
        else
          runs.push_back({col, 1, texel});
      }
    for (int row = 0; row < part.h; ++row) {
      Uint32* o = outRow(row);
      const double v = part.y + row + 0.5 - dst.y;
      if (v < 0 || v >= h) {
        if (!frame) std::fill(o, o + part.w, 0u);
        continue;
      }
      const double sv = (flipY ? h - v : v) * ky;
      if (!linear) {
        const int j = part.y + row - upper;
        if (j < 0 || j >= high) {
          if (!frame) std::fill(o, o + part.w, 0u);
          continue;
        }
        const Uint32* texels = rowOf(nearestAt(flipY ? high - 1 - j : j, high, from.h));
        if (frame) {
          Uint32* to = frameRow(row);
          for (const auto& [col, length, texel] : runs) blitRun(blit, texels[texel], to + col, static_cast<std::size_t>(length));
          continue;
        }
        for (int col = 0; col < part.w; ++col) {
          const Tap& t = columns[static_cast<std::size_t>(col)];
          o[col] = t.i0 < 0 ? 0 : texels[t.i0];
        }
        continue;
      }
      const Tap ty = tapAt(sv, from.h);
      const Uint32 *top = rowOf(ty.i0), *bottom = rowOf(ty.i1);
      for (int col = 0; col < part.w; ++col) {
        const Tap& t = columns[static_cast<std::size_t>(col)];
        o[col] = t.i0 < 0 ? 0
                          : mixPixels(mixPixels(top[t.i0], top[t.i1], t.w), mixPixels(bottom[t.i0], bottom[t.i1], t.w),
                                      ty.w);
      }
      rowDone(row);
    }
  } else {
    // Turned: one pixel to the right moves the sampled point by the turned
    // unit vector.
    const double uStep = cs, vStep = -sn;
    for (int row = 0; row < part.h; ++row) {
      Uint32* o = outRow(row);
      const double ex = part.x + 0.5 - px, ey = part.y + row + 0.5 - py;
      double u = centre.x + ex * cs + ey * sn, v = centre.y - ex * sn + ey * cs;
      for (int col = 0; col < part.w; ++col, u += uStep, v += vStep) {
        if (u < 0 || v < 0 || u >= w || v >= h) {
          o[col] = 0;
          continue;
        }
        const double su = (flipX ? w - u : u) * kx, sv = (flipY ? h - v : v) * ky;
        if (!linear) {
          o[col] = rowOf(std::min(static_cast<int>(sv), from.h - 1))[std::min(static_cast<int>(su), from.w - 1)];
          continue;
        }
        const Tap tx = tapAt(su, from.w), ty = tapAt(sv, from.h);
        const Uint32 *top = rowOf(ty.i0), *bottom = rowOf(ty.i1);
        o[col] = mixPixels(mixPixels(top[tx.i0], top[tx.i1], tx.w), mixPixels(bottom[tx.i0], bottom[tx.i1], tx.w),
                           ty.w);
      }
      rowDone(row);
    }
  }
  SDL_UnlockTexture(tex);
  if (frame) return true;
  SDL_UnlockTexture(visible_);
  SDL_SetTextureBlendMode(visible_, blend);
  SDL_SetTextureAlphaMod(visible_, alpha);
  SDL_SetTextureColorMod(visible_, red, green, blue);
  SDL_RenderCopy(r, visible_, &out, &part);
  return true;
}

// Tiles of an opaque picture drawn upright at its size, in their own
// colours and at full strength, are written into the frame row by row and
// taken off the list: SDL's copy picks a slower loop for rows that do not
// start on a 16-byte boundary, as ground tiles mostly don't. The frame gets
// the very pixels SDL's copy would give it. A GPU renderer copies fast and
// would only pay for the uploads, so it keeps its own copies.
void SdlGraphics::copyTiles(Picture& p, std::vector<TileRect>& rects) {
  const BlendPlan plan = planBlend(blendMode_, blendParam_);
  if (!ctx_->softwareRenderer || plan.skip || plan.cpu || plan.mode != kBlendNone || area_.w <= 0 || area_.h <= 0 || !prepare()) return;
  SDL_Texture* tex = textureFor(p, false);
  void* pixels = nullptr;
  int pitch = 0;
  if (!tex || SDL_LockTexture(tex, nullptr, &pixels, &pitch) != 0) return;
  // Draws still queued must land first.
  SDL_RenderFlush(ctx_->renderer);
  std::erase_if(rects, [&](const TileRect& r) {
    const SDL_Rect src = r.src.w > 0 ? r.src : SDL_Rect{0, 0, p.rect.w, p.rect.h};
    const SDL_Color& c = r.colour;
    if (r.flip != SDL_FLIP_NONE || c.r != 255 || c.g != 255 || c.b != 255 || c.a != 255 || src.w != r.dst.w ||
        src.h != r.dst.h)
      return false;
    SDL_Rect part;
    if (!SDL_IntersectRect(&r.dst, &area_, &part)) return true;
    const auto* from = static_cast<const Uint8*>(pixels) +
                       static_cast<std::ptrdiff_t>(src.y + part.y - r.dst.y) * pitch +
                       static_cast<std::ptrdiff_t>(src.x + part.x - r.dst.x) * 4;
    writeFrame(part, from, pitch);
    return true;
  });
  SDL_UnlockTexture(tex);
}

// Triangles that each show their tile of an opaque picture as a plain
// translation, in their own colours at full strength, are written into the
// frame as row spans copied from the picture: the very pixels SDL's
// software filler would cover, each showing the texel a copy of the tile
// would put there (the filler squeezes a tile's texels into one pixel less,
// a seam against the copies beside it, and costs two divisions a pixel).
// All or nothing: false leaves the whole list to SDL.
bool SdlGraphics::spanTiles(Picture& p, const SDL_Vertex* v, int n, const SDL_Point* origins) {
  const BlendPlan plan = planBlend(blendMode_, blendParam_);
  if (!ctx_->softwareRenderer || plan.skip || plan.cpu || plan.mode != kBlendNone || plan.alphaMod != 255 ||
      area_.w <= 0 || area_.h <= 0 || mayMakeRectangles(v, n) || !prepare())
    return false;
  SDL_Rect clip;
  const SDL_Rect whole{0, 0, kScreenWidth, kScreenHeight};
  if (!SDL_IntersectRect(&area_, &whole, &clip)) return true;
  const int tw = p.rect.w, th = p.rect.h;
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
  if (!ok) return false;
  SDL_Texture* tex = textureFor(p, false);
  void* pixels = nullptr;
  int pitch = 0;
  if (!tex || SDL_LockTexture(tex, nullptr, &pixels, &pitch) != 0) return false;
  // Draws still queued must land first.
  SDL_RenderFlush(ctx_->renderer);
  for (const SpanRun& r : s.runs) {
    const auto* from = static_cast<const Uint8*>(pixels) + static_cast<std::ptrdiff_t>(r.sy) * pitch +
                       static_cast<std::ptrdiff_t>(r.sx) * 4;
    writeFrame(r.dst, from, pitch);
  }
  SDL_UnlockTexture(tex);
  return true;
}

// SDL's filler blends every triangle of a translucent colour through a
// cleared surface of the triangle's bounding box, made and freed for it: a
// diagonal stripe or a piece of a ring costs a box nearly the size of the
// whole shape. Here the rows of the very pixels the filler covers are
// written (an opaque colour straight into the target as rectangles of rows;
// a translucent one into a clear layer that SDL then blends with the
// target, by the same blit as its own surfaces), so every pixel comes out
// as SDL would leave it. Triangles that would meet in a pixel are blended
// one after the other, as SDL does.
bool SdlGraphics::fillSpans(const SDL_Vertex* v, int n, bool oneList) {
  SDL_Renderer* r = ctx_->renderer;
  if (!ctx_->softwareRenderer || !r || n < 3) return false;
  const SDL_Color c = v[0].color;
  for (int i = 1; i < n; ++i)
    if (v[i].color.r != c.r || v[i].color.g != c.g || v[i].color.b != c.b || v[i].color.a != c.a) return false;
  if (oneList && mayMakeRectangles(v, n)) return false;
  SDL_BlendMode mode = SDL_BLENDMODE_NONE;
  SDL_GetRenderDrawBlendMode(r, &mode);
  // Opaque: written as is. (Blended at full strength, SDL copies the colour
  // over; only the frame's alpha, which nothing reads, could differ.)
  const bool opaque =
      mode == SDL_BLENDMODE_NONE || (mode == SDL_BLENDMODE_BLEND && c.a == 255 && SDL_GetRenderTarget(r) == ctx_->frame);
  if (!opaque && mode != SDL_BLENDMODE_BLEND && mode != SDL_BLENDMODE_ADD) return false;
  int tw = 0, th = 0;
  if (SDL_GetRendererOutputSize(r, &tw, &th) != 0) return false;
  SDL_Rect clip{0, 0, tw, th}, set{};
  SDL_RenderGetClipRect(r, &set);
  if (SDL_RenderIsClipEnabled(r) && !SDL_IntersectRect(&set, &clip, &clip)) return true;
  TileScratch& s = *tiles_;
  s.filler.clear();
  for (int t = 0; t + 2 < n; t += 3) {
    FillerTriangle f;
    const FillerTriangle::Cover cover = f.set(v + t, clip);
    if (cover == FillerTriangle::Cover::Unsure) return false;
    if (cover == FillerTriangle::Cover::Spans) s.filler.push_back(f);
  }
  if (s.filler.empty()) return true;
  // The rows of one triangle, those of equal span in a row joined.
  auto rowsOf = [](FillerTriangle& f, std::vector<SDL_Rect>& out) {
    for (int y = f.top(); y < f.bottom(); ++y) {
      int x1 = 0, x2 = 0;
      f.nextSpan(x1, x2);
      if (x2 <= x1) continue;
      if (!out.empty() && out.back().x == x1 && out.back().w == x2 - x1 && out.back().y + out.back().h == y)
        ++out.back().h;
      else
        out.push_back(SDL_Rect{x1, y, x2 - x1, 1});
    }
  };
  if (opaque) {
    s.spanRects.clear();
    for (FillerTriangle& f : s.filler) rowsOf(f, s.spanRects);
    int stride = 0;
    Uint32* frame = SDL_GetRenderTarget(r) == ctx_->frame ? framePixels(stride) : nullptr;
    if (frame) {
      const Uint32 value = Uint32(c.a) << 24 | Uint32(c.r) << 16 | Uint32(c.g) << 8 | c.b;
      for (const SDL_Rect& q : s.spanRects)
        for (int y = q.y; y < q.y + q.h; ++y) std::fill_n(frame + static_cast<std::ptrdiff_t>(y) * stride + q.x, q.w, value);
      return true;
    }
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
    SDL_RenderFillRects(r, s.spanRects.data(), static_cast<int>(s.spanRects.size()));
    SDL_SetRenderDrawBlendMode(r, mode);
    return true;
  }

  // Into the frame: each triangle's rows blended in turn as SDL's blit of
  // its surface would (so a pixel where triangles meet is blended again).
  int stride = 0;
  if (Uint32* frame = SDL_GetRenderTarget(r) == ctx_->frame ? framePixels(stride) : nullptr) {
    if (c.a == 0) return true;
    const SdlBlit blit{mode};
    const Uint32 colour = Uint32(c.a) << 24 | Uint32(c.r) << 16 | Uint32(c.g) << 8 | c.b;
    for (FillerTriangle& f : s.filler) {
      s.triangle.clear();
      rowsOf(f, s.triangle);
      for (const SDL_Rect& q : s.triangle)
        for (int y = q.y; y < q.y + q.h; ++y)
          blitRun(blit, colour, frame + static_cast<std::ptrdiff_t>(y) * stride + q.x, static_cast<std::size_t>(q.w));
    }
    return true;
  }
  if (!spanLayer_) {
    spanLayer_ = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kScreenWidth, kScreenHeight);
    if (!spanLayer_) return false;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(spanLayer_, nullptr, &pixels, &pitch) != 0) return false;
    std::memset(pixels, 0, static_cast<std::size_t>(pitch) * kScreenHeight);
    SDL_UnlockTexture(spanLayer_);
  }
  // Blended or added at no strength, nothing changes.
  if (c.a == 0) return true;
  SDL_SetTextureBlendMode(spanLayer_, mode);
  SDL_SetTextureAlphaMod(spanLayer_, 255);
  SDL_SetTextureColorMod(spanLayer_, 255, 255, 255);
  const Uint32 colour = Uint32(c.a) << 24 | Uint32(c.r) << 16 | Uint32(c.g) << 8 | c.b;
  void* pixels = nullptr;
  int pitch = 0;
  auto row = [&](int x, int y) {
    return reinterpret_cast<Uint32*>(static_cast<Uint8*>(pixels) + static_cast<std::ptrdiff_t>(y) * pitch) + x;
  };
  auto fill = [&](const std::vector<SDL_Rect>& rects, Uint32 value) {
    for (const SDL_Rect& q : rects)
      for (int y = q.y; y < q.y + q.h; ++y) std::fill_n(row(q.x, y), q.w, value);
  };
  // Blends the batch with the target and clears the layer again.
  int bx1 = 0, by1 = 0, bx2 = 0, by2 = 0;
  auto flush = [&]() -> bool {
    if (s.batch.empty()) return true;
    SDL_UnlockTexture(spanLayer_);
    const SDL_Rect box{bx1, by1, bx2 - bx1, by2 - by1};
    SDL_RenderCopy(r, spanLayer_, &box, &box);
    if (SDL_LockTexture(spanLayer_, nullptr, &pixels, &pitch) != 0) return false;
    fill(s.batch, 0);
    s.batch.clear();
    return true;
  };
  if (tw > kScreenWidth || th > kScreenHeight) return false;
  if (SDL_LockTexture(spanLayer_, nullptr, &pixels, &pitch) != 0) return false;
  for (FillerTriangle& f : s.filler) {
    s.triangle.clear();
    rowsOf(f, s.triangle);
    bool meets = false;
    for (const SDL_Rect& q : s.triangle)
      for (int y = q.y; y < q.y + q.h && !meets; ++y) {
        const Uint32* p = row(q.x, y);
        meets = std::any_of(p, p + q.w, [](Uint32 px) { return px != 0; });
      }
    // The layer cannot be had again: what is drawn stays drawn.
    if (meets && !flush()) return true;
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
  if (flush()) SDL_UnlockTexture(spanLayer_);
  return true;
}

// Textured (p set) or plain triangles; the vertex colours already carry the
// brightness, and the blend parameter is folded into their alpha.
void SdlGraphics::geometry(Picture* p, bool trans, const SDL_Vertex* v, int n, std::vector<TileRect>* rects,
                           const SDL_Point* origins) {
  // Copies may replace blending only when nothing in the draw is see-through.
  bool opaque = !trans && p;
  for (int i = 0; i < n && opaque; ++i) opaque = v[i].color.a == 255;
  if (rects)
    for (const TileRect& r : *rects) opaque = opaque && r.colour.a == 255;
  if (opaque && rects && !rects->empty()) copyTiles(*p, *rects);
  const bool anyRects = rects && !rects->empty();
  if (opaque && origins && !anyRects && n >= 3 && spanTiles(*p, v, n, origins)) return;
  if (n < 3 && !anyRects) return;
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  bool first = true;
  auto take = [&](float x, float y) {
    x1 = first ? x : std::min(x1, x);
    x2 = first ? x : std::max(x2, x);
    y1 = first ? y : std::min(y1, y);
    y2 = first ? y : std::max(y2, y);
    first = false;
  };
  for (int i = 0; i < n; ++i) take(v[i].position.x, v[i].position.y);
  if (anyRects)
    for (const TileRect& r : *rects) {
      take(float(r.dst.x), float(r.dst.y));
      take(float(r.dst.x + r.dst.w), float(r.dst.y + r.dst.h));
    }
  SDL_Texture* tex = p ? textureFor(*p, trans) : nullptr;
  submit(
      tex, SDL_FRect{x1, y1, x2 - x1, y2 - y1},
      [&](SDL_Texture* t, Uint8 alpha) {
        if (anyRects && t) {
          for (const TileRect& r : *rects) {
            SDL_SetTextureColorMod(t, r.colour.r, r.colour.g, r.colour.b);
            SDL_SetTextureAlphaMod(t, static_cast<Uint8>(r.colour.a * alpha / 255));
            const SDL_Rect* from = r.src.w > 0 ? &r.src : nullptr;
            if (r.flip == SDL_FLIP_NONE)
              SDL_RenderCopy(ctx_->renderer, t, from, &r.dst);
            else
              SDL_RenderCopyEx(ctx_->renderer, t, from, &r.dst, 0, nullptr,
                               static_cast<SDL_RendererFlip>(r.flip));
          }
        }
        // SDL's renderer crashes on coordinates that are not numbers.
        std::vector<SDL_Vertex>& vv = geometryBuffer_;
        vv.clear();
        for (int i = 0; i + 2 < n; i += 3) {
          bool numbers = true;
          for (int k = i; k < i + 3; ++k)
            numbers = numbers && std::isfinite(v[k].position.x) && std::isfinite(v[k].position.y) &&
                      std::isfinite(v[k].tex_coord.x) && std::isfinite(v[k].tex_coord.y);
          if (numbers) vv.insert(vv.end(), v + i, v + i + 3);
        }
        if (vv.empty()) return;
        for (auto& x : vv) x.color.a = static_cast<Uint8>(x.color.a * alpha / 255);
        if (!t && fillSpans(vv.data(), static_cast<int>(vv.size()), true)) return;
        if (t) {
          // The tint goes through the vertex colours here.
          SDL_SetTextureColorMod(t, 255, 255, 255);
          SDL_SetTextureAlphaMod(t, 255);
        }
        SDL_RenderGeometry(ctx_->renderer, t, vv.data(), static_cast<int>(vv.size()), nullptr, 0);
      },
      opaque);
}

// ---------------------------------------------------------------------------
// Picture draws.
void SdlGraphics::draw(float x, float y, Handle h, bool trans, bool mirror) {
  Picture* p = drawable(h);
  if (!p) return;
  copy(*p, SDL_Rect{0, 0, p->rect.w, p->rect.h}, SDL_FRect{x, y, float(p->rect.w), float(p->rect.h)}, 0,
       nullptr, mirror ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE, trans);
}

void SdlGraphics::drawRect(float x, float y, int srcX, int srcY, int w, int h, Handle pic, bool trans,
                           bool mirror) {
  Picture* p = drawable(pic);
  if (!p) return;
  if (w <= 0 || h <= 0) return;
  // The part of the asked rectangle inside the picture (in 64 bits: the
  // numbers come from data). Cut parts move the destination with them.
  const std::int64_t l = std::max<std::int64_t>(srcX, 0), t = std::max<std::int64_t>(srcY, 0);
  const std::int64_t r = std::min<std::int64_t>(std::int64_t(srcX) + w, p->rect.w);
  const std::int64_t b = std::min<std::int64_t>(std::int64_t(srcY) + h, p->rect.h);
  if (r <= l || b <= t) return;
  SDL_Rect src{int(l), int(t), int(r - l), int(b - t)};
  float dx = float(l - srcX), dy = float(t - srcY);
  if (mirror) dx = float(std::int64_t(srcX) + w - r);
  copy(*p, src, SDL_FRect{x + dx, y + dy, float(src.w), float(src.h)}, 0, nullptr,
       mirror ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE, trans);
}

void SdlGraphics::drawStretched(float x1, float y1, float x2, float y2, Handle h, bool trans) {
  Picture* p = drawable(h);
  if (!p || x1 == x2 || y1 == y2) return;
  int flip = (x2 < x1 ? SDL_FLIP_HORIZONTAL : 0) | (y2 < y1 ? SDL_FLIP_VERTICAL : 0);
  SDL_FRect dst{std::min(x1, x2), std::min(y1, y2), std::fabs(x2 - x1), std::fabs(y2 - y1)};
  copy(*p, SDL_Rect{0, 0, p->rect.w, p->rect.h}, dst, 0, nullptr, flip, trans);
}

void SdlGraphics::drawRotated(float cx, float cy, double scale, double angle, Handle h, bool trans,
                              bool mirror) {
  Picture* p = drawable(h);
  if (!p) return;
  drawRotatedAt(cx, cy, p->rect.w / 2.0f, p->rect.h / 2.0f, scale, scale, angle, h, trans, mirror);
}

void SdlGraphics::drawRotatedAt(float x, float y, float px, float py, double xRate, double yRate,
                                double angle, Handle h, bool trans, bool mirror) {
  Picture* p = drawable(h);
  if (!p || xRate == 0 || yRate == 0) return;
  // A negative rate flips on that axis; the pivot is a point of the picture
  // and moves with any flip.
  bool flipX = mirror != (xRate < 0);
  bool flipY = yRate < 0;
  double ax = std::fabs(xRate), ay = std::fabs(yRate);
  double pivotX = flipX ? p->rect.w - px : px;
  double pivotY = flipY ? p->rect.h - py : py;
  SDL_FPoint c{static_cast<float>(pivotX * ax), static_cast<float>(pivotY * ay)};
  SDL_FRect dst{x - c.x, y - c.y, static_cast<float>(p->rect.w * ax), static_cast<float>(p->rect.h * ay)};
  int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
  copy(*p, SDL_Rect{0, 0, p->rect.w, p->rect.h}, dst, angle * 180.0 / kPi, &c, flip, trans);
}

void SdlGraphics::drawQuad(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                           Handle h, bool trans) {
  Picture* p = drawable(h);
  if (!p) return;
  const float u1 = 0, v1 = 0, u2 = 1, v2 = 1;
  SDL_Color c = toSdl(tinted(0xFFFFFF), 255);
  SDL_Vertex q[4] = {
      {{x1, y1}, c, {u1, v1}}, {{x2, y2}, c, {u2, v1}}, {{x3, y3}, c, {u2, v2}}, {{x4, y4}, c, {u1, v2}}};
  SDL_Vertex tri[6] = {q[0], q[1], q[2], q[0], q[2], q[3]};
  geometry(p, trans, tri, 6);
}

void SdlGraphics::drawTriangles(const Vertex* v, int triangleCount, Handle h, bool trans) {
  Picture* p = drawable(h);
  if (!p || !v || triangleCount <= 0) return;
  TileScratch& s = *tiles_;
  s.vertices.clear();
  s.rects.clear();
  s.pieces.clear();
  s.maps.clear();
  // SDL's renderer clamps texture coordinates, so the repeat is made here:
  // each triangle is cut along the tile borders and every piece maps into one
  // copy of the picture.
  for (int t = 0; t < triangleCount; ++t) {
    TileVertex tri[3];
    bool numbers = true;
    for (int k = 0; k < 3; ++k) {
      const Vertex& a = v[t * 3 + k];
      numbers =
          numbers && std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(a.u) && std::isfinite(a.v);
      Color c = tinted(color(a.r, a.g, a.b));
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
    for (long i = i0; i <= i1; ++i) {
      if (offArea(map, float(i), float(i + 1), vmin, vmax, area_)) continue;
      TilePiece column(tri, tri + 3);
      if (i0 != i1) {
        clipPolygon(column, true, float(i), 1);
        if (column.size() >= 3) clipPolygon(column, true, float(i + 1), -1);
      }
      if (column.size() < 3) continue;
      for (long j = j0; j <= j1; ++j) {
        if (j0 != j1 && offArea(map, float(i), float(i + 1), float(j), float(j + 1), area_)) continue;
        TilePiece poly = column;
        if (j0 != j1) {
          clipPolygon(poly, false, float(j), 1);
          if (poly.size() >= 3) clipPolygon(poly, false, float(j + 1), -1);
        }
        if (poly.size() < 3) continue;
        if (asTileRect(poly, float(i), float(j), map, p->rect.w, p->rect.h, s.rects)) continue;
        s.pieces.push_back(TilePieceAt{i, j, mapIndex, poly});
      }
    }
  }
  // The filler gets the pieces triangle by triangle and row by row: where two
  // pieces share edge pixels the later one shows, so the order stays fixed.
  std::stable_sort(s.pieces.begin(), s.pieces.end(), [](const TilePieceAt& a, const TilePieceAt& b) {
    return std::tie(a.map, a.j) < std::tie(b.map, b.j);
  });
  mergeTilePieces(s.pieces, s.maps, p->rect.w, p->rect.h, s.rects);
  s.origins.clear();
  bool translated = true;
  for (const TilePieceAt& piece : s.pieces) {
    if (piece.merged) continue;
    const TilePiece& poly = piece.poly;
    const TextureMap& map = s.maps[static_cast<std::size_t>(piece.map)];
    translated = translated && isTranslation(map, p->rect.w, p->rect.h);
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
  geometry(p, trans, s.vertices.data(), static_cast<int>(s.vertices.size()), &s.rects,
           translated ? s.origins.data() : nullptr);
}

void SdlGraphics::drawTinted(SDL_Texture* tex, float x, float y, Color colour) {
  if (!tex) return;
  int w = 0, h = 0;
  SDL_QueryTexture(tex, nullptr, nullptr, &w, &h);
  SDL_FRect dst{x, y, float(w), float(h)};
  Color c = tinted(colour);
  submit(tex, dst, [&](SDL_Texture* t, Uint8) {
    // The colour replaces the brightness that submit() set.
    SDL_SetTextureColorMod(t, static_cast<Uint8>(colorR(c)), static_cast<Uint8>(colorG(c)),
                           static_cast<Uint8>(colorB(c)));
    SDL_RenderCopyF(ctx_->renderer, t, nullptr, &dst);
  });
}

// ---------------------------------------------------------------------------
// Shapes.
void SdlGraphics::drawBox(int x1, int y1, int x2, int y2, Color c, bool filled) {
  // Far beyond the screen edges nothing changes; keeps the sizes in range.
  constexpr int kFar = 1 << 24;
  x1 = std::clamp(x1, -kFar, kFar);
  x2 = std::clamp(x2, -kFar, kFar);
  y1 = std::clamp(y1, -kFar, kFar);
  y2 = std::clamp(y2, -kFar, kFar);
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  int w = x2 - x1, h = y2 - y1;
  if (w <= 0 || h <= 0) return;
  std::vector<SDL_Rect> rects;
  if (filled || w <= 2 || h <= 2) {
    rects.push_back({x1, y1, w, h});
  } else {
    // Four strips that do not overlap, so blended outlines have no darker corners.
    rects.push_back({x1, y1, w, 1});
    rects.push_back({x1, y2 - 1, w, 1});
    rects.push_back({x1, y1 + 1, 1, h - 2});
    rects.push_back({x2 - 1, y1 + 1, 1, h - 2});
  }
  Color t = tinted(c);
  submit(nullptr, SDL_FRect{float(x1), float(y1), float(w), float(h)}, [&](SDL_Texture*, Uint8 a) {
    SDL_SetRenderDrawColor(ctx_->renderer, Uint8(colorR(t)), Uint8(colorG(t)), Uint8(colorB(t)), a);
    SDL_RenderFillRects(ctx_->renderer, rects.data(), static_cast<int>(rects.size()));
  });
}

void SdlGraphics::drawLine(float x1, float y1, float x2, float y2, Color c, float thickness) {
  Color t = tinted(c);
  if (thickness <= 1.0f) {
    SDL_FRect b{std::min(x1, x2), std::min(y1, y2), std::fabs(x2 - x1), std::fabs(y2 - y1)};
    submit(nullptr, b, [&](SDL_Texture*, Uint8 a) {
      SDL_SetRenderDrawColor(ctx_->renderer, Uint8(colorR(t)), Uint8(colorG(t)), Uint8(colorB(t)), a);
      SDL_RenderDrawLineF(ctx_->renderer, x1, y1, x2, y2);
    });
    return;
  }
  float dx = x2 - x1, dy = y2 - y1, len = std::sqrt(dx * dx + dy * dy);
  if (len <= 0) return;
  // A band of the given width centred on the line.
  float nx = -dy / len * thickness / 2, ny = dx / len * thickness / 2;
  SDL_Color col = toSdl(t, 255);
  SDL_Vertex q[6] = {{{x1 + nx, y1 + ny}, col, {0, 0}}, {{x2 + nx, y2 + ny}, col, {0, 0}},
                     {{x2 - nx, y2 - ny}, col, {0, 0}}, {{x1 + nx, y1 + ny}, col, {0, 0}},
                     {{x2 - nx, y2 - ny}, col, {0, 0}}, {{x1 - nx, y1 - ny}, col, {0, 0}}};
  geometry(nullptr, true, q, 6);
}

void SdlGraphics::drawTriangle(float x1, float y1, float x2, float y2, float x3, float y3, Color c,
                               bool filled) {
  Color t = tinted(c);
  if (filled) {
    SDL_Color col = toSdl(t, 255);
    SDL_Vertex v[3] = {{{x1, y1}, col, {0, 0}}, {{x2, y2}, col, {0, 0}}, {{x3, y3}, col, {0, 0}}};
    geometry(nullptr, true, v, 3);
    return;
  }
  SDL_FPoint pts[4] = {{x1, y1}, {x2, y2}, {x3, y3}, {x1, y1}};
  submit(nullptr, boundsOf(pts, 3), [&](SDL_Texture*, Uint8 a) {
    SDL_SetRenderDrawColor(ctx_->renderer, Uint8(colorR(t)), Uint8(colorG(t)), Uint8(colorB(t)), a);
    SDL_RenderDrawLinesF(ctx_->renderer, pts, 4);
  });
}

void SdlGraphics::drawCircle(float x, float y, float r, Color c, bool filled) {
  // Beyond this nothing of the circle can be on the screen (and the integer
  // conversions stay in range).
  constexpr float kFar = 1e6f;
  if (!(std::fabs(x) < kFar && std::fabs(y) < kFar && r >= 0 && r < kFar)) return;
  int cx = static_cast<int>(x), cy = static_cast<int>(y), rad = static_cast<int>(r);
  if (rad < 0) return;
  Color t = tinted(c);
  std::vector<SDL_Rect> rects;
  std::vector<SDL_Point> points;
  if (filled) {
    // One span per row: no pixel is covered twice.
    for (int dy = -rad; dy <= rad; ++dy) {
      int half = static_cast<int>(std::sqrt(double(rad) * rad - double(dy) * dy));
      rects.push_back({cx - half, cy + dy, 2 * half + 1, 1});
    }
  } else {
    // Midpoint circle; points met twice (octant borders) are kept once.
    int px = rad, py = 0, err = 1 - rad;
    while (px >= py) {
      const int xs[8] = {px, py, -py, -px, -px, -py, py, px};
      const int ys[8] = {py, px, px, py, -py, -px, -px, -py};
      for (int k = 0; k < 8; ++k) points.push_back({cx + xs[k], cy + ys[k]});
      ++py;
      if (err < 0) {
        err += 2 * py + 1;
      } else {
        --px;
        err += 2 * (py - px) + 1;
      }
    }
    std::sort(points.begin(), points.end(),
              [](const SDL_Point& a, const SDL_Point& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    points.erase(std::unique(points.begin(), points.end(),
                             [](const SDL_Point& a, const SDL_Point& b) { return a.x == b.x && a.y == b.y; }),
                 points.end());
  }
  SDL_FRect b{float(cx - rad), float(cy - rad), float(2 * rad + 1), float(2 * rad + 1)};
  submit(nullptr, b, [&](SDL_Texture*, Uint8 a) {
    SDL_SetRenderDrawColor(ctx_->renderer, Uint8(colorR(t)), Uint8(colorG(t)), Uint8(colorB(t)), a);
    if (filled)
      SDL_RenderFillRects(ctx_->renderer, rects.data(), static_cast<int>(rects.size()));
    else
      SDL_RenderDrawPoints(ctx_->renderer, points.data(), static_cast<int>(points.size()));
  });
}

namespace {

// Beyond this nothing of an arc or a sector can be on the screen (and the
// integer conversions stay in range).
constexpr float kFarShape = 1e6f;

// The angles of an arc or a sector in increasing order, at most one turn
// apart; false when there is nothing to draw.
bool arcSpan(double& a0, double& a1) {
  if (!std::isfinite(a0) || !std::isfinite(a1) || a0 == a1) return false;
  if (a1 < a0) std::swap(a0, a1);
  a1 = std::min(a1, a0 + 2.0 * std::numbers::pi);
  return true;
}

// The point of the circle of radius r around the whole-pixel centre (cx, cy)
// at `angle`, on the nearest whole pixel: the filler cuts vertices to whole
// pixels anyway, and a cut toward one side would thin a narrow band by up to
// a pixel on one side of the circle.
SDL_FPoint onCircle(int cx, int cy, double r, double angle) {
  return SDL_FPoint{static_cast<float>(cx + std::lround(r * std::cos(angle))),
                    static_cast<float>(cy + std::lround(r * std::sin(angle)))};
}

}  // namespace

void SdlGraphics::drawArc(float cx, float cy, float r, double a0, double a1, float thickness, Color c) {
  if (!(std::fabs(cx) < kFarShape && std::fabs(cy) < kFarShape && r > 0 && r < kFarShape && thickness > 0))
    return;
  if (!arcSpan(a0, a1)) return;
  const int x = static_cast<int>(cx), y = static_cast<int>(cy);
  const double step = std::numbers::pi / r;
  const int pieces = std::max(1, static_cast<int>(std::ceil((a1 - a0) / step)));
  // Piece i runs from a0 + i * step; the last one ends exactly at a1.
  auto angle = [&](int i) { return i >= pieces ? a1 : a0 + i * step; };
  const Color t = tinted(c);
  if (thickness <= 1.0f) {
    std::vector<SDL_FPoint> pts;
    pts.reserve(static_cast<std::size_t>(pieces) + 1);
    for (int i = 0; i <= pieces; ++i) pts.push_back(onCircle(x, y, r, angle(i)));
    submit(nullptr, boundsOf(pts.data(), static_cast<int>(pts.size())), [&](SDL_Texture*, Uint8 a) {
      SDL_SetRenderDrawColor(ctx_->renderer, Uint8(colorR(t)), Uint8(colorG(t)), Uint8(colorB(t)), a);
      SDL_RenderDrawLinesF(ctx_->renderer, pts.data(), static_cast<int>(pts.size()));
    });
    return;
  }
  // Neighbouring pieces share their cut edge, which the filler gives to one
  // of them only, so a blended ring has no seams. The outer triangles of
  // every piece go in one list and the inner ones in another, so that no two
  // triangles in a row share two corners: SDL's software renderer takes such
  // a pair for a rectangle by a test that some thin pieces pass.
  const double inner = std::max(0.0, static_cast<double>(r) - thickness);
  const SDL_Color col = toSdl(t, 255);
  std::vector<SDL_Vertex> v(static_cast<std::size_t>(pieces) * 6);
  SDL_FPoint outA = onCircle(x, y, r, a0), inA = onCircle(x, y, inner, a0);
  for (int i = 1; i <= pieces; ++i) {
    const double b = angle(i);
    const SDL_FPoint outB = onCircle(x, y, r, b), inB = onCircle(x, y, inner, b);
    const std::size_t o = static_cast<std::size_t>(i - 1) * 3, n = o + static_cast<std::size_t>(pieces) * 3;
    v[o] = {outA, col, {0, 0}};
    v[o + 1] = {outB, col, {0, 0}};
    v[o + 2] = {inB, col, {0, 0}};
    v[n] = {outA, col, {0, 0}};
    v[n + 1] = {inA, col, {0, 0}};
    v[n + 2] = {inB, col, {0, 0}};
    outA = outB;
    inA = inB;
  }
  const int half = pieces * 3;
  geometry(nullptr, true, v.data(), half);
  geometry(nullptr, true, v.data() + half, half);
}

void SdlGraphics::fillTriangles(const float* xy, int triangleCount, Color c) {
  if (!xy || triangleCount <= 0) return;
  const SDL_Color col = toSdl(tinted(c), 255);
  std::vector<SDL_Vertex> v;
  v.reserve(static_cast<std::size_t>(triangleCount) * 3);
  for (int t = 0; t < triangleCount; ++t) {
    const float* p = xy + 6 * t;
    // SDL's renderer crashes on coordinates that are not numbers.
    bool numbers = true;
    for (int k = 0; k < 6; ++k) numbers = numbers && std::isfinite(p[k]);
    if (!numbers) continue;
    for (int k = 0; k < 3; ++k) v.push_back(SDL_Vertex{{p[2 * k], p[2 * k + 1]}, col, {0, 0}});
  }
  if (v.empty()) return;
  float x1 = v[0].position.x, x2 = x1, y1 = v[0].position.y, y2 = y1;
  for (const SDL_Vertex& p : v) {
    x1 = std::min(x1, p.position.x);
    x2 = std::max(x2, p.position.x);
    y1 = std::min(y1, p.position.y);
    y2 = std::max(y2, p.position.y);
  }
  // One draw (one read-back on the CPU blend path), one triangle at a time.
  submit(nullptr, SDL_FRect{x1, y1, x2 - x1, y2 - y1}, [&](SDL_Texture*, Uint8 alpha) {
    SDL_Renderer* r = ctx_->renderer;
    // On the CPU path the triangles land on the cleared scratch target. SDL's
    // software filler blends each triangle through a cleared surface of its
    // own size; written straight, premultiplied, they leave the same colour
    // and coverage there at a fraction of the cost (they do not overlap).
    const bool scratch = scratch_ && SDL_GetRenderTarget(r) == scratch_;
    for (SDL_Vertex& p : v) {
      p.color.a = alpha;
      if (scratch) {
        p.color.r = static_cast<Uint8>(p.color.r * alpha / 255);
        p.color.g = static_cast<Uint8>(p.color.g * alpha / 255);
        p.color.b = static_cast<Uint8>(p.color.b * alpha / 255);
      }
    }
    if (scratch) SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    if (!fillSpans(v.data(), static_cast<int>(v.size()), false))
      for (std::size_t i = 0; i + 2 < v.size(); i += 3) SDL_RenderGeometry(r, nullptr, v.data() + i, 3, nullptr, 0);
    if (scratch) SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  });
}

void SdlGraphics::drawPie(float cx, float cy, float r, double a0, double a1, Color c) {
  if (!(std::fabs(cx) < kFarShape && std::fabs(cy) < kFarShape && r > 0 && r < kFarShape)) return;
  if (!arcSpan(a0, a1)) return;
  const int x = static_cast<int>(cx), y = static_cast<int>(cy);
  // Twelve degrees.
  constexpr double kStep = 0.20943951023931953;
  const int pieces = std::max(1, static_cast<int>(std::ceil((a1 - a0) / kStep)));
  const SDL_Color col = toSdl(tinted(c), 255);
  const SDL_FPoint centre{static_cast<float>(x), static_cast<float>(y)};
  // Every other slice in one list, the rest in another: two slices in a row
  // would share two corners (see drawArc).
  std::vector<SDL_Vertex> v;
  v.reserve(static_cast<std::size_t>(pieces) * 3);
  int evens = 0;
  for (int start : {0, 1})
    for (int i = start; i < pieces; i += 2) {
      const SDL_FPoint from = onCircle(x, y, r, a0 + i * kStep);
      const SDL_FPoint to = onCircle(x, y, r, i + 1 >= pieces ? a1 : a0 + (i + 1) * kStep);
      for (SDL_FPoint p : {centre, from, to}) v.push_back(SDL_Vertex{p, col, {0, 0}});
      evens += start == 0 ? 3 : 0;
    }
  geometry(nullptr, true, v.data(), evens);
  geometry(nullptr, true, v.data() + evens, static_cast<int>(v.size()) - evens);
}

}  // namespace platform::sdl
