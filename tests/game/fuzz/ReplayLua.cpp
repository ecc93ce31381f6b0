// Runs the Lua-source fuzzer's input function (FuzzLua.cpp) without
// libFuzzer, so the ordinary and sanitizer builds run it too:
//   replay_lua                     every seed, then a fixed run of changed
//                                  seeds (the same ones every time)
//   replay_lua FILE...             inputs the fuzzer saved
//   replay_lua --seconds N [--seed S] [--keep FILE]
//                                  new inputs until N seconds have passed:
//                                  seeds changed by random edits (a statement,
//                                  a token or a flood of host calls put in,
//                                  spans cut or doubled, lines of another
//                                  seed spliced in), from seed S (else one
//                                  taken from the clock, printed so a finding
//                                  can be run again); each input is written
//                                  to FILE before it runs, so a finding
//                                  leaves it there; an input still running
//                                  after 60 s is a finding too (a hang)
//   replay_lua --write-seeds DIR   the seeds as input files, for libFuzzer
//   replay_lua --dict FILE         the tokens as a libFuzzer dictionary
// The seeds come from the demo's scripts (--demo DIR, else the
// repository's demo/scripts).
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "FuzzLua.h"
#include "support/BuildPaths.h"
#include "support/FuzzReplay.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

using luafuzz::Seed;

// Changed seeds in the fixed run of the test step.
constexpr int kFixedRuns = 40;
// A source grows no larger than this through edits.
constexpr std::size_t kMostSource = 64 * 1024;

int usage() {
  std::fprintf(stderr,
               "usage: replay_lua [--demo DIR] [FILE... | --seconds N [--seed S] [--keep FILE] | --write-seeds DIR "
               "| --dict FILE]\n");
  return 2;
}

// Edits of a seed's source.
class Mutator {
 public:
  Mutator(std::uint32_t seed, const std::vector<Seed>& seeds)
      : random(seed), seeds(seeds), tokens(luafuzz::tokens()), statements(luafuzz::statements()) {
    for (const std::string& t : tokens)
      if (t.size() > 2 && t.find_first_of("abcdefghijklmnopqrstuvwxyz") != std::string::npos &&
          t.find('.') == std::string::npos && t.find('\'') == std::string::npos)
        names.push_back(t);
  }

  std::vector<std::uint8_t> next() {
    const Seed& seed = seeds[pick(seeds.size())];
    std::string source = seed.source;
    const int edits = 1 + static_cast<int>(pick(6));
    for (int i = 0; i < edits; ++i) edit(source);
    if (source.size() > kMostSource) source.resize(kMostSource);
    return luafuzz::makeInput(seed.site, seed.body, source);
  }

 private:
  std::size_t pick(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(random() % n); }

  // A place at the start of a line (or the end).
  std::size_t lineStart(const std::string& s) {
    std::size_t at = pick(s.size() + 1);
    while (at > 0 && at < s.size() && s[at - 1] != '\n') --at;
    return at;
  }

  // A value a host call might be given.
  std::string value() {
    static const char* const values[] = {"nil", "true", "0", "1", "-1", "0.5", "2^31", "-2^31", "2^31 - 1",
                                         "1e308", "1/0", "0/0", "''", "'x'", "string.rep('x', 1e5)", "{}",
                                         "print", "i", "-i", "id", "frame", "damage"};
    return values[pick(std::size(values))];
  }

  void edit(std::string& s) {
    switch (pick(8)) {
      case 0:
      case 1:
        s.insert(lineStart(s), statements[pick(statements.size())] + "\n");
        break;
      case 2:
        s.insert(pick(s.size() + 1), " " + tokens[pick(tokens.size())] + " ");
        break;
      case 3:
        if (!s.empty()) {
          const std::size_t at = pick(s.size());
          s.erase(at, 1 + pick(std::min<std::size_t>(40, s.size() - at)));
        }
        break;
      case 4:
        if (!s.empty()) {
          const std::size_t at = pick(s.size());
          const std::string span = s.substr(at, 1 + pick(80));
          s.insert(pick(s.size() + 1), span);
        }
        break;
      case 5: {
        // A host function called again and again.
        std::string call = names.empty() ? "print" : names[pick(names.size())];
        call += "(";
        const int args = static_cast<int>(pick(5));
        for (int a = 0; a < args; ++a) call += (a ? ", " : "") + value();
        call += ")";
        const char* const counts[] = {"3", "1000", "1e5", "1e6"};
        s.insert(lineStart(s), std::string("for i = 1, ") + counts[pick(4)] + " do pcall(function() " + call +
                                   " end) end\n");
        break;
      }
      case 6: {
        // Lines of another seed.
        const std::string& other = seeds[pick(seeds.size())].source;
        if (other.empty()) break;
        const std::size_t from = lineStart(other);
        std::size_t to = from;
        for (std::size_t lines = 1 + pick(8); lines > 0 && to < other.size(); ++to)
          if (other[to] == '\n') --lines;
        s.insert(lineStart(s), other.substr(from, to - from) + "\n");
        break;
      }
      default:
        // An identifier or number replaced by a token.
        if (!s.empty()) {
          std::size_t at = pick(s.size());
          std::size_t end = at;
          while (end < s.size() && (std::isalnum(static_cast<unsigned char>(s[end])) || s[end] == '_')) ++end;
          s.replace(at, end - at, tokens[pick(tokens.size())]);
        }
        break;
    }
  }

  std::mt19937 random;
  const std::vector<Seed>& seeds;
  std::vector<std::string> tokens;
  std::vector<std::string> statements;
  std::vector<std::string> names;
};

void run(const std::vector<std::uint8_t>& input) { LLVMFuzzerTestOneInput(input.data(), input.size()); }

// libFuzzer's dictionary: one quoted token a line, quotes and backslashes
// escaped.
int writeDictionary(const char* path) {
  std::ofstream file(path, std::ios::trunc);
  for (const std::string& token : luafuzz::tokens()) {
    std::string quoted = "\"";
    for (char c : token) {
      if (c == '"' || c == '\\') quoted += '\\';
      if (c == '\n') {
        quoted += "\\x0A";
        continue;
      }
      quoted += c;
    }
    file << quoted << "\"\n";
  }
  return file ? 0 : 1;
}

int writeSeeds(const std::vector<Seed>& seeds, const char* dir) {
  std::filesystem::create_directories(dir);
  int n = 0;
  for (const Seed& seed : seeds) {
    const std::vector<std::uint8_t> input = luafuzz::makeInput(seed.site, seed.body, seed.source);
    std::ofstream file(std::filesystem::path(dir) / ("seed-" + std::to_string(n++)), std::ios::binary);
    file.write(reinterpret_cast<const char*>(input.data()), static_cast<std::streamsize>(input.size()));
    if (!file) return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string demo = LAKESONG_SOURCE_DIR + "/demo/scripts";
  std::vector<char*> args(argv + 1, argv + argc);
  if (args.size() >= 2 && std::strcmp(args[0], "--demo") == 0) {
    demo = args[1];
    args.erase(args.begin(), args.begin() + 2);
  }
  const std::vector<Seed> seeds = luafuzz::seeds(demo);
  if (seeds.size() < luafuzz::kSiteCount) {
    std::fprintf(stderr, "replay_lua: no seeds in %s\n", demo.c_str());
    return 1;
  }
  if (args.size() == 2 && std::strcmp(args[0], "--dict") == 0) return writeDictionary(args[1]);
  if (args.size() == 2 && std::strcmp(args[0], "--write-seeds") == 0) return writeSeeds(seeds, args[1]);
  if (!args.empty() && std::strcmp(args[0], "--seconds") == 0) {
    fuzzreplay::TimedOptions options;
    if (!fuzzreplay::readTimedOptions(static_cast<int>(args.size()), args.data(), options)) return usage();
    std::printf("lua fuzz: seed %u, %llu s\n", options.seed, options.seconds);
    std::fflush(stdout);
    Mutator mutator(options.seed, seeds);
    return fuzzreplay::runTimed("lua", options.seconds, options.seed, options.keep, [&] { return mutator.next(); },
                                run);
  }
  if (!args.empty()) {
    for (const char* path : args) {
      if (path[0] == '-') return usage();
      std::ifstream file(path, std::ios::binary);
      if (!file) {
        std::fprintf(stderr, "cannot read %s\n", path);
        return 1;
      }
      run(std::vector<std::uint8_t>((std::istreambuf_iterator<char>(file)), {}));
    }
    return 0;
  }
  for (const Seed& seed : seeds) run(luafuzz::makeInput(seed.site, seed.body, seed.source));
  Mutator mutator(52, seeds);
  for (int i = 0; i < kFixedRuns; ++i) run(mutator.next());
  std::printf("%zu seeds and %d changed ones run\n", seeds.size(), kFixedRuns);
  return 0;
}
