// bench-libs: game platform_recording
// One field step of the map hub with 10, 100 and 1,000 free bodies spread
// over a 20,000 x 4,000 map of hills and floating platforms, and one body's
// terrain collision alone. The bodies are let settle first, then a few are
// thrown again every step, so that the step mixes resting, sliding and
// falling bodies as a field does.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "game/world/actors/Mover.h"
#include "game/world/actors/MoverVisitor.h"
#include "data/SolidDataFacade.h"
#include "data/records/MapRecords.h"
#include "game/GameMain.h"
#include "game/world/map/GroundLine.h"
#include "game/world/map/MapMediator.h"
#include "platform/Services.h"
#include "platform/recording/RecordingPlatform.h"
#include "tests/support/MoverInside.h"

namespace {

constexpr int kWidth = 20000;
constexpr int kHeight = 4000;

// A small fixed sequence, so that every run builds the same map.
unsigned nextValue(unsigned& state) {
  state = state * 1103515245u + 12345u;
  return (state >> 8) & 0xFFFF;
}

GroundLineData lineData(double x1, double y1, double x2, double y2) {
  GroundLineData d;
  d.begin = Coordinates(x1, y1);
  d.end = Coordinates(x2, y2);
  d.bound = d.slip = d.slipAngle = -1111;
  return d;
}

std::shared_ptr<MapMediator> buildMap() {
  auto facade = SolidDataFacade::getInstance();
  facade->setConstant("GRAVITY", 0.5);
  facade->setConstant("AIR_COF", 0.98);
  facade->setConstant("SLIP_DEFAULT", 0.9);
  facade->setConstant("BOUND_DEFAULT", 0.0);
  facade->setConstant("SLIPANGLE_DEFAULT", 50.0);
  auto hub = std::make_shared<MapMediator>(kWidth, kHeight, "bench");
  unsigned seed = 7;
  // Rolling hills as one closed solid outline, a point every 200 pixels.
  GroundData hills;
  hills.isClosed = true;
  double previousY = 300;
  for (int x = 0; x < kWidth; x += 200) {
    const double y = 200 + nextValue(seed) % 400;
    hills.lines.push_back(lineData(x, previousY, x + 200, y));
    previousY = y;
  }
  hills.lines.push_back(lineData(kWidth, previousY, kWidth, 0));
  hills.lines.push_back(lineData(kWidth, 0, 0, 0));
  hills.lines.push_back(lineData(0, 0, 0, 300));
  hub->addGround(std::make_shared<Ground>(hills));
  // Floating platforms above them.
  for (int i = 0; i < 400; ++i) {
    const double x = nextValue(seed) % (kWidth - 300);
    const double y = 900 + nextValue(seed) % 2800;
    GroundData platform;
    platform.lines.push_back(
        lineData(x, y, x + 150 + nextValue(seed) % 150, y + (nextValue(seed) % 60) - 30.0));
    hub->addGround(std::make_shared<Ground>(platform));
  }
  gameMain.newMapMediator(hub);
  return hub;
}

struct World {
  std::shared_ptr<platform::recording::RecordingPlatform> rp = platform::recording::installRecording();
  std::shared_ptr<MapMediator> hub = buildMap();
  std::vector<std::shared_ptr<Mover>> bodies;
  unsigned seed = 11;

  explicit World(int count) {
    for (int i = 0; i < count; ++i) {
      auto m = std::make_shared<Mover>();
      giveFeet(m, 50);
      weigh(m, 40);
      m->motion().placeAt(Coordinates((i + 0.5) * kWidth / count, 700 + nextValue(seed) % 3000));
      throwAgain(*m);
      hub->addMover(m);
      bodies.push_back(m);
    }
    for (int i = 0; i < 300; ++i) hub->update();
  }
  ~World() {
    gameMain.newMapMediator(nullptr);
    hub.reset();
    SolidDataFacade::resetInstance();
    GroundLine::resetDefaults();
    resetMoverConstants();
    platform::uninstall();
  }
  void throwAgain(Mover& m) {
    m.motion().setGroundLine(nullptr);
    m.changeVisitor(MoverVisitor::JUMP);
    m.motion().throwWith(Coordinates((nextValue(seed) % 21) - 10.0, 5 + nextValue(seed) % 10));
  }
};

void BM_FieldStep(benchmark::State& state) {
  World world(static_cast<int>(state.range(0)));
  std::size_t next = 0;
  double due = 0;
  for (auto _ : state) {
    // One body in fifty is thrown again each step, whatever their number.
    for (due += world.bodies.size() / 50.0; due >= 1; --due)
      world.throwAgain(*world.bodies[next++ % world.bodies.size()]);
    world.hub->update();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FieldStep)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_CollideMover(benchmark::State& state) {
  World world(0);
  Mover m;
  giveFeet(m, 50);
  for (auto _ : state) {
    m.motion().placeAt(Coordinates(10050, 700));
    m.motion().moveWith(Coordinates(6, -12));
    m.motion().setGroundLine(nullptr);
    benchmark::DoNotOptimize(world.hub->collideMover(m));
  }
}
BENCHMARK(BM_CollideMover);

}  // namespace

BENCHMARK_MAIN();
