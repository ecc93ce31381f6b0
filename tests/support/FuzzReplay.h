// What the fuzzers' replay programs (tests/game/fuzz/Replay*.cpp) share:
// reading a count, the timed run of new inputs with its hang alarm, and the
// --seconds/--seed/--keep options of that run.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <random>
#include <vector>

namespace fuzzreplay {

constexpr unsigned kInputSeconds = 60;

// A whole decimal count, no sign.
inline bool readNumber(const char* text, unsigned long long& value) {
  char* end = nullptr;
  errno = 0;
  value = std::strtoull(text, &end, 10);
  return errno == 0 && end != text && *end == '\0' && text[0] != '-';
}

// (<chrono> does not build with this project's execution character set.)
inline double monotonicSeconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

inline char hangMessage[128];
inline std::size_t hangLength = 0;

extern "C" inline void inputRanTooLong(int) {
  [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, hangMessage, hangLength);
  _exit(1);
}

struct TimedOptions {
  unsigned long long seconds = 0;
  std::uint32_t seed = 0;
  const char* keep = nullptr;
};

// `--seconds N [--seed S] [--keep FILE]` in any order, N above 0; without
// --seed, one taken from the clock. False on anything else.
inline bool readTimedOptions(int count, char* const* args, TimedOptions& options) {
  unsigned long long seed = 0;
  bool seeded = false;
  options.seconds = 0;
  for (int i = 0; i < count; i += 2) {
    if (i + 1 >= count) return false;
    const char* value = args[i + 1];
    if (std::strcmp(args[i], "--seconds") == 0) {
      if (!readNumber(value, options.seconds) || options.seconds == 0) return false;
    } else if (std::strcmp(args[i], "--seed") == 0) {
      if (!readNumber(value, seed) || seed > UINT32_MAX) return false;
      seeded = true;
    } else if (std::strcmp(args[i], "--keep") == 0) {
      options.keep = value;
    } else {
      return false;
    }
  }
  if (!seeded) seed = std::random_device{}() ^ static_cast<std::uint32_t>(std::time(nullptr));
  options.seed = static_cast<std::uint32_t>(seed);
  return true;
}

// Runs next()'s inputs through run() until `seconds` have passed; each input
// is written to `keep` (when given) before it runs, so a crash leaves it
// there, and one still running after 60 s ends the program as a hang. `what`
// names the fuzzer in its lines ("lua" gives "lua fuzz: ...").
template <class Next, class Run>
int runTimed(const char* what, unsigned long long seconds, std::uint32_t seed, const char* keep, Next next, Run run) {
  const int length = std::snprintf(hangMessage, sizeof hangMessage,
                                   "%s fuzz: an input ran past 60 s (a hang; --keep names where it is)\n", what);
  hangLength = length < 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(length), sizeof hangMessage - 1);
  std::signal(SIGALRM, inputRanTooLong);
  const double end = monotonicSeconds() + static_cast<double>(seconds);
  unsigned long runs = 0;
  do {
    const std::vector<std::uint8_t> input = next();
    if (keep) {
      std::ofstream file(keep, std::ios::binary | std::ios::trunc);
      file.write(reinterpret_cast<const char*>(input.data()), static_cast<std::streamsize>(input.size()));
      if (!file) {
        std::fprintf(stderr, "cannot write %s\n", keep);
        return 1;
      }
    }
    alarm(kInputSeconds);
    run(input);
    alarm(0);
    ++runs;
  } while (monotonicSeconds() < end);
  std::printf("%s fuzz: %lu inputs run, seed %u\n", what, runs, seed);
  return 0;
}

}  // namespace fuzzreplay
