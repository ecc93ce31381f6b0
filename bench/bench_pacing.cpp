// bench-libs: app game platform_sdl
// Frame pacing in a real window: the demo's title, left alone, shown in an X
// window (run it under Xvfb: bench/pacing.sh). Reports the 50th and 99th
// percentile and the longest of the intervals between frames (from one
// frame's window messages to the next's), and the process's CPU time over
// those frames as a share of one core. The run plays on a copy of the demo
// game root built by the demo-root target.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "platform/Log.h"
#include "platform/Services.h"
#include "platform/sdl/SdlServices.h"
#include "game/GameMain.h"

namespace {

using bench::percentile;

double nowMs() { return bench::clockMs(CLOCK_MONOTONIC); }

// The process's user and system time, all threads.
double processCpuMs() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; };
  return ms(u.ru_utime) + ms(u.ru_stime);
}

// The first second (start-up, the loads of the title's parts) is left out;
// then ten seconds of the title: the maker logo, the title logo and the main
// title with nothing pressed.
constexpr long kFirst = 60, kFrames = 660;

void BM_IdleTitleInWindow(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no DISPLAY: run it under Xvfb (bench/pacing.sh)");
    return;
  }
  bench::DemoRootCopy copy("lakesong-pacing");
  if (!copy.ok()) {
    state.SkipWithError("no demo root: build the demo-root target");
    return;
  }

  std::vector<double> at(kFrames + 1, 0.0);
  double cpuFirst = 0, cpuLast = 0;
  for (auto _ : state) {
    platform::LogCapture quiet;
    platform::install(platform::sdl::makeSdlServices(platform::sdl::SdlOptions{false}));
    GameMain::LoopHooks hooks;
    hooks.maxFrames = kFrames;
    hooks.beforeMessages = [&](long n) {
      at[n] = nowMs();
      if (n == kFirst) cpuFirst = processCpuMs();
      if (n == kFrames - 1) cpuLast = processCpuMs();
    };
    startGame(hooks);
    platform::uninstall();
  }
  std::vector<double> gaps;
  for (long n = kFirst + 1; n < kFrames; ++n) gaps.push_back(at[n] - at[n - 1]);
  if (gaps.empty() || at[kFrames - 1] <= at[kFirst]) {
    state.SkipWithError("the title did not run its frames");
    return;
  }
  state.counters["interval_p50_ms"] = percentile(gaps, 0.5);
  state.counters["interval_p99_ms"] = percentile(gaps, 0.99);
  state.counters["interval_max_ms"] = *std::max_element(gaps.begin(), gaps.end());
  state.counters["cpu_share_of_core"] = (cpuLast - cpuFirst) / (at[kFrames - 1] - at[kFirst]);
}
// One whole run per process: the game's state is global.
BENCHMARK(BM_IdleTitleInWindow)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
