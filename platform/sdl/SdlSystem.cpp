#include "platform/sdl/SdlSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cerrno>

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include "platform/Encoding.h"
#include "platform/Log.h"
#include "platform/sdl/SdlRendererChoice.h"

namespace platform::sdl {
namespace {

bool headlessDriverNamed() {
  const char* d = std::getenv("SDL_VIDEODRIVER");
  return d && (std::strcmp(d, "offscreen") == 0 || std::strcmp(d, "dummy") == 0);
}

// The window icon, drawn here: a lake-blue disc with a pale wave across it.
SDL_Surface* makeIcon() {
  constexpr int kSize = 32;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  for (int y = 0; y < kSize; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < kSize; ++x) {
      double dx = x - 15.5, dy = y - 15.5;
      double d = std::sqrt(dx * dx + dy * dy);
      Uint32 px = 0;
      if (d < 15.5) {
        double wave = 17 + 3 * std::sin(x * 0.45);
        bool crest = std::fabs(y - wave) < 1.6;
        Uint32 r = crest ? 0xE8 : 0x20, g = crest ? 0xF4 : 0x70 + y * 2, b = crest ? 0xFF : 0xC0;
        px = 0xFF000000u | (r << 16) | (g << 8) | b;
      }
      row[x] = px;
    }
  }
  return s;
}

}  // namespace

SdlSystem::SdlSystem(std::shared_ptr<Context> ctx, bool headless, Answer headlessAnswer)
    : ctx_(std::move(ctx)), headless_(headless || headlessDriverNamed()), headlessAnswer_(headlessAnswer) {
  ctx_->headless = headless_;
  ctx_->windowToLogical = [this](int wx, int wy, int& lx, int& ly) {
    SDL_Rect box;
    letterbox(box);
    if (box.w <= 0 || box.h <= 0) {
      lx = wx;
      ly = wy;
      return;
    }
    lx = static_cast<int>(std::floor((wx - box.x) * double(kScreenWidth) / box.w));
    ly = static_cast<int>(std::floor((wy - box.y) * double(kScreenHeight) / box.h));
  };
  ctx_->logicalToWindow = [this](int lx, int ly, int& wx, int& wy) {
    SDL_Rect box;
    letterbox(box);
    wx = box.x + static_cast<int>(std::lround(lx * double(box.w) / kScreenWidth));
    wy = box.y + static_cast<int>(std::lround(ly * double(box.h) / kScreenHeight));
  };
}

SdlSystem::~SdlSystem() {
  shutdown();
  // Counting may have been asked of a system that never started.
  if (coreWaitFd_ >= 0) close(coreWaitFd_);
}

// Where the frame sits in the window, in window coordinates (the unit of
// mouse events). Headless runs have the frame as their whole "window".
void SdlSystem::letterbox(SDL_Rect& out) const {
  int ww = kScreenWidth, wh = kScreenHeight;
  if (ctx_->window) SDL_GetWindowSize(ctx_->window, &ww, &wh);
  out = letterboxRect(ww, wh);
}

SDL_Rect letterboxRect(int width, int height) {
  double scale = std::min(width / double(kScreenWidth), height / double(kScreenHeight));
  SDL_Rect out;
  out.w = static_cast<int>(kScreenWidth * scale);
  out.h = static_cast<int>(kScreenHeight * scale);
  out.x = (width - out.w) / 2;
  out.y = (height - out.h) / 2;
  return out;
}

bool SdlSystem::init(const WindowConfig& cfg) {
  if (started_) return true;
  if (headless_) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  sdlFlags_ = SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER;
  if (SDL_InitSubSystem(sdlFlags_) != 0) {
    // Headless drawing needs no video driver, only the event queue.
    if (!headless_) {
      logLine(std::string("SDL: ") + SDL_GetError());
      return false;
    }
    sdlFlags_ = SDL_INIT_EVENTS | SDL_INIT_TIMER;
    if (SDL_InitSubSystem(sdlFlags_) != 0) return false;
  }
  windowed_ = cfg.windowed;
  // Unless the program holds them already (SdlEndSignals.h).
  endSignals_.install();

  if (headless_) {
    makeSoftwareFrame();
  } else {
    std::string caption = cp932ToUtf8(cfg.captionCp932);
    Uint32 flags = SDL_WINDOW_RESIZABLE | (cfg.windowed ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    ctx_->window = SDL_CreateWindow(caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    cfg.width > 0 ? cfg.width : kScreenWidth,
                                    cfg.height > 0 ? cfg.height : kScreenHeight, flags);
    if (ctx_->window) {
      if (SDL_Surface* icon = makeIcon()) {
        SDL_SetWindowIcon(ctx_->window, icon);
        SDL_FreeSurface(icon);
      }
      // A GPU renderer only where a GPU can be reached, kept only where it
      // draws on one: without a GPU behind it (a GL driver that rasterises
      // on the CPU, as under Xvfb) it costs a core or more for what the
      // software renderer draws in a fraction of one, and once made, its
      // driver stays loaded. Decided at once (SdlRendererChoice.h).
      if (chooseRenderer(SDL_GetHint(SDL_HINT_RENDER_DRIVER), gpuReachable()) == RendererChoice::InProcess) {
        // Pacing is ours; the renderer must not wait for the display.
        ctx_->renderer =
            SDL_CreateRenderer(ctx_->window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
        if (ctx_->renderer && !drawsOnGpu(ctx_->renderer)) {
          SDL_DestroyRenderer(ctx_->renderer);
          ctx_->renderer = nullptr;
        }
      }
      if (!ctx_->renderer) makeSoftwareFrame();
    }
    // The window's thread must wake at each tick on time even when the
    // machine has more to run than cores; it works a few milliseconds a
    // frame.
    wakeUps_.ask();
  }
  if (ctx_->renderer && !ctx_->frameSurface)
    ctx_->frame = SDL_CreateTexture(ctx_->renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                    kScreenWidth, kScreenHeight);
  ctx_->softwareRenderer = ctx_->frameSurface != nullptr;
  if (!ctx_->ready()) {
    logLine(std::string("SDL: ") + SDL_GetError());
    started_ = true;
    shutdown();
    return false;
  }
  SDL_SetRenderTarget(ctx_->renderer, ctx_->frame);
  started_ = true;
  gone_ = false;
  clearScreen();
  return true;
}

// The software renderer draws into a frame of its own in memory; a window
// gets the frame copied into its surface at each present.
void SdlSystem::makeSoftwareFrame() {
  frameSurface_ = SDL_CreateRGBSurfaceWithFormat(0, kScreenWidth, kScreenHeight, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!frameSurface_) return;
  ctx_->renderer = SDL_CreateSoftwareRenderer(frameSurface_);
  if (!ctx_->renderer) return;
  ctx_->frameSurface = frameSurface_;
  // The window's surface straight from the window system: SDL would
  // otherwise make it a texture of a GPU renderer, the very thing avoided.
  if (ctx_->window) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

void SdlSystem::shutdown() {
  if (!started_) return;
  for (auto& hook : releaseHooks_) hook();
  if (ctx_->frame) SDL_DestroyTexture(ctx_->frame);
  if (ctx_->renderer) SDL_DestroyRenderer(ctx_->renderer);
  if (ctx_->window) SDL_DestroyWindow(ctx_->window);
  if (frameSurface_) SDL_FreeSurface(frameSurface_);
  if (staging_) SDL_FreeSurface(staging_);
  ctx_->frame = nullptr;
  ctx_->frameSurface = nullptr;
  ctx_->softwareRenderer = false;
  ctx_->renderer = nullptr;
  ctx_->window = nullptr;
  frameSurface_ = nullptr;
  staging_ = nullptr;
  SDL_QuitSubSystem(sdlFlags_);
  wakeUps_.giveBack();
  if (coreWaitFd_ >= 0) close(coreWaitFd_);
  coreWaitFd_ = -1;
  showWaitNs_ = 0;
  endSignals_.restore();
  started_ = false;
  gone_ = true;
}

int SdlSystem::processMessages() {
  if (!started_ || gone_) return -1;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    // The close box (and the session's quit) only raise the request.
    if (e.type == SDL_QUIT) closeRequested_ = true;
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) closeRequested_ = true;
    if (input_) input_->handleEvent(e);
  }
  // The loop has heard it and ends now, within the bound the signal set.
  return platform::endRequest() ? 1 : 0;
}

void SdlSystem::setCaption(const std::string& captionCp932) {
  if (ctx_->window) SDL_SetWindowTitle(ctx_->window, cp932ToUtf8(captionCp932).c_str());
}

void SdlSystem::applyWindowMode() {
  if (!ctx_->window) return;
  SDL_SetWindowFullscreen(ctx_->window, windowed_ ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  // Back in a window, the frame's own size again: without a window manager
  // to restore it, the window would keep the desktop's size and show the
  // frame cut.
  if (windowed_) SDL_SetWindowSize(ctx_->window, kScreenWidth, kScreenHeight);
}

void SdlSystem::setWindowMode(bool windowed) {
  windowed_ = windowed;
  applyWindowMode();
  // The pointer stays usable in both modes.
  showCursor(true);
}

bool SdlSystem::isWindowed() const { return windowed_; }

void SdlSystem::showCursor(bool shown) {
  if (started_ && !headless_) SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
}

bool SdlSystem::closeRequested() const { return closeRequested_; }
void SdlSystem::resetCloseRequest() { closeRequested_ = false; }

Answer SdlSystem::askYesNo(const std::string& textCp932, const std::string& captionCp932) {
  if (!started_ || gone_) return Answer::NotShown;
  if (headless_) return headlessAnswer_;
  if (!questionMaker_) return Answer::NotShown;
  std::unique_ptr<QuestionBox> box = questionMaker_(textCp932, captionCp932);
  return box ? ask(*box) : Answer::NotShown;
}

Answer SdlSystem::ask(QuestionBox& box) {
  while (true) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (!box.take(e, ctx_->windowToLogical) && input_) input_->handleEvent(e);
      if (box.answer()) return *box.answer();
    }
    // SIGTERM or SIGINT: the loop ends at its next message pump.
    if (platform::endRequest()) return Answer::Other;
    box.draw();
    present();
    waitFrame();
  }
}

std::int64_t SdlSystem::millis() {
  if (headless_) return fakeFrames_ * 1000 / 60;
  return static_cast<std::int64_t>(SDL_GetTicks64());
}

namespace {
std::int64_t monotonicNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}
}  // namespace

void SdlSystem::waitFrame() {
  flushLog();
  if (ctx_->trimDue) {
    ctx_->trimDue = false;
    malloc_trim(0);
  }
  if (headless_) {
    ++fakeFrames_;
    if (headlessFrameHook_) headlessFrameHook_();
    return;
  }
  waitForTick();
  show();
}

// Waits for the next 1/60 s tick on the monotonic clock, to an absolute
// deadline, so that a late frame does not push the following ticks back;
// the frame is shown right after it.
//
// Where the kernel took the short slice init asks for (see PromptWakeUps),
// the thread sleeps to the tick itself: it wakes on a busy core at once, and
// it must not spin. A spin longer than the slice spends the thread's share,
// so that a busy core takes the thread off right as it sends the frame, or
// leaves it waiting after the X server's answer.
//
// Elsewhere a busy machine wakes a sleeping thread late, by up to a few
// milliseconds: so the sleep ends short of the tick by a margin, and the
// rest is spun on the clock. The margin follows how late the wake-ups have
// lately been (the latest one, decaying by half in about 45 frames),
// between 0.5 and 2 ms: a few hundredths of a core. On a machine with more
// to run than it has cores the spin itself is taken away from the thread,
// and only costs: after a spin that lost the core, the thread sleeps to the
// tick itself for two seconds.
void SdlSystem::waitForTick() {
  constexpr std::int64_t kPeriodNs = 1'000'000'000 / 60;
  constexpr std::int64_t kSecondNs = 1'000'000'000;
  constexpr std::int64_t kMinMarginNs = 500'000, kMaxMarginNs = 2'000'000, kMarginOverNs = 250'000;
  constexpr std::int64_t kTakenAwayNs = 300'000;
  constexpr int kBackOffFrames = 120;
  std::int64_t now = monotonicNs();
  if (nextTickNs_ == 0 || now > nextTickNs_ + 4 * kPeriodNs) nextTickNs_ = now;  // first frame, or far behind: resync
  nextTickNs_ += kPeriodNs;
  const bool spin = spinBackOff_ == 0 && !wakeUps_.shortSlice();
  const std::int64_t margin = spin ? std::clamp(wakeLateNs_ + kMarginOverNs, kMinMarginNs, kMaxMarginNs) : 0;
  if (spinBackOff_ > 0) --spinBackOff_;
  const std::int64_t wake = nextTickNs_ - margin;
  if (now < wake) {
    const timespec deadline{static_cast<time_t>(wake / kSecondNs), static_cast<long>(wake % kSecondNs)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
    }
    now = monotonicNs();
    wakeLateNs_ = std::max(now - wake, wakeLateNs_ - wakeLateNs_ / 64);
  }
  while (now < nextTickNs_) {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
    const std::int64_t was = now;
    now = monotonicNs();
    if (now - was > kTakenAwayNs) {
      spinBackOff_ = kBackOffFrames;
      wakeLateNs_ = 0;
    }
  }
}

void SdlSystem::setBackgroundColor(int r, int g, int b) {
  auto c = [](int v) { return static_cast<std::uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); };
  bgR_ = c(r);
  bgG_ = c(g);
  bgB_ = c(b);
}

void SdlSystem::clearScreen() {
  SDL_Renderer* r = ctx_->renderer;
  if (!ctx_->ready()) return;
  if (SDL_GetRenderTarget(r) != ctx_->frame) SDL_SetRenderTarget(r, ctx_->frame);
  SDL_RenderSetClipRect(r, nullptr);
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(r, bgR_, bgG_, bgB_, 255);
  SDL_RenderClear(r);
}

// In a window the frame is shown at the next tick (waitFrame), right after
// the wait: what can be made ready for it is made now, before the wait.
void SdlSystem::present() {
  SDL_Renderer* r = ctx_->renderer;
  if (!ctx_->ready()) return;
  ++presented_;
  if (!ctx_->window) {
    SDL_RenderFlush(r);
    return;
  }
  if (ctx_->frameSurface) prepareSoftwareFrame();
  showDue_ = true;
}

bool SdlSystem::countShowWaits() {
  if (coreWaitFd_ < 0) coreWaitFd_ = open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC);
  return coreWaitNs() >= 0;
}

// The second of the three figures the kernel keeps of a thread: run time,
// time spent runnable but waiting for a core, and slices run.
std::int64_t SdlSystem::coreWaitNs() const {
  if (coreWaitFd_ < 0) return -1;
  char text[96];
  const ssize_t n = pread(coreWaitFd_, text, sizeof text - 1, 0);
  if (n <= 0) return -1;
  text[n] = '\0';
  unsigned long long run = 0, waited = 0;
  if (std::sscanf(text, "%llu %llu", &run, &waited) != 2) return -1;
  return static_cast<std::int64_t>(waited);
}

void SdlSystem::show() {
  if (!showDue_) return;
  showDue_ = false;
  if (!ctx_->ready() || !ctx_->window) return;
  const std::int64_t waitedBefore = coreWaitNs();
  shownTickNs_ = nextTickNs_;
  showBeganNs_ = monotonicNs();
  showFrame();
  shownNs_ = monotonicNs();
  showWaitNs_ = waitedBefore < 0 ? 0 : std::max<std::int64_t>(0, coreWaitNs() - waitedBefore);
}

// The frame presented into the window: its surface, or the renderer's
// copy of the frame, letterboxed.
void SdlSystem::showFrame() {
  SDL_Renderer* r = ctx_->renderer;
  if (ctx_->frameSurface) {
    if (surfaceReady_) SDL_UpdateWindowSurface(ctx_->window);
    surfaceReady_ = false;
    return;
  }
  SDL_SetRenderTarget(r, nullptr);
  SDL_RenderSetClipRect(r, nullptr);
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
  SDL_RenderClear(r);
  // Output pixels may differ from window coordinates (high-density displays).
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(r, &ow, &oh);
  SDL_Rect dst = letterboxRect(ow, oh);
  SDL_SetTextureBlendMode(ctx_->frame, SDL_BLENDMODE_NONE);
  SDL_SetTextureColorMod(ctx_->frame, 255, 255, 255);
  SDL_SetTextureAlphaMod(ctx_->frame, 255);
  SDL_SetTextureScaleMode(ctx_->frame, SDL_ScaleModeLinear);
  SDL_RenderCopy(r, ctx_->frame, nullptr, &dst);
  SDL_RenderPresent(r);
  SDL_SetRenderTarget(r, ctx_->frame);
}

namespace {
// A frame of the window's size is copied into the window's surface row by
// row where the surface keeps the frame's red, green and blue where the
// frame keeps them and has no alpha of its own (X's 24-bit visuals): the
// frame's alpha lands in the byte the window system leaves unused. SDL's
// blit between the two formats converts pixel by pixel, and was a fifth of
// the idle title's time in a window.
bool copyRows(SDL_Surface* from, SDL_Surface* to) {
  const SDL_PixelFormat& f = *from->format;
  const SDL_PixelFormat& t = *to->format;
  if (f.BytesPerPixel != 4 || t.BytesPerPixel != 4 || t.Amask != 0 || f.Rmask != t.Rmask || f.Gmask != t.Gmask ||
      f.Bmask != t.Bmask || from->w != to->w || from->h != to->h)
    return false;
  if (SDL_MUSTLOCK(to) && SDL_LockSurface(to) != 0) return false;
  const auto* src = static_cast<const std::uint8_t*>(from->pixels);
  auto* dst = static_cast<std::uint8_t*>(to->pixels);
  const std::size_t row = static_cast<std::size_t>(from->w) * 4;
  for (int y = 0; y < from->h; ++y) std::memcpy(dst + y * to->pitch, src + y * from->pitch, row);
  if (SDL_MUSTLOCK(to)) SDL_UnlockSurface(to);
  return true;
}
}  // namespace

// The frame into the window's surface, letterboxed: copied when the
// window is the frame's size, else stretched (with linear sampling, as the
// GPU renderer shows it, where the surface's format allows). The surface
// goes to the window when the frame is shown.
void SdlSystem::prepareSoftwareFrame() {
  surfaceReady_ = false;
  SDL_RenderFlush(ctx_->renderer);
  SDL_Surface* window = SDL_GetWindowSurface(ctx_->window);
  if (!window) return;
  const SDL_Rect dst = letterboxRect(window->w, window->h);
  if (dst.w <= 0 || dst.h <= 0) return;
  SDL_SetSurfaceBlendMode(frameSurface_, SDL_BLENDMODE_NONE);
  if (dst.w != window->w || dst.h != window->h) SDL_FillRect(window, nullptr, SDL_MapRGB(window->format, 0, 0, 0));
  if (dst.w == kScreenWidth && dst.h == kScreenHeight) {
    SDL_Rect at = dst;
    if (!copyRows(frameSurface_, window)) SDL_BlitSurface(frameSurface_, nullptr, window, &at);
  } else {
    if (staging_ && staging_->format->format != window->format->format) {
      SDL_FreeSurface(staging_);
      staging_ = nullptr;
    }
    if (!staging_ && window->format->BytesPerPixel == 4)
      staging_ = SDL_CreateRGBSurfaceWithFormat(0, kScreenWidth, kScreenHeight, 32, window->format->format);
    SDL_Rect at = dst;
    if (!staging_ || (!copyRows(frameSurface_, staging_) && SDL_BlitSurface(frameSurface_, nullptr, staging_, nullptr) != 0) ||
        SDL_SoftStretchLinear(staging_, nullptr, window, &at) != 0) {
      at = dst;
      SDL_BlitScaled(frameSurface_, nullptr, window, &at);
    }
  }
  surfaceReady_ = true;
}

void SdlSystem::setAsyncLoad(bool on) { async_ = on; }
bool SdlSystem::asyncLoad() const { return async_; }
// Loads finish before the load call returns, so nothing is ever pending.
int SdlSystem::pendingLoads() { return 0; }
int SdlSystem::loadStatus(Handle h) {
  if (h == kNone || !known_ || !known_(h)) return -1;
  return 0;
}

bool SdlSystem::playMovie(const std::string& path, int scale, int playType) {
  if (!started_) return false;
  // Each picture is shown at once, at the movie's own pace.
  return platform::sdl::playMovie(
      *ctx_, path, scale, playType,
      [this] {
        present();
        show();
      },
      [this] { return processMessages() == 0; });
}

}  // namespace platform::sdl
