// bench-libs: app game platform_sdl
// Frame times of the real game, headless on the software renderer: the demo's
// title sequence (maker logo, title logo, main title), a click into a new
// game, then the field, then the game menu opened over it by a right click
// (the open ring, once its opening has run), then each of the menu's other
// pages in turn, opened by a click on its category button (skills, status,
// world map, configuration; a page's frames run from its click, its opening
// included, to the next click; the world map is zoomed and dragged, and a
// right click leaves it). Each stage reports its mean and 99th-percentile frame
// time; the resident memory is taken at the main title, and the time the
// platform takes to close at the end. The first frame's CPU time and the
// longest title frame's (with its number) are reported too. The run plays on a copy of the demo
// game root built by the demo-root target. The title's first half-second
// keeps the game's pace of 60 frames a second, as in a window (the time
// between frames is not counted): the loader decodes the title's later
// pictures in that time.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <cstdlib>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "app/InputScript.h"
#include "bench/BenchSupport.h"
#include "platform/Log.h"
#include "platform/Services.h"
#include "platform/sdl/SdlServices.h"
#include "game/GameMain.h"
#include "game/screens/menu/Tab.h"

namespace {

using bench::clockMs;
using bench::Stage;
using bench::stage;

double nowMs() { return clockMs(CLOCK_MONOTONIC); }
// The game thread's own CPU time: on a busy machine a frame's wall time
// also counts the time others held the core.
double cpuMs() { return clockMs(CLOCK_THREAD_CPUTIME_ID); }

// The demo's title: the maker logo until frame 180, the title logo until 410,
// then the main title, where the click at 520 starts a new game.
constexpr long kMakerFirst = 1, kMakerLast = 179;
constexpr long kLogoFirst = 181, kLogoLast = 409;
constexpr long kMainFirst = 411, kMainLast = 519;
constexpr long kMemoryFrame = 500;
constexpr long kFieldFirst = 600, kFieldLast = 898;
// The right click at 950 opens the menu on the item page; its opening ends
// 20 frames later. The other pages follow, one click every kPageFrames.
constexpr long kMenuClick = 950, kMenuFirst = 1000, kMenuLast = 1198;
constexpr long kPageFrames = 200, kFirstPageClick = 1200;
constexpr int kPages = 5;
constexpr const char* kPageNames[kPages] = {"items", "skills", "status", "map", "config"};
constexpr long pageClick(int page) { return kFirstPageClick + (page - 1) * kPageFrames; }
constexpr long kFrames = pageClick(kPages);

// What a page's click does, frame by frame from pageClick: a move (onto the
// page's category button when a is -1), a press, a release, a wheel notch.
// The world map covers the ring: it is zoomed and dragged about, and a
// right click takes the menu back to the page before it, from which the
// configuration's button is clicked.
struct PageStep {
  long at;
  app::ScriptEvent::Kind kind;
  int a = 0, b = 0;
};
using K = app::ScriptEvent;
const std::vector<PageStep> kClick = {{0, K::Move, -1}, {2, K::Press, SDL_BUTTON_LEFT}, {4, K::Release, SDL_BUTTON_LEFT}};
const std::vector<PageStep> kPageSteps[kPages] = {
    {},
    kClick,
    kClick,
    {{0, K::Move, -1}, {2, K::Press, SDL_BUTTON_LEFT}, {4, K::Release, SDL_BUTTON_LEFT},
     {80, K::Move, 700, 400}, {82, K::Wheel, 1}, {86, K::Wheel, 1}, {90, K::Wheel, 1},
     {120, K::Press, SDL_BUTTON_LEFT}, {124, K::Move, 680, 390}, {128, K::Move, 640, 370},
     {132, K::Move, 600, 350}, {136, K::Move, 560, 330}, {140, K::Release, SDL_BUTTON_LEFT}},
    {{0, K::Press, SDL_BUTTON_RIGHT}, {2, K::Release, SDL_BUTTON_RIGHT},
     {40, K::Move, -1}, {42, K::Press, SDL_BUTTON_LEFT}, {44, K::Release, SDL_BUTTON_LEFT}},
};
constexpr long kPacedLast = 30;
constexpr double kTickMs = 1000.0 / 60.0;

double residentMiB() {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
  return 0;
}

void BM_TitleToField(benchmark::State& state) {
  bench::DemoRootCopy copy("lakesong-bench");
  if (!copy.ok()) {
    state.SkipWithError("no demo root: build the demo-root target");
    return;
  }

  app::Script script;
  script[300].push_back({app::ScriptEvent::Move, 640, 360, {}});
  script[520].push_back({app::ScriptEvent::Press, SDL_BUTTON_LEFT, 0, {}});
  script[522].push_back({app::ScriptEvent::Release, SDL_BUTTON_LEFT, 0, {}});
  script[kMenuClick].push_back({app::ScriptEvent::Press, SDL_BUTTON_RIGHT, 0, {}});
  script[kMenuClick + 2].push_back({app::ScriptEvent::Release, SDL_BUTTON_RIGHT, 0, {}});

  std::vector<double> ms(kFrames + 1, 0.0), cpu(kFrames + 1, 0.0);
  double resident = 0, closeMs = 0;
  std::int32_t reached = GameMain::STARTUP;
  for (auto _ : state) {
    platform::LogCapture quiet;
    platform::install(platform::sdl::makeSdlServices(platform::sdl::SdlOptions{true}));
    double last = 0, lastCpu = 0, start = 0;
    GameMain::LoopHooks hooks;
    hooks.maxFrames = kFrames;
    // The time of frame n runs from the messages before it to the messages
    // before the next: update, draw, present and the message pump.
    hooks.beforeMessages = [&](long n) {
      double now = nowMs(), nowCpu = cpuMs();
      if (n > 0) {
        ms[n - 1] = now - last;
        cpu[n - 1] = nowCpu - lastCpu;
      }
      if (n == 0) start = now;
      if (n > 0 && n <= kPacedLast) {
        const double wait = start + static_cast<double>(n) * kTickMs - now;
        if (wait > 0) ::usleep(static_cast<useconds_t>(wait * 1000.0));
        now = nowMs();
        nowCpu = cpuMs();
      }
      last = now;
      lastCpu = nowCpu;
      auto it = script.find(n);
      if (it != script.end()) app::pushEvents(it->second);
      // The category buttons sit on the ring, whose constants the game has
      // read by now.
      for (int page = 1; page < kPages; ++page) {
        const long at = n - pageClick(page);
        for (const PageStep& step : kPageSteps[page]) {
          if (step.at != at) continue;
          app::ScriptEvent e{step.kind, step.a, 0, {}};
          if (step.kind == app::ScriptEvent::Move && step.a < 0) {
            const auto [x, y] = Tab::ringPosition(page);
            e.a = static_cast<int>(x);
            e.b = static_cast<int>(y);
          } else if (step.kind == app::ScriptEvent::Move) {
            e.b = step.b;
          }
          app::pushEvents({e});
        }
      }
    };
    hooks.afterDraw = [&](long n) {
      if (n == kMemoryFrame) resident = residentMiB();
    };
    startGame(hooks);
    reached = gameMain.getStateKind();
    double closing = nowMs();
    platform::uninstall();
    closeMs = nowMs() - closing;
  }
  if (reached != GameMain::FIELD) {
    state.SkipWithError("the run did not reach the field");
    return;
  }
  const Stage maker = stage(ms, kMakerFirst, kMakerLast), logo = stage(ms, kLogoFirst, kLogoLast),
              main = stage(ms, kMainFirst, kMainLast), field = stage(ms, kFieldFirst, kFieldLast),
              menu = stage(ms, kMenuFirst, kMenuLast);
  state.counters["maker_ms"] = maker.mean;
  state.counters["maker_p99"] = maker.p99;
  state.counters["logo_ms"] = logo.mean;
  state.counters["logo_p99"] = logo.p99;
  state.counters["main_ms"] = main.mean;
  state.counters["main_p99"] = main.p99;
  state.counters["field_ms"] = field.mean;
  state.counters["field_p99"] = field.p99;
  state.counters["menu_ms"] = menu.mean;
  state.counters["menu_p99"] = menu.p99;
  // The same stages in the thread's CPU time: on a busy machine the wall
  // times above show the waits for a core as much as the frames' work.
  for (auto [name, first, last] : {std::tuple{"maker", kMakerFirst, kMakerLast}, {"logo", kLogoFirst, kLogoLast},
                                   {"main", kMainFirst, kMainLast}, {"field", kFieldFirst, kFieldLast},
                                   {"menu", kMenuFirst, kMenuLast}}) {
    const Stage s = stage(cpu, first, last);
    state.counters[std::string(name) + "_cpu_ms"] = s.mean;
    state.counters[std::string(name) + "_cpu_p99"] = s.p99;
    state.counters[std::string(name) + "_cpu_max"] = s.max;
  }
  // Each page of the menu, the item page's frames being the menu's above;
  // the last frame's time is not taken.
  for (int page = 0; page < kPages; ++page) {
    // The configuration's frames start at its own click, after the way back
    // from the map.
    const long first = page == 0 ? kMenuFirst : pageClick(page) + (page == 4 ? 40 : 0);
    const long last = page == 0 ? kMenuLast : std::min(pageClick(page + 1) - 1, kFrames - 2);
    const std::string name = std::string("menu_") + kPageNames[page];
    const Stage wall = stage(ms, first, last), cpuStage = stage(cpu, first, last);
    state.counters[name + "_ms"] = wall.mean;
    state.counters[name + "_p99"] = wall.p99;
    state.counters[name + "_cpu_ms"] = cpuStage.mean;
    state.counters[name + "_cpu_max"] = cpuStage.max;
  }
  // The longest title frame in CPU time, and which frame it was (the title
  // runs from frame 1 until the click).
  const auto longest = std::max_element(cpu.begin() + kMakerFirst, cpu.begin() + kMainLast + 1);
  state.counters["title_max_cpu_ms"] = *longest;
  state.counters["title_max_frame"] = static_cast<double>(longest - cpu.begin());
  // And in wall time: a frame that waits for the loader shows here.
  const auto longestWall = std::max_element(ms.begin() + kMakerFirst, ms.begin() + kMainLast + 1);
  state.counters["title_max_wall_ms"] = *longestWall;
  state.counters["title_max_wall_frame"] = static_cast<double>(longestWall - ms.begin());
  state.counters["first_frame_cpu_ms"] = cpu[0];
  state.counters["rss_main_MiB"] = resident;
  state.counters["close_ms"] = closeMs;
}
// One whole run per process: the game's state is global.
BENCHMARK(BM_TitleToField)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return bench::runHeadless(argc, argv); }
