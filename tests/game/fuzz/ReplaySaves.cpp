// Runs the save-reading fuzzer's input function (FuzzSaves.cpp) without
// libFuzzer, so the ordinary and sanitizer test builds run it too. Its
// inputs are the seed saves, changed where a damaged or hostile file would
// differ: numbers overwritten with the ends of their types, bytes flipped,
// runs cut out, repeated or cut off.
//   replay_saves [--seeds DIR]...        every seed, then 200 changed seeds
//                                        (the same ones every time)
//   replay_saves FILE...                 inputs kept from a run
//   replay_saves --seconds N [--seed S] [--keep FILE] [--seeds DIR]...
//                                        changed seeds until N seconds have
//                                        passed, from seed S (else one taken
//                                        from the clock, printed so a finding
//                                        can be run again); each input is
//                                        written to FILE before it runs, so a
//                                        crash leaves it there; an input still
//                                        running after 60 s is a finding too.
// Without --seeds the seeds are the repository's (tests/data/fuzz/seeds)
// and, where it is there, the shared folder of played saves.
#include <algorithm>
#include <cfloat>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "support/FuzzReplay.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes readBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), {});
}

std::vector<Bytes> readSeeds(const std::vector<std::string>& dirs) {
  std::vector<Bytes> seeds;
  for (const std::string& dir : dirs) {
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
      if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const auto& file : files) seeds.push_back(readBytes(file));
  }
  return seeds;
}

template <class T>
void put(Bytes& bytes, std::size_t at, T value) {
  if (bytes.size() < sizeof value || at > bytes.size() - sizeof value) return;
  std::memcpy(bytes.data() + at, &value, sizeof value);
}

// One change of the kinds a damaged or hostile save shows.
void change(Bytes& bytes, std::mt19937& random) {
  if (bytes.empty()) return;
  auto anywhere = [&] { return std::uniform_int_distribution<std::size_t>(0, bytes.size() - 1)(random); };
  static const std::int32_t ints[] = {0, 1, -1, 2, 100, 9999, INT_MAX, INT_MIN, INT_MAX - 1, INT_MIN + 1, 0x10000};
  static const double doubles[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                                   -std::numeric_limits<double>::infinity(), DBL_MAX, -DBL_MAX, 1e18, -0.0};
  switch (random() % 6) {
    case 0:  // a number at an end of its type, anywhere (counts and ids too)
      put(bytes, anywhere(), ints[random() % std::size(ints)]);
      break;
    case 1:
      put(bytes, anywhere(), doubles[random() % std::size(doubles)]);
      break;
    case 2:
      bytes[anywhere()] ^= static_cast<std::uint8_t>(1u << (random() % 8));
      break;
    case 3: {  // a run cut out
      const std::size_t at = anywhere();
      const std::size_t n = std::min<std::size_t>(bytes.size() - at, 1 + random() % 16);
      bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin() + static_cast<std::ptrdiff_t>(at + n));
      break;
    }
    case 4: {  // a run repeated
      const std::size_t at = anywhere();
      const std::size_t n = std::min<std::size_t>(bytes.size() - at, 1 + random() % 64);
      const Bytes run(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin() + static_cast<std::ptrdiff_t>(at + n));
      bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), run.begin(), run.end());
      break;
    }
    default:  // cut off
      bytes.resize(anywhere());
      break;
  }
}

Bytes changedSeed(const std::vector<Bytes>& seeds, std::mt19937& random) {
  Bytes input = seeds[random() % seeds.size()];
  const int changes = 1 + static_cast<int>(random() % 4);
  for (int i = 0; i < changes; ++i) change(input, random);
  return input;
}

void runOne(const Bytes& input) { LLVMFuzzerTestOneInput(input.data(), input.size()); }

int usage() {
  std::fprintf(stderr,
               "usage: replay_saves [--seeds DIR]... | FILE... | --seconds N [--seed S] [--keep FILE] [--seeds DIR]...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> seedDirs, files;
  unsigned long long seconds = 0, seed = 0;
  bool seeded = false;
  const char* keep = nullptr;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool option = arg == "--seeds" || arg == "--seconds" || arg == "--seed" || arg == "--keep";
    if (!option) {
      files.push_back(arg);
      continue;
    }
    if (i + 1 >= argc) return usage();
    const char* value = argv[++i];
    if (arg == "--seeds") {
      seedDirs.push_back(value);
    } else if (arg == "--keep") {
      keep = value;
    } else if (arg == "--seconds") {
      if (!fuzzreplay::readNumber(value, seconds) || seconds == 0) return usage();
    } else {
      if (!fuzzreplay::readNumber(value, seed) || seed > UINT32_MAX) return usage();
      seeded = true;
    }
  }
  if (!files.empty()) {
    if (seconds || !seedDirs.empty()) return usage();
    for (const std::string& file : files) runOne(readBytes(file));
    return 0;
  }
  if (seedDirs.empty()) seedDirs = {LAKESONG_SAVE_SEEDS, LAKESONG_PLAYED_SAVES};
  const std::vector<Bytes> seeds = readSeeds(seedDirs);
  if (seeds.empty()) {
    std::fprintf(stderr, "save fuzz: no seed saves\n");
    return 1;
  }

  if (!seconds) {
    for (const Bytes& s : seeds) runOne(s);
    std::mt19937 random(45);
    for (int n = 0; n < 200; ++n) runOne(changedSeed(seeds, random));
    std::printf("%zu seeds and 200 changed seeds run\n", seeds.size());
    return 0;
  }

  if (!seeded) seed = std::random_device{}() ^ static_cast<std::uint32_t>(std::time(nullptr));
  std::printf("save fuzz: seed %llu, %llu s, %zu seeds\n", seed, seconds, seeds.size());
  std::fflush(stdout);
  std::mt19937 random(static_cast<std::uint32_t>(seed));
  return fuzzreplay::runTimed("save", seconds, static_cast<std::uint32_t>(seed), keep,
                              [&] { return changedSeed(seeds, random); }, runOne);
}
