// bench-libs: app game platform_sdl
// Frame pacing in a real window: the demo's title, left alone, shown in an X
// window (run it under Xvfb: bench/pacing.sh). Reports the 50th and 99th
// percentile and the longest of the intervals between frames (from one
// frame's window messages to the next's), and the process's CPU time over
// those frames as a share of one core. The run plays on a copy of the demo
// game root built by the demo-root target.
//
// To tell a late frame of the game's own from one of a busy machine, each
// interval is split at the end of the frame's drawing: the work (window
// messages, step, draw) and the rest (present and the sleep to the tick).
// The main thread's CPU time of a whole frame is what the game asks of the
// machine; a frame whose wall time runs well past it waited for a core (or
// for the X server) rather than computed. The process's resident memory is
// read at the last frame, on the main title.
//
// A show ends when the game's thread hears the X server's answer. On a busy
// machine the thread can wait for a core inside the show, before its
// request goes out (which the player sees) or after the answer came (which
// the player does not: the window already holds the frame). How long it
// waited in all, as the kernel counts it, is show_wait_for_core.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "platform/Log.h"
#include "platform/Services.h"
#include "platform/sdl/SdlServices.h"
#include "platform/sdl/SdlSystem.h"
#include "game/GameMain.h"

namespace {

using bench::percentile;

double nowMs() { return bench::clockMs(CLOCK_MONOTONIC); }
double threadCpuMs() { return bench::clockMs(CLOCK_THREAD_CPUTIME_ID); }

// The process's resident memory in MiB (VmRSS), 0 when unknown.
double residentMiB() {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return 0;
  char line[256];
  double kib = 0;
  while (std::fgets(line, sizeof line, f))
    if (std::sscanf(line, "VmRSS: %lf kB", &kib) == 1) break;
  std::fclose(f);
  return kib / 1024.0;
}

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

  std::vector<double> at(kFrames + 1, 0.0), drawnAt(kFrames + 1, 0.0);
  std::vector<double> cpuAt(kFrames + 1, 0.0), cpuDrawnAt(kFrames + 1, 0.0);
  double cpuFirst = 0, cpuLast = 0, rssAtTitle = 0, shortSlice = 0, nice = 0;
  std::vector<double> shownAt(kFrames + 1, 0.0), tickAt(kFrames + 1, 0.0), showBeganAt(kFrames + 1, 0.0);
  std::vector<double> showWait(kFrames + 1, 0.0);
  bool waitsCounted = false;
  for (auto _ : state) {
    platform::LogCapture quiet;
    platform::install(platform::sdl::makeSdlServices(platform::sdl::SdlOptions{false}));
    auto* sdlSystem = dynamic_cast<platform::sdl::SdlSystem*>(&platform::system());
    GameMain::LoopHooks hooks;
    hooks.maxFrames = kFrames;
    hooks.afterDraw = [&](long n) {
      drawnAt[n] = nowMs();
      cpuDrawnAt[n] = threadCpuMs();
    };
    hooks.beforeMessages = [&](long n) {
      at[n] = nowMs();
      cpuAt[n] = threadCpuMs();
      if (sdlSystem) {
        shownAt[n] = static_cast<double>(sdlSystem->lastShownNs()) / 1e6;
        tickAt[n] = static_cast<double>(sdlSystem->lastTickNs()) / 1e6;
        showBeganAt[n] = static_cast<double>(sdlSystem->lastShowBeganNs()) / 1e6;
        showWait[n] = static_cast<double>(sdlSystem->lastShowWaitNs()) / 1e6;
        if (n == 1) waitsCounted = sdlSystem->countShowWaits();
      }
      if (n == kFirst) cpuFirst = processCpuMs();
      if (n == kFrames - 1) {
        cpuLast = processCpuMs();
        rssAtTitle = residentMiB();
        // What the window's thread got of what it asked the kernel for.
        shortSlice = sdlSystem && sdlSystem->shortSliceTaken() ? 1 : 0;
        nice = getpriority(PRIO_PROCESS, 0);
      }
    };
    startGame(hooks);
    platform::uninstall();
  }
  // Frame n runs from its wake-up at[n] to the next one, at[n + 1], and is
  // drawn at drawnAt[n].
  std::vector<double> gaps, shownGaps, work, rest, frameCpu, workCpu, waited, showLate, showCall;
  for (long n = kFirst + 1; n < kFrames; ++n) {
    gaps.push_back(at[n] - at[n - 1]);
    shownGaps.push_back(shownAt[n] - shownAt[n - 1]);
    showLate.push_back(showBeganAt[n] - tickAt[n]);
    showCall.push_back(shownAt[n] - showBeganAt[n]);
    work.push_back(drawnAt[n - 1] - at[n - 1]);
    rest.push_back(at[n] - drawnAt[n - 1]);
    frameCpu.push_back(cpuAt[n] - cpuAt[n - 1]);
    workCpu.push_back(cpuDrawnAt[n - 1] - cpuAt[n - 1]);
    waited.push_back(work.back() - workCpu.back());
  }
  if (gaps.empty() || at[kFrames - 1] <= at[kFirst]) {
    state.SkipWithError("the title did not run its frames");
    return;
  }
  state.counters["interval_p50_ms"] = percentile(gaps, 0.5);
  state.counters["interval_p99_ms"] = percentile(gaps, 0.99);
  state.counters["interval_max_ms"] = *std::max_element(gaps.begin(), gaps.end());
  // Between the moments the window took each frame (the present done).
  state.counters["shown_p50_ms"] = percentile(shownGaps, 0.5);
  state.counters["shown_p99_ms"] = percentile(shownGaps, 0.99);
  // The time the game's thread waited for a core inside the show.
  if (waitsCounted) {
    std::vector<double> waits(showWait.begin() + kFirst + 1, showWait.begin() + kFrames);
    state.counters["show_wait_for_core_p99_ms"] = percentile(waits, 0.99);
  }
  // The shown gap split: how late past its tick the show began (the wake-up
  // and the spin), and how long the show took (the X server's round trip).
  state.counters["show_late_p99_ms"] = percentile(showLate, 0.99);
  state.counters["show_call_p50_ms"] = percentile(showCall, 0.5);
  state.counters["show_call_p99_ms"] = percentile(showCall, 0.99);
  state.counters["work_p99_ms"] = percentile(work, 0.99);
  state.counters["present_and_sleep_p99_ms"] = percentile(rest, 0.99);
  state.counters["frame_cpu_p99_ms"] = percentile(frameCpu, 0.99);
  state.counters["frame_cpu_max_ms"] = *std::max_element(frameCpu.begin(), frameCpu.end());
  // Wall time of the work not spent on the CPU: waiting for a core.
  state.counters["work_off_cpu_p99_ms"] = percentile(waited, 0.99);
  // The intervals past 17.5 ms whose frame took less than a frame of CPU:
  // late for the machine, not for the game.
  long late = 0, lateUnderBudget = 0;
  for (std::size_t k = 0; k < gaps.size(); ++k) {
    if (gaps[k] <= 17.5) continue;
    ++late;
    if (frameCpu[k] < 1000.0 / 60) ++lateUnderBudget;
  }
  state.counters["late_frames"] = static_cast<double>(late);
  state.counters["late_with_cpu_under_a_frame"] = static_cast<double>(lateUnderBudget);
  state.counters["cpu_share_of_core"] = (cpuLast - cpuFirst) / (at[kFrames - 1] - at[kFirst]);
  state.counters["rss_at_title_mib"] = rssAtTitle;
  state.counters["short_slice"] = shortSlice;
  state.counters["nice"] = nice;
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
