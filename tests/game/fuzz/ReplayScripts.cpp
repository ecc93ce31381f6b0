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
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "support/FuzzReplay.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

std::vector<std::uint8_t> randomInput(std::mt19937& random) {
  std::vector<std::uint8_t> input(64 + random() % 448);
  for (std::uint8_t& byte : input) byte = static_cast<std::uint8_t>(random());
  return input;
}

int usage() {
  std::fprintf(stderr, "usage: replay_scripts [FILE... | --seconds N [--seed S] [--keep FILE]]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--seconds") == 0) {
    fuzzreplay::TimedOptions options;
    if (!fuzzreplay::readTimedOptions(argc - 1, argv + 1, options)) return usage();
    std::printf("script fuzz: seed %u, %llu s\n", options.seed, options.seconds);
    std::fflush(stdout);
    std::mt19937 random(options.seed);
    return fuzzreplay::runTimed(
        "script", options.seconds, options.seed, options.keep, [&] { return randomInput(random); },
        [](const std::vector<std::uint8_t>& input) { LLVMFuzzerTestOneInput(input.data(), input.size()); });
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
