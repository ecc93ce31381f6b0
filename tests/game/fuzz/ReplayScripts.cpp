// Runs the script-boundary fuzzer's input function without libFuzzer, so the
// ordinary and sanitizer test builds run it too: over the files named on the
// command line (inputs the fuzzer saved), or else over a fixed run of
// pseudo-random inputs (the same ones every time).
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv) {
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
    std::vector<std::uint8_t> input(64 + random() % 448);
    for (std::uint8_t& byte : input) byte = static_cast<std::uint8_t>(random());
    LLVMFuzzerTestOneInput(input.data(), input.size());
  }
  std::printf("300 inputs run\n");
  return 0;
}
