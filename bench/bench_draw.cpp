// bench-libs: platform_sdl PkgConfig::SDL2IMAGE
// The headless draw path: per frame one full-screen polygon with a repeated
// texture, then N rotated, scaled, alpha-blended sprites. Reports frames per
// second. Then the level-up glows alone. Then a ground polygon filled with a
// repeated texture against plain copies of that texture covering the same
// area.
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/sdl/SdlGraphics.h"
#include "platform/sdl/SdlSystem.h"

namespace {

using namespace platform;

struct Screen {
  std::shared_ptr<sdl::Context> ctx = std::make_shared<sdl::Context>();
  std::shared_ptr<sdl::SdlSystem> system = std::make_shared<sdl::SdlSystem>(ctx, true);
  std::shared_ptr<sdl::SdlGraphics> graphics = std::make_shared<sdl::SdlGraphics>(ctx);
  Handle sprite = kNone, tile = kNone, ground = kNone;

  Screen() {
    system->init(WindowConfig{});
    // Pictures drawn, captured and cut out of the frame.
    graphics->drawCircle(32, 32, 30, color(240, 200, 80), true);
    graphics->drawBox(0, 0, 12, 12, color(230, 30, 30), true);
    graphics->drawBox(100, 0, 132, 32, color(90, 140, 70), true);
    graphics->drawLine(100, 16, 132, 16, color(40, 60, 30), 2);
    Handle sheet = graphics->captureScreen();
    sprite = graphics->derivePicture(sheet, 0, 0, 64, 64);
    tile = graphics->derivePicture(sheet, 100, 0, 32, 32);
    ground = graphics->derivePicture(sheet, 0, 0, 128, 128);
    graphics->deletePicture(sheet);
  }
  ~Screen() {
    graphics->releaseAll();
    system->shutdown();
  }
};

void drawFrame(Screen& s, int sprites, long frame) {
  auto& g = *s.graphics;
  s.system->clearScreen();
  const float w = kScreenWidth, h = kScreenHeight, shift = static_cast<float>(frame % 32) / 32.0f;
  auto vx = [&](float x, float y) {
    Vertex v;
    v.x = x;
    v.y = y;
    v.u = x / 32.0f + shift;
    v.v = y / 32.0f;
    return v;
  };
  Vertex quad[6] = {vx(0, 0), vx(w, 0), vx(w, h), vx(0, 0), vx(w, h), vx(0, h)};
  g.setBlend(kBlendNone, 255);
  g.drawTriangles(quad, 2, s.tile, false);
  for (int i = 0; i < sprites; ++i) {
    float x = static_cast<float>((i * 97 + frame * 3) % kScreenWidth);
    float y = static_cast<float>((i * 53) % kScreenHeight);
    g.setBlend(kBlendAlpha, 96 + i % 128);
    g.drawRotated(x, y, 0.75 + (i % 5) * 0.25, (i + frame) * 0.05, s.sprite, true);
  }
  g.setBlend(kBlendNone, 255);
  s.system->present();
}

void BM_HeadlessFrame(benchmark::State& state) {
  Screen screen;
  const int sprites = static_cast<int>(state.range(0));
  long frame = 0;
  for (auto _ : state) drawFrame(screen, sprites, frame++);
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["sprites"] = sprites;
}
BENCHMARK(BM_HeadlessFrame)->Arg(0)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

// A round glow, bright and opaque in the middle and clear at its rim, 128 x
// 128, loaded as the game loads its pictures.
Handle loadGlow(sdl::SdlGraphics& g) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 128, 128, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return kNone;
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x) {
      const double d = std::hypot(x - 63.5, y - 63.5) / 64.0;
      const int a = d >= 1 ? 0 : static_cast<int>(255 * (1 - d) * (1 - d));
      static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] =
          Uint32(a) << 24 | Uint32(255) << 16 | Uint32(230 + (x % 2) * 20) << 8 | Uint32(180 + y % 50);
    }
  const std::string path =
      (std::filesystem::temp_directory_path() / ("lakesong-glow-" + std::to_string(::getpid()) + ".png")).string();
  IMG_SavePNG(s, path.c_str());
  SDL_FreeSurface(s);
  const Handle glow = g.loadPicture(path);
  std::filesystem::remove(path);
  return glow;
}

// The level-up glows: the glow added at low strength, many times larger than
// itself, over a filled frame, with nearest sampling, as a level-up draws
// them. Per frame: Arg 0, four upright stretches inside the frame; 1, two
// past its edge; 2, six turned ones; 3, all of them; 4, with bilinear
// sampling, two upright and two turned ones past the frame's edge.
void BM_Glows(benchmark::State& state) {
  Screen s;
  auto& g = *s.graphics;
  const Handle glow = loadGlow(g);
  if (glow == kNone) {
    state.SkipWithError("no glow picture");
    return;
  }
  const int kind = static_cast<int>(state.range(0));
  long frame = 0;
  for (auto _ : state) {
    s.system->clearScreen();
    g.setBlend(kBlendNone, 255);
    g.drawBox(0, 0, kScreenWidth, kScreenHeight, color(200, 170, 150), true);
    g.setSampling(kind == 4 ? Sampling::Bilinear : Sampling::Nearest);
    const float grow = static_cast<float>(frame % 8);
    if (kind == 0 || kind == 3) {
      g.setBlend(kBlendAdd, 44);
      for (int i = 0; i < 2; ++i) {
        g.drawStretched(415 - grow, 142 - grow, 991 + grow, 718, glow, true);
        g.drawStretched(491, 258, 875, 642, glow, true);
      }
    }
    if (kind == 1 || kind == 3) {
      g.setBlend(kBlendAdd, 16);
      for (int i = 0; i < 2; ++i) g.drawStretched(214 - grow, 80, 1033 + grow, 900, glow, true);
    }
    if (kind == 2 || kind == 3) {
      g.setBlend(kBlendAdd, 72);
      for (int i = 0; i < 6; ++i)
        g.drawRotated(600 + i * 20.0f, 380, 1.0 + i * 0.6, 0.35 + i * 0.7 + static_cast<double>(frame) * 0.01, glow,
                      true);
    }
    if (kind == 4) {
      g.setBlend(kBlendAdd, 40);
      g.drawStretched(214 - grow, 80, 1033 + grow, 900, glow, true);
      g.drawStretched(-100, -60 - grow, 700, 500, glow, true);
      for (int i = 0; i < 2; ++i)
        g.drawRotated(640, 360, 7.0 + i, 0.35 + i * 0.7 + static_cast<double>(frame) * 0.01, glow, true);
    }
    g.setBlend(kBlendNone, 255);
    s.system->present();
    ++frame;
  }
}
BENCHMARK(BM_Glows)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// The ground of a field: from a height down past the screen's bottom, wider
// than the screen, placed between whole pixels as a scrolling camera leaves
// it; 128-pixel tiles mapped to the world. Arg 0 is a flat top edge, 1 a
// slope.
constexpr float kGroundLeft = -40.4f, kGroundRight = 1320.6f, kGroundTop = 300.3f, kGroundBottom = 740.0f;
constexpr int kGroundTile = 128;

void BM_GroundPolygon(benchmark::State& state) {
  Screen s;
  const bool slope = state.range(0) != 0;
  auto vx = [](float x, float y) {
    Vertex v;
    v.x = x;
    v.y = y;
    v.u = (x + 1000.25f) / kGroundTile;
    v.v = -(720.0f - y) / kGroundTile;
    return v;
  };
  const float rightTop = slope ? kGroundTop + 180.0f : kGroundTop;
  Vertex quad[6] = {vx(kGroundLeft, kGroundTop),     vx(kGroundRight, rightTop),
                    vx(kGroundRight, kGroundBottom), vx(kGroundLeft, kGroundTop),
                    vx(kGroundRight, kGroundBottom), vx(kGroundLeft, kGroundBottom)};
  s.graphics->setBlend(kBlendNone, 255);
  for (auto _ : state) s.graphics->drawTriangles(quad, 2, s.ground, false);
}
BENCHMARK(BM_GroundPolygon)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same flat area covered by tile copies (the floor of what a repeated
// texture can cost). Arg 0 puts the tiles on whole multiples of the tile size
// from the screen's corner, where SDL copies 16-byte-aligned rows with its
// fastest loop; arg 1 puts them on the polygon's own tile grid (as a camera
// between whole pixels leaves it), cut at the area's edges.
void BM_GroundTileCopies(benchmark::State& state) {
  Screen s;
  s.graphics->setBlend(kBlendNone, 255);
  const int top = static_cast<int>(kGroundTop);
  if (state.range(0) == 0) {
    for (auto _ : state)
      for (int y = top; y < kScreenHeight; y += kGroundTile)
        for (int x = 0; x < kScreenWidth; x += kGroundTile)
          s.graphics->draw(static_cast<float>(x), static_cast<float>(y), s.ground, false);
    return;
  }
  // The polygon's texture has u = 0 at x = -1000.25 and v = 0 at y = 720.
  const int gridX = static_cast<int>(std::floor(std::fmod(-1000.25f, float(kGroundTile))));
  const int gridY = kScreenHeight - kGroundTile * ((kScreenHeight - top) / kGroundTile + 1);
  for (auto _ : state)
    for (int y = gridY; y < kScreenHeight; y += kGroundTile)
      for (int x = gridX; x < kScreenWidth; x += kGroundTile) {
        const int x1 = std::max(x, 0), y1 = std::max(y, top);
        const int w = std::min(x + kGroundTile, kScreenWidth) - x1, h = std::min(y + kGroundTile, kScreenHeight) - y1;
        if (w > 0 && h > 0)
          s.graphics->drawRect(static_cast<float>(x1), static_cast<float>(y1), x1 - x, y1 - y, w, h, s.ground, false);
      }
}
BENCHMARK(BM_GroundTileCopies)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
