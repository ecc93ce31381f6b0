// bench-libs: gui platform_sdl
// The procedural shapes of the open game menu's frame, headless on the
// software renderer: over the field's screenshot, the striped disc
// (multiplied), the three centre circles (a translucent disc and two rings),
// the central box and its two arched wings as the world-map page shows them.
// Arg 1 adds a page's picture box (a screenshot field with its edge fades
// and grid, and an icon over it). Reports frames per second; the menu's
// image pictures (outer ring, rims, buttons) are not in it.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "bench/BenchSupport.h"
#include "gui/GUIShapes.h"
#include "gui/MenuShapes.h"
#include "gui/SkillShapes.h"
#include "platform/Services.h"
#include "platform/sdl/SdlGraphics.h"
#include "platform/sdl/SdlSystem.h"

namespace {

using namespace platform;

constexpr int kW = kScreenWidth, kH = kScreenHeight;

struct Menu {
  std::shared_ptr<sdl::Context> ctx = std::make_shared<sdl::Context>();
  std::shared_ptr<sdl::SdlSystem> system = std::make_shared<sdl::SdlSystem>(ctx, true);
  std::shared_ptr<sdl::SdlGraphics> graphics = std::make_shared<sdl::SdlGraphics>(ctx);
  Handle field = kNone, icon = kNone;
  std::vector<std::shared_ptr<DxImage>> items;
  DrawObj_stripedCircle* stripes = nullptr;

  template <class Shape>
  Shape& add(int layer, float x, float y, int alpha, int blend) {
    auto item = std::make_shared<DxImage>(1.0, layer);
    item->screenX = x;
    item->screenY = y;
    item->alpha = alpha;
    item->blendMode = blend;
    auto shape = std::make_shared<Shape>(item.get());
    item->setDrawObj(shape);
    items.push_back(item);
    return *shape;
  }

  explicit Menu(bool pageBox) {
    system->init(WindowConfig{});
    Services s;
    s.system = system;
    s.graphics = graphics;
    install(s);
    // A busy field to stand for the screenshot.
    for (int i = 0; i < 200; ++i)
      graphics->drawBox((i * 97) % kW, (i * 53) % kH, (i * 97) % kW + 90, (i * 53) % kH + 60,
                        color(i * 41 % 256, i * 67 % 256, i * 13 % 256), true);
    field = graphics->captureScreen();
    graphics->drawCircle(20, 20, 18, color(240, 200, 80), true);
    Handle sheet = graphics->captureScreen();
    icon = graphics->derivePicture(sheet, 0, 0, 40, 40);
    graphics->deletePicture(sheet);

    const float cx = kW / 2, cy = kH / 2;
    const platform::Color rim = color(168, 171, 191);
    auto& disc = add<DrawObj_GUICircle>(1029, cx, cy, 96, kBlendAlpha);
    disc.radius = 242;
    disc.filled = true;
    disc.fillColour = static_cast<int>(color(36, 36, 39));
    auto& striped = add<DrawObj_stripedCircle>(1030, cx, cy, 255, kBlendMul);
    striped.radius = 252;
    striped.colour = static_cast<int>(color(198, 198, 198));
    stripes = &striped;
    auto& ring1 = add<DrawObj_GUICircle>(1031, cx, cy, 200, kBlendAlpha);
    ring1.radius = 243;
    ring1.lineWidth = 3;
    ring1.lineColour = static_cast<int>(rim);
    auto& ring2 = add<DrawObj_GUICircle>(1032, cx, cy, 200, kBlendAlpha);
    ring2.radius = 235;
    ring2.lineWidth = 1;
    ring2.lineColour = static_cast<int>(rim);

    // The world-map page's box, 454 x 308, and the wings through its corners.
    const double w = 454, h = 308, e = (w - 336) / 2;
    auto& box = add<DrawObj_GUIBox>(1200, cx, cy, 255, kBlendAlpha);
    box.width = w;
    box.height = h;
    box.filled = true;
    box.fillColour = 0;
    box.lineWidth = 1;
    box.lineColour = static_cast<int>(rim);
    box.clipLeft = kW / 2 - 168;
    box.clipRight = kW / 2 + 168 - 1;
    const double radius = (e * e + (h / 2) * (h / 2)) / (2 * e);
    const double g = std::atan2(h / 2, 168.0) * 180 / 3.141592653589793;
    for (int side = 0; side < 2; ++side) {
      const float x = static_cast<float>(side == 0 ? kW / 2 + (radius - w / 2) : kW / 2 - (radius - w / 2));
      auto& wing = add<DrawObj_GUICircle>(1201, x, cy, 255, kBlendAlpha);
      wing.radius = static_cast<int>(radius);
      wing.filled = true;
      wing.fillColour = 0;
      wing.lineWidth = 1;
      wing.lineColour = static_cast<int>(rim);
      wing.startAngle = side == 0 ? 180 - g : -g;
      wing.endAngle = side == 0 ? 180 + g : g;
      wing.clipTop = kH / 2 - 168;
      wing.clipBottom = kH / 2 + 168 - 1;
      if (side == 0) {
        wing.clipRight = kW / 2 - 168 - 1;
      } else {
        wing.clipLeft = kW / 2 + 168;
      }
    }
    if (pageBox) {
      auto& shot = add<DrawObj_screenShot>(1264, kW / 2 + 424, kH / 2 - 8, 255, kBlendAlpha);
      shot.width = 238;
      shot.height = 197;
      shot.pictureGraph = field;
      shot.pictureScale = 0.25;
      shot.edgeShadeX = 40;
      shot.edgeShadeY = 40;
      shot.gridStep = 58;
      shot.overlayGraph = icon;
      shot.overlayOffsetX = 107;
      shot.overlayOffsetY = 83;
    }
  }
  ~Menu() {
    items.clear();
    uninstall();
    graphics->releaseAll();
    system->shutdown();
  }

  void frame(long n) {
    system->clearScreen();
    graphics->setBlend(kBlendNone, 255);
    graphics->draw(0, 0, field, false);
    stripes->offset = static_cast<double>(n % 75) / 75.0;
    for (auto& item : items) item->drawShapes();
    system->present();
  }
};

void BM_MenuRingShapes(benchmark::State& state) {
  Menu menu(state.range(0) != 0);
  long n = 0;
  for (auto _ : state) menu.frame(n++);
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MenuRingShapes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return bench::runHeadless(argc, argv); }
