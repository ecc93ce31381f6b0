// Runs the script-boundary fuzzer's input function without libFuzzer, so the
// ordinary and sanitizer test builds run it too:
//   replay_scripts                       a fixed run of 300 pseudo-random
//                                        inputs (the same ones every time)
//   replay_scripts FILE...               inputs the fuzzer saved
//   replay_scripts --seconds N [--seed S] [--keep FILE]
//                                        new random inputs until N seconds
//                                        have passed, from seed S (else one
//                                        taken from the clock, printed so a
//                                        finding can be run again); each
//                                        input is written to FILE before it
//                                        runs, so a crash leaves it there;
//                                        an input still running after 60 s
//                                        is a finding too (a hang).
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

std::vector<std::uint8_t> randomInput(std::mt19937& random) {
  std::vector<std::uint8_t> input(64 + random() % 448);
  for (std::uint8_t& byte : input) byte = static_cast<std::uint8_t>(random());
  return input;
}

constexpr unsigned kInputSeconds = 60;

extern "C" void inputRanTooLong(int) {
  static const char message[] = "script fuzz: an input ran past 60 s (a hang; --keep names where it is)\n";
  [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, message, sizeof message - 1);
  _exit(1);
}

double monotonicSeconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

int usage() {
  std::fprintf(stderr, "usage: replay_scripts [FILE... | --seconds N [--seed S] [--keep FILE]]\n");
  return 2;
}

bool readNumber(const char* text, unsigned long long& value) {
  char* end = nullptr;
  errno = 0;
  value = std::strtoull(text, &end, 10);
  return errno == 0 && end != text && *end == '\0' && text[0] != '-';
}

int runTimed(unsigned long long seconds, std::uint32_t seed, const char* keep) {
  std::printf("script fuzz: seed %u, %llu s\n", seed, seconds);
  std::fflush(stdout);
  std::mt19937 random(seed);
  std::signal(SIGALRM, inputRanTooLong);
  // (<chrono> does not build with this project's execution character set.)
  const double end = monotonicSeconds() + static_cast<double>(seconds);
  unsigned long runs = 0;
  do {
    const std::vector<std::uint8_t> input = randomInput(random);
    if (keep) {
      std::ofstream file(keep, std::ios::binary | std::ios::trunc);
      file.write(reinterpret_cast<const char*>(input.data()), static_cast<std::streamsize>(input.size()));
      if (!file) {
        std::fprintf(stderr, "cannot write %s\n", keep);
        return 1;
      }
    }
    alarm(kInputSeconds);
    LLVMFuzzerTestOneInput(input.data(), input.size());
    alarm(0);
    ++runs;
  } while (monotonicSeconds() < end);
  std::printf("script fuzz: %lu inputs run, seed %u\n", runs, seed);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--seconds") == 0) {
    unsigned long long seconds = 0, seed = 0;
    bool seeded = false;
    const char* keep = nullptr;
    for (int i = 1; i < argc; i += 2) {
      if (i + 1 >= argc) return usage();
      const char* value = argv[i + 1];
      if (std::strcmp(argv[i], "--seconds") == 0) {
        if (!readNumber(value, seconds) || seconds == 0) return usage();
      } else if (std::strcmp(argv[i], "--seed") == 0) {
        if (!readNumber(value, seed) || seed > UINT32_MAX) return usage();
        seeded = true;
      } else if (std::strcmp(argv[i], "--keep") == 0) {
        keep = value;
      } else {
        return usage();
      }
    }
    if (!seeded) seed = std::random_device{}() ^ static_cast<std::uint32_t>(std::time(nullptr));
    return runTimed(seconds, static_cast<std::uint32_t>(seed), keep);
  }
  if (argc > 1) {
    for (int i = 1; i < argc; ++i) {
      std::ifstream file(argv[i], std::ios::binary);
      if (!file) {
        std::fprintf(stderr, "cannot read %s\n", argv[i]);
        return 1;
      }
      const std::vector<std::uint8_t> input((std::istreambuf_iterator<char>(file)), {});
      LLVMFuzzerTestOneInput(input.data(), input.size());
    }
    return 0;
  }
  std::mt19937 random(36);
  for (int run = 0; run < 300; ++run) {
    const std::vector<std::uint8_t> input = randomInput(random);
    LLVMFuzzerTestOneInput(input.data(), input.size());
  }
  std::printf("300 inputs run\n");
  return 0;
}
