// What the benchmarks share: clocks, the statistics of a run of frame times,
// a copy of the demo game root to play in, and the headless main().
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>
#include "tests/support/BuildPaths.h"

namespace bench {

// Milliseconds on the given clock (<chrono> does not build with the game's
// narrow character set).
inline double clockMs(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The value at fraction p (0..1) of the sorted times, the nearest rank.
inline double percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5)];
}

struct Stage {
  double mean = 0, p99 = 0, max = 0;
};

// The mean, 99th percentile and longest of the frame times first..last
// (inclusive).
inline Stage stage(const std::vector<double>& ms, long first, long last) {
  std::vector<double> v(ms.begin() + first, ms.begin() + last + 1);
  Stage s;
  for (double x : v) {
    s.mean += x;
    s.max = std::max(s.max, x);
  }
  s.mean /= static_cast<double>(v.size());
  s.p99 = percentile(std::move(v), 0.99);
  return s;
}

// A copy of the demo game root that the demo-root target builds, in a fresh
// folder under the temporary directory named after `name` and the process;
// the copy is the current folder while this lives. ok() is false (and
// nothing is copied) when the demo root has not been built.
class DemoRootCopy {
 public:
  explicit DemoRootCopy(const std::string& name) {
    namespace fs = std::filesystem;
    const fs::path root = fs::path(LAKESONG_BINARY_DIR) / "demo-root";
    if (!fs::exists(root / "GameData")) return;
    work_ = fs::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
    fs::remove_all(work_);
    fs::copy(root, work_, fs::copy_options::recursive);
    fs::create_directories(work_ / "SaveData");
    previous_ = fs::current_path();
    fs::current_path(work_);
  }
  ~DemoRootCopy() {
    if (!ok()) return;
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
    std::filesystem::remove_all(work_, ignored);
  }
  DemoRootCopy(const DemoRootCopy&) = delete;
  DemoRootCopy& operator=(const DemoRootCopy&) = delete;

  bool ok() const { return !work_.empty(); }

 private:
  std::filesystem::path work_, previous_;
};

// The main() of a benchmark run headless as the tests run: offscreen video,
// dummy sound and the software renderer, unless the environment names others.
inline int runHeadless(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("SDL_RENDER_DRIVER", "software", 0);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench
