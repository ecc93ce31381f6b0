// bench-libs: services platform_sdl
// One drawer pass over 10 to 100,000 registered drawables spread over
// a few depths and layers, to show how the pass grows with the registry.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "services/graphics/Drawed.h"
#include "services/graphics/Drawer.h"

namespace {

class Dot : public Drawed<Dot> {
 public:
  Dot(double depth, int layer, bool screen) : depth(depth), layer(layer), screen(screen) {}
  void draw() override { benchmark::DoNotOptimize(++draws); }
  void update() override { benchmark::DoNotOptimize(++updates); }
  double getDepth() const override { return depth; }
  int getLayer() const override { return layer; }
  bool isScreenSpace() const override { return screen; }

  double depth;
  int layer;
  bool screen;
  long draws = 0;
  long updates = 0;
};

std::vector<std::shared_ptr<Dot>> populate(int count) {
  Drawer::resetInstance();
  std::vector<std::shared_ptr<Dot>> dots;
  dots.reserve(count);
  for (int i = 0; i < count; ++i) {
    // Mostly world objects on a handful of depths and layers, like a map.
    bool screen = i % 10 == 0;
    auto d = std::make_shared<Dot>(1.0 + (i % 4) * 0.5, (i % 7) - 3, screen);
    d->show();
    dots.push_back(d);
  }
  return dots;
}

void BM_DrawPass(benchmark::State& state) {
  auto dots = populate(static_cast<int>(state.range(0)));
  Drawer& drawer = *Drawer::getInstance();
  for (auto _ : state) drawer.draw(false);
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["per_drawable"] = benchmark::Counter(static_cast<double>(state.range(0)),
                                                      benchmark::Counter::kIsIterationInvariantRate |
                                                          benchmark::Counter::kInvert);
  Drawer::resetInstance();
}
BENCHMARK(BM_DrawPass)->Arg(10)->Arg(1000)->Arg(10000)->Arg(100000);

void BM_AdvanceOnlyPass(benchmark::State& state) {
  auto dots = populate(static_cast<int>(state.range(0)));
  Drawer& drawer = *Drawer::getInstance();
  for (auto _ : state) drawer.draw(true);
  state.SetItemsProcessed(state.iterations() * state.range(0));
  Drawer::resetInstance();
}
BENCHMARK(BM_AdvanceOnlyPass)->Arg(10)->Arg(1000)->Arg(10000)->Arg(100000);

// Registering and unregistering one drawable against a full registry.
void BM_ShowHide(benchmark::State& state) {
  auto dots = populate(static_cast<int>(state.range(0)));
  auto extra = std::make_shared<Dot>(1.5, 0, false);
  for (auto _ : state) {
    extra->show();
    extra->hide();
  }
  Drawer::resetInstance();
}
BENCHMARK(BM_ShowHide)->Arg(10)->Arg(1000)->Arg(10000)->Arg(100000);

}  // namespace

BENCHMARK_MAIN();
