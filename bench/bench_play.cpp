// bench-libs: app game platform_sdl
// The demo at its busiest, headless on the software renderer: a new game,
// a change to the lake-side village, whose head's greeting ends with the
// companion joining; then the heroine runs along the village and throws
// stones at the frogs by the jetty while the companion, the villagers, the
// frogs, the stones' effects and the balloons are all on the map. Reports
// the mean, 99th-percentile and longest frame time of the fight (wall and
// the game thread's CPU), the enemies on the map at its end, and the map
// change into the village: the longest frame after it is asked for (the
// change blocks inside one update) in wall and CPU time. The run plays on a
// copy of the demo game root built by the demo-root target. With
// LAKESONG_BENCH_FRAMES set to a file name, every frame's number, wall and
// CPU milliseconds and its start on the monotonic clock (in ms, as `perf
// record -k CLOCK_MONOTONIC` stamps its samples) are written there, one
// frame a line, to find the slow ones and profile just those.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/InputScript.h"
#include "bench/BenchSupport.h"
#include "game/world/map/MapMediator.h"
#include "platform/Log.h"
#include "platform/Services.h"
#include "platform/sdl/SdlServices.h"
#include "game/GameMain.h"

namespace {

using bench::clockMs;
using bench::Stage;
using bench::stage;

// The title is clicked away at 520; the change to the village is asked for
// at 700; Z answers the village head's lines until 1862, when the companion
// has joined; then the run to the right and the stones.
constexpr long kMapChange = 700, kMapChangeLast = 780;
constexpr long kFightFirst = 2410, kFightLast = 2999, kFrames = 3000;

std::string inputScript() {
  std::ostringstream s;
  s << "300 move 640 360\n520 press left\n522 release left\n"
    << kMapChange << " moveMap lakeside_village 300 300\n";
  for (long f : {920, 1000, 1320, 1420, 1530, 1640, 1750, 1860}) s << f << " down Z\n" << f + 2 << " up Z\n";
  s << "1950 down RIGHT\n2400 up RIGHT\n";
  for (long f = kFightFirst; f + 3 <= kFightLast; f += 16) s << f << " down X\n" << f + 3 << " up X\n";
  return s.str();
}

void BM_BusiestMap(benchmark::State& state) {
  app::Script script;
  std::istringstream text(inputScript());
  std::string error;
  if (!app::parseScript(text, script, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  bench::DemoRootCopy copy("lakesong-bench-play");
  if (!copy.ok()) {
    state.SkipWithError("no demo root: build the demo-root target");
    return;
  }

  std::vector<double> ms(kFrames + 1, 0.0), cpu(kFrames + 1, 0.0), start(kFrames + 1, 0.0);
  std::string map;
  std::size_t enemies = 0, companions = 0;
  for (auto _ : state) {
    platform::LogCapture quiet;
    platform::install(platform::sdl::makeSdlServices(platform::sdl::SdlOptions{true}));
    double last = 0, lastCpu = 0;
    GameMain::LoopHooks hooks;
    hooks.maxFrames = kFrames;
    hooks.beforeMessages = [&](long n) {
      const double now = clockMs(CLOCK_MONOTONIC), nowCpu = clockMs(CLOCK_THREAD_CPUTIME_ID);
      start[n] = now;
      if (n > 0) {
        ms[n - 1] = now - last;
        cpu[n - 1] = nowCpu - lastCpu;
      }
      last = now;
      lastCpu = nowCpu;
      auto it = script.find(n);
      if (it == script.end()) return;
      app::pushEvents(it->second);
      for (const app::ScriptEvent& e : it->second)
        if (e.kind == app::ScriptEvent::MoveMap)
          gameMain.requestMapChange({.mapName = e.text, .x = e.a, .y = e.b, .downFlag = true, .toField = true});
    };
    hooks.afterDraw = [&](long n) {
      if (n != kFightLast) return;
      if (std::shared_ptr<MapMediator> hub = gameMain.getMapMediator()) {
        map = hub->getMapName();
        enemies = hub->getEnemies().size();
        companions = hub->getFriends().size();
      }
    };
    startGame(hooks);
    platform::uninstall();
  }
  if (map != "lakeside_village" || companions == 0) {
    state.SkipWithError("the run did not reach the village with the companion");
    return;
  }
  if (const char* dump = std::getenv("LAKESONG_BENCH_FRAMES")) {
    std::ofstream out(dump);
    for (long n = 0; n < kFrames; ++n)
      out << n << ' ' << ms[n] << ' ' << cpu[n] << ' ' << std::fixed << start[n] << std::defaultfloat << '\n';
  }
  const Stage wall = stage(ms, kFightFirst, kFightLast - 1), busy = stage(cpu, kFightFirst, kFightLast - 1);
  state.counters["fight_ms"] = wall.mean;
  state.counters["fight_p99"] = wall.p99;
  state.counters["fight_cpu_ms"] = busy.mean;
  state.counters["fight_cpu_p99"] = busy.p99;
  state.counters["fight_max"] = wall.max;
  state.counters["fight_cpu_max"] = busy.max;
  state.counters["enemies_at_end"] = static_cast<double>(enemies);
  const auto change = std::max_element(ms.begin() + kMapChange, ms.begin() + kMapChangeLast + 1);
  state.counters["map_change_ms"] = *change;
  state.counters["map_change_cpu_ms"] = cpu[static_cast<std::size_t>(change - ms.begin())];
  state.counters["map_change_frame"] = static_cast<double>(change - ms.begin());
}
// One whole run per process: the game's state is global.
BENCHMARK(BM_BusiestMap)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return bench::runHeadless(argc, argv); }
