#include "platform/sdl/SdlGraphics.h"

#include <malloc.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <numbers>
#include <thread>
#include <vector>

#include "platform/AssetFile.h"
#include "platform/Log.h"
#include "platform/sdl/SdlBlend.h"
#include "platform/sdl/SdlImageCodec.h"
#include "platform/sdl/SdlRaster.h"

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
// pass), else converted to ARGB8888 here. A file declaring a size past the
// largest picture drawn leaves why in `tooLarge`, for the game's thread to
// say (the log is the game thread's).
SDL_Surface* loadSurface(const std::string& path, std::string& tooLarge) {
  std::vector<std::uint8_t> bytes;
  if (!readAsset(path, bytes) || bytes.empty()) return nullptr;
  bool refused = false;
  SDL_Surface* raw = decodeImage(bytes.data(), bytes.size(), &refused);
  if (refused) tooLarge = SDL_GetError();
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

// Rows of a decoded picture converted to ARGB8888. A JPEG decodes to RGB24,
// which is done here a word at a time (the pixel's three bytes and the
// next one, turned round): SDL's converter takes about twelve instructions
// a pixel, a tenth of the start-up for the title pictures.
bool convertToArgb(int w, int h, Uint32 format, const Uint8* from, int pitch, void* out, int outPitch) {
  if (format != SDL_PIXELFORMAT_RGB24 || SDL_BYTEORDER != SDL_LIL_ENDIAN)
    return SDL_ConvertPixels(w, h, format, from, pitch, SDL_PIXELFORMAT_ARGB8888, out, outPitch) == 0;
  for (int y = 0; y < h; ++y) {
    const Uint8* px = from + static_cast<std::ptrdiff_t>(y) * pitch;
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out) + static_cast<std::ptrdiff_t>(y) * outPitch);
    int x = 0;
    for (; x + 1 < w; ++x, px += 3) {
      Uint32 word = 0;
      std::memcpy(&word, px, 4);
      row[x] = 0xFF000000u | __builtin_bswap32(word) >> 8;
    }
    // The row's last pixel: its next byte may lie past the picture.
    if (x < w) row[x] = 0xFF000000u | Uint32(px[0]) << 16 | Uint32(px[1]) << 8 | px[2];
  }
  return true;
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
  const bool ok = convertToArgb(rect.w, rect.h, format, from, s->pitch, out, outPitch);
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

  // The decoded file (and why it was refused when too large), and true,
  // when the path was asked for; false when it was not or is still waiting
  // in line (the caller decodes it).
  bool take(const std::string& path, SDL_Surface*& out, std::string& tooLarge) {
    std::unique_lock<std::mutex> g(m_);
    auto it = jobs_.find(path);
    if (it == jobs_.end()) return false;
    if (it->second.state == Job::Waiting) {
      jobs_.erase(it);
      return false;
    }
    finished_.wait(g, [&] { return it->second.state == Job::Done; });
    out = it->second.surface;
    tooLarge = std::move(it->second.tooLarge);
    jobs_.erase(it);
    return true;
  }

  // Asked, not dropped and not done: in line or under way.
  bool pending(const std::string& path) {
    std::lock_guard<std::mutex> g(m_);
    auto it = jobs_.find(path);
    return it != jobs_.end() && it->second.state != Job::Done && !it->second.dropped;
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
    std::string tooLarge;
    bool dropped = false;
  };

  void run() {
    // SDL keeps a thread's error text in memory of that thread's own, which
    // only SDL's own threads give back when they end: this one gives it back
    // itself (a failed decode sets an error).
    struct GiveBackSdlThreadMemory {
      ~GiveBackSdlThreadMemory() { SDL_TLSCleanup(); }
    } giveBack;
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
      // In the textures' format already: the load on the main thread then
      // only copies the rows.
      std::string tooLarge;
      SDL_Surface* s = toArgb(loadSurface(path, tooLarge));
      if (s) textures.push_back(std::size_t(s->w) * std::size_t(s->h) * 4);
      g.lock();
      // Entries stay put while running: nothing else erases a running job.
      if (it->second.dropped) {
        if (s) SDL_FreeSurface(s);
        jobs_.erase(it);
        continue;
      }
      it->second.surface = s;
      it->second.tooLarge = std::move(tooLarge);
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

}  // namespace

SdlGraphics::SdlGraphics(std::shared_ptr<Context> ctx)
    : ctx_(std::move(ctx)) {}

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
    decoder_ = std::make_unique<Decoder>();
  }
  decoder_->request(path);
}

void SdlGraphics::dropDecoded(const std::string& path) {
  if (decoder_) decoder_->drop(path);
}

bool SdlGraphics::decodingAhead(const std::string& path) { return decoder_ && decoder_->pending(path); }

SDL_Surface* SdlGraphics::decoded(const std::string& path) {
  SDL_Surface* s = nullptr;
  std::string tooLarge;
  if (!decoder_ || !decoder_->take(path, s, tooLarge)) s = loadSurface(path, tooLarge);
  if (!tooLarge.empty()) logLine(path + "の画像は大きすぎるので読み込みません: " + tooLarge);
  return s;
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
  bool ok = savePng(s, path);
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

Color SdlGraphics::tinted(Color c) const { return Brightness{brightR_, brightG_, brightB_}.apply(c); }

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
        if (angleDeg == 0.0 && (flip == SDL_FLIP_NONE || mirrored)) {
          if (!unscaled || !blitPlain(t, from, dst)) SDL_RenderCopyF(ctx_->renderer, t, &from, &dst);
        } else
          SDL_RenderCopyExF(ctx_->renderer, t, &src, &dst, angleDeg, &c, static_cast<SDL_RendererFlip>(flip));
      },
      opaque);
}

// An upright copy at the picture's size on the software renderer, written
// into the frame here: copied, or blended row by row with the arithmetic of
// SDL's own blit (blitPixels), so the frame gets the very colours SDL would
// give it. SDL's copy moves eight bytes at a time, and its pixel-alpha blit
// goes pixel by pixel. False (nothing drawn) leaves the copy to SDL.
bool SdlGraphics::blitPlain(SDL_Texture* tex, const SDL_Rect& from, const SDL_FRect& dst) {
  SDL_Renderer* r = ctx_->renderer;
  if (!ctx_->softwareRenderer || !tex || from.w <= 0 || from.h <= 0 || SDL_GetRenderTarget(r) != ctx_->frame)
    return false;
  SDL_BlendMode mode = SDL_BLENDMODE_NONE;
  SDL_GetTextureBlendMode(tex, &mode);
  SdlBlit blit{mode};
  SDL_GetTextureAlphaMod(tex, &blit.alpha);
  SDL_GetTextureColorMod(tex, &blit.red, &blit.green, &blit.blue);
  const bool plainCopy = mode == SDL_BLENDMODE_NONE && !blit.modulated();
  if (!plainCopy && mode != SDL_BLENDMODE_BLEND && mode != SDL_BLENDMODE_ADD) return false;
  // SDL places the copy at whole pixels, cut toward zero.
  if (!(std::fabs(dst.x) < 1e7f && std::fabs(dst.y) < 1e7f)) return false;
  const SDL_Rect placed{static_cast<int>(dst.x), static_cast<int>(dst.y), from.w, from.h};
  SDL_Rect clip{0, 0, kScreenWidth, kScreenHeight}, set{}, part{};
  SDL_RenderGetClipRect(r, &set);
  if (!SDL_RectEmpty(&set)) SDL_IntersectRect(&set, &clip, &clip);
  if (!SDL_IntersectRect(&placed, &clip, &part)) return true;
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(tex, nullptr, &pixels, &pitch) != 0) return false;
  int stride = 0;
  Uint32* frame = framePixels(stride);
  if (!frame) {
    SDL_UnlockTexture(tex);
    return false;
  }
  const std::size_t w = static_cast<std::size_t>(part.w);
  for (int y = part.y; y < part.y + part.h; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(pixels) +
                                                      static_cast<std::ptrdiff_t>(from.y + y - placed.y) * pitch) +
                      (from.x + part.x - placed.x);
    Uint32* to = frame + static_cast<std::ptrdiff_t>(y) * stride + part.x;
    if (plainCopy)
      std::memcpy(to, row, w * 4);
    else
      blitPixels(blit, row, to, w);
  }
  SDL_UnlockTexture(tex);
  return true;
}

// SDL's software renderer stretches a picture that reaches past the edge of
// the target into a picture of its whole stretched size first, and one it
// turns always into one of its whole size and one of its turned size: a
// glow grown to a thousand pixels across cost milliseconds a draw in zeroing
// and sampling pixels that are never seen. Past a size, the pixels inside
// the clip are sampled here instead (nearest or bilinear like SDL, pixel
// centres on texel centres) and drawn at their size with the texture's own
// blend mode and modulation. The multiply and modulate modes stay with SDL:
// it applies their modulation before turning. A turn with nearest sampling
// into the frame, at any size, is drawn by SDL's own steps (turnAsSdl); a big
// upright stretch inside the frame by SDL's stretching blit.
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
  Uint8 alpha = 255, red = 255, green = 255, blue = 255;
  SDL_GetTextureAlphaMod(tex, &alpha);
  SDL_GetTextureColorMod(tex, &red, &green, &blue);
  SDL_ScaleMode scale = SDL_ScaleModeNearest;
  SDL_GetTextureScaleMode(tex, &scale);
  // SDL draws at whole pixels, its rectangle cut toward zero.
  const bool inRange = std::fabs(dst.x) < 1e7f && std::fabs(dst.y) < 1e7f && dst.w < 1e7f && dst.h < 1e7f;
  const SDL_Rect at = inRange ? SDL_Rect{static_cast<int>(dst.x), static_cast<int>(dst.y), static_cast<int>(dst.w),
                                         static_cast<int>(dst.h)}
                              : SDL_Rect{};
  // A turn with nearest sampling, blended or added into the frame, is drawn
  // here pixel for pixel as SDL draws it (turnAsSdl), without the surfaces
  // SDL makes for it: one of the drawn size and one of the turned box.
  if (angleDeg != 0.0 && scale == SDL_ScaleModeNearest && mode != SDL_BLENDMODE_NONE &&
      SDL_GetRenderTarget(r) == ctx_->frame && inRange) {
    int stride = 0;
    Uint32* frame = framePixels(stride);
    void* srcPixels = nullptr;
    int srcPitch = 0;
    if (frame && SDL_LockTexture(tex, nullptr, &srcPixels, &srcPitch) == 0) {
      const bool drawn = raster_.turnAsSdl(TurnedDraw{
          .pixels = srcPixels,
          .pitch = srcPitch,
          .from = from,
          .at = at,
          .angleDeg = angleDeg,
          .centre = centre,
          .flip = flip,
          .clip = clip,
          .frame = frame,
          .stride = stride,
          .blit = SdlBlit{mode, alpha, red, green, blue}});
      SDL_UnlockTexture(tex);
      if (drawn) return true;
    }
  }
  // Small draws are left to SDL, and so are turned ones inside the target
  // (its turned edges are what the pictures of small turned things were
  // made against). SDL stretches an upright draw inside the target straight
  // into it, from the picture to its rectangle in whole pixels, by its
  // stretching blit; that is done here too with nearest sampling, where the
  // rectangle is whole inside the clip (SDL would cut the picture's part
  // with rounding) and the draw is blended or added.
  // (An upright copy is past the edge as SDL tells it, by its rectangle.)
  const bool upright = angleDeg == 0.0 && flip == SDL_FLIP_NONE && inRange;
  const bool pastEdge = upright ? at.x < 0 || at.y < 0 || at.x + at.w > kScreenWidth || at.y + at.h > kScreenHeight
                                : box.x < 0 || box.y < 0 || box.x + box.w > kScreenWidth || box.y + box.h > kScreenHeight;
  if (w * h < 128.0 * 128.0) return false;
  bool stretching = false;
  if (!pastEdge) {
    SDL_Rect inClip;
    stretching = upright && scale == SDL_ScaleModeNearest && mode != SDL_BLENDMODE_NONE &&
                 SDL_GetRenderTarget(r) == ctx_->frame && SDL_IntersectRect(&at, &clip, &inClip) &&
                 SDL_RectEquals(&at, &inClip);
    if (!stretching) return false;
  }
  // The samples outside the picture are clear: an opaque copy blends them
  // away instead of writing them.
  const SDL_BlendMode blend = mode == SDL_BLENDMODE_NONE ? SDL_BLENDMODE_BLEND : mode;
  // Into the frame, each row blended as SDL's blit would, as it is sampled;
  // else (another target, a GPU renderer) into a layer SDL then blends.
  int stride = 0;
  Uint32* frame = SDL_GetRenderTarget(r) == ctx_->frame ? framePixels(stride) : nullptr;
  const SdlBlit blit{blend, alpha, red, green, blue, stretching};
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
  raster_.sample(SampledDraw{.pixels = srcPixels,
                             .pitch = srcPitch,
                             .from = from,
                             .dst = dst,
                             .angleDeg = angleDeg,
                             .centre = centre,
                             .flip = flip,
                             .linear = scale != SDL_ScaleModeNearest,
                             .part = part,
                             .frame = frame,
                             .stride = stride,
                             .blit = blit,
                             .out = outPixels,
                             .outPitch = outPitch});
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
  if (!raster_.tileSpans(v, n, origins, clip, p.rect.w, p.rect.h)) return false;
  SDL_Texture* tex = textureFor(p, false);
  void* pixels = nullptr;
  int pitch = 0;
  if (!tex || SDL_LockTexture(tex, nullptr, &pixels, &pitch) != 0) return false;
  // Draws still queued must land first.
  SDL_RenderFlush(ctx_->renderer);
  for (const SpanRun& r : raster_.tileRuns()) {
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
  const FillerTriangle::Cover cover = raster_.coverTriangles(v, n, clip);
  if (cover == FillerTriangle::Cover::Unsure) return false;
  if (cover == FillerTriangle::Cover::Nothing) return true;
  const Uint32 colour = Uint32(c.a) << 24 | Uint32(c.r) << 16 | Uint32(c.g) << 8 | c.b;
  if (opaque) {
    int stride = 0;
    Uint32* frame = SDL_GetRenderTarget(r) == ctx_->frame ? framePixels(stride) : nullptr;
    if (frame) {
      raster_.fillCovered(frame, stride, colour);
      return true;
    }
    const std::vector<SDL_Rect>& rows = raster_.coveredRows();
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
    SDL_RenderFillRects(r, rows.data(), static_cast<int>(rows.size()));
    SDL_SetRenderDrawBlendMode(r, mode);
    return true;
  }

  // Into the frame: blended as SDL's blit of each triangle's surface would.
  int stride = 0;
  if (Uint32* frame = SDL_GetRenderTarget(r) == ctx_->frame ? framePixels(stride) : nullptr) {
    if (c.a == 0) return true;
    raster_.blendCovered(SdlBlit{mode}, colour, frame, stride);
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
  if (tw > kScreenWidth || th > kScreenHeight) return false;
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(spanLayer_, nullptr, &pixels, &pitch) != 0) return false;
  // Each batch of triangles that do not meet is blended with the target by
  // SDL, then the layer is locked again.
  const bool locked = raster_.layerCovered(
      colour, pixels, pitch, [&](const SDL_Rect& box, void*& layer, int& layerPitch) {
        SDL_UnlockTexture(spanLayer_);
        SDL_RenderCopy(r, spanLayer_, &box, &box);
        return SDL_LockTexture(spanLayer_, nullptr, &layer, &layerPitch) == 0;
      });
  if (locked) SDL_UnlockTexture(spanLayer_);
  return true;
}

// Rectangles of one colour filled straight into the frame on the software
// renderer, in its current clip and draw blend mode, with the arithmetic of
// SDL's own filler: for blending and adding, the colour premultiplied by the
// alpha, c = c*a/255, then d' = c + (255 - a)*d/255 or min(255, c + d);
// which is SDL's blit of an opaque pixel modulated by that alpha. False
// (nothing drawn) leaves them to SDL.
bool SdlGraphics::fillRects(const std::vector<SDL_Rect>& rects, Color c, Uint8 alpha) {
  SDL_Renderer* r = ctx_->renderer;
  if (!ctx_->softwareRenderer || !r || SDL_GetRenderTarget(r) != ctx_->frame) return false;
  SDL_BlendMode mode = SDL_BLENDMODE_NONE;
  SDL_GetRenderDrawBlendMode(r, &mode);
  if (mode != SDL_BLENDMODE_NONE && mode != SDL_BLENDMODE_BLEND && mode != SDL_BLENDMODE_ADD) return false;
  SDL_Rect clip{0, 0, kScreenWidth, kScreenHeight}, set{};
  SDL_RenderGetClipRect(r, &set);
  if (!SDL_RectEmpty(&set)) SDL_IntersectRect(&set, &clip, &clip);
  int stride = 0;
  Uint32* frame = framePixels(stride);
  if (!frame) return false;
  const Uint32 rgb = Uint32(colorR(c)) << 16 | Uint32(colorG(c)) << 8 | Uint32(colorB(c));
  const SdlBlit blit{mode, alpha};
  for (const SDL_Rect& q : rects) {
    SDL_Rect part;
    if (!SDL_IntersectRect(&q, &clip, &part)) continue;
    for (int y = part.y; y < part.y + part.h; ++y) {
      Uint32* row = frame + static_cast<std::ptrdiff_t>(y) * stride + part.x;
      if (mode == SDL_BLENDMODE_NONE)
        std::fill_n(row, part.w, Uint32(alpha) << 24 | rgb);
      else
        blitRun(blit, 0xFF000000u | rgb, row, static_cast<std::size_t>(part.w));
    }
  }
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
  raster_.cutTiles(v, triangleCount, p->rect.w, p->rect.h, area_, Brightness{brightR_, brightG_, brightB_});
  std::vector<SDL_Vertex>& vertices = raster_.cutVertices();
  geometry(p, trans, vertices.data(), static_cast<int>(vertices.size()), &raster_.cutRects(), raster_.cutOrigins());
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
    if (fillRects(rects, t, a)) return;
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
    if (filled) {
      if (!fillRects(rects, t, a)) SDL_RenderFillRects(ctx_->renderer, rects.data(), static_cast<int>(rects.size()));
    } else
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
