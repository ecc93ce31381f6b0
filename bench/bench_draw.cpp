// bench-libs: platform_sdl
// The headless draw path: per frame one full-screen polygon with a repeated
// texture, then N rotated, scaled, alpha-blended sprites. Reports frames per
// second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "platform/sdl/SdlGraphics.h"
#include "platform/sdl/SdlSystem.h"

namespace {

using namespace platform;

struct Screen {
  std::shared_ptr<sdl::Context> ctx = std::make_shared<sdl::Context>();
  std::shared_ptr<sdl::SdlSystem> system = std::make_shared<sdl::SdlSystem>(ctx, true);
  std::shared_ptr<sdl::SdlGraphics> graphics = std::make_shared<sdl::SdlGraphics>(ctx);
  Handle sprite = kNone, tile = kNone;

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

}  // namespace

BENCHMARK_MAIN();
