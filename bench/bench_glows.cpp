// bench-libs: platform_sdl
// The level-up glows on the headless software renderer: a soft 128 x 128
// picture added at low strength, many times larger than itself, over a
// full-screen background, as the effects of a level-up draw it (nearest
// sampling). Per frame: Arg 0, four upright stretches inside the frame;
// Arg 1, two past its edge; Arg 2, six turned ones; Arg 3, all of them.
// Reports the time of a frame.
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/sdl/SdlGraphics.h"
#include "platform/sdl/SdlSystem.h"

namespace {

using namespace platform;

struct GlowScreen {
  std::shared_ptr<sdl::Context> ctx = std::make_shared<sdl::Context>();
  std::shared_ptr<sdl::SdlSystem> system = std::make_shared<sdl::SdlSystem>(ctx, true);
  std::shared_ptr<sdl::SdlGraphics> graphics = std::make_shared<sdl::SdlGraphics>(ctx);
  Handle glow = kNone, sky = kNone;

  GlowScreen() {
    system->init(WindowConfig{});
    // A round glow, bright and opaque in the middle and clear at its rim.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 128, 128, 32, SDL_PIXELFORMAT_ARGB8888);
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
    glow = graphics->loadPicture(path);
    std::filesystem::remove(path);
    // A background of plain copies, as the map under the effects.
    graphics->drawBox(0, 0, 1280, 720, color(200, 170, 150), true);
    sky = graphics->captureScreen();
  }
  ~GlowScreen() {
    graphics->releaseAll();
    system->shutdown();
  }
};

void drawGlows(GlowScreen& s, int kind, long frame) {
  auto& g = *s.graphics;
  s.system->clearScreen();
  g.setBlend(kBlendNone, 255);
  g.draw(0, 0, s.sky, false);
  g.setSampling(Sampling::Nearest);
  const float grow = static_cast<float>(frame % 8);
  if (kind == 0 || kind == 3) {
    g.setBlend(kBlendAdd, 44);
    for (int i = 0; i < 2; ++i) {
      g.drawStretched(415 - grow, 142 - grow, 991 + grow, 718, s.glow, true);
      g.drawStretched(491, 258, 875, 642, s.glow, true);
    }
  }
  if (kind == 1 || kind == 3) {
    g.setBlend(kBlendAdd, 16);
    for (int i = 0; i < 2; ++i) g.drawStretched(214 - grow, 80, 1033 + grow, 900, s.glow, true);
  }
  if (kind == 2 || kind == 3) {
    g.setBlend(kBlendAdd, 72);
    for (int i = 0; i < 6; ++i)
      g.drawRotated(600 + i * 20.0f, 380, 1.0 + i * 0.6, 0.35 + i * 0.7 + frame * 0.01, s.glow, true);
  }
  g.setBlend(kBlendNone, 255);
  s.system->present();
}

void BM_Glows(benchmark::State& state) {
  GlowScreen s;
  if (s.glow == kNone) {
    state.SkipWithError("no glow picture");
    return;
  }
  long frame = 0;
  for (auto _ : state) drawGlows(s, static_cast<int>(state.range(0)), frame++);
}
BENCHMARK(BM_Glows)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
