// bench-libs: data platform_sdl PkgConfig::SDL2IMAGE
// Packed archives: reading a stored entry against reading the same bytes
// from a plain file, and decompression speed (bytes of output per second),
// on made-up data and on the demo game's pictures as decoded in memory.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BuildSettings.h"
#include "data/qz/QzFormat.h"
#include "data/qz/QzReader.h"
#include "data/qz/QzWriter.h"
#include "platform/AssetFile.h"
#include "tests/support/BuildPaths.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr std::size_t kFileSize = 32 << 20;

Bytes noise(std::size_t n) {
  Bytes b(n);
  std::uint32_t s = 1;
  for (auto& x : b) {
    s = s * 1103515245u + 12345u;
    x = static_cast<std::uint8_t>(s >> 16);
  }
  return b;
}

Bytes text(std::size_t n) {
  std::string s;
  for (int i = 0; s.size() < n; ++i)
    s += "line " + std::to_string(i % 1000) + " of the lake, where the reeds " + std::to_string(i * 7 % 13) +
         "\n";
  s.resize(n);
  return Bytes(s.begin(), s.end());
}

// Picture-like bytes: rows of slowly changing pixels with some noise.
Bytes picture(std::size_t n) {
  Bytes b(n);
  std::uint32_t s = 7;
  for (std::size_t i = 0; i < n; ++i) {
    s = s * 1103515245u + 12345u;
    std::size_t x = (i / 4) % 512, y = i / 2048;
    b[i] =
        static_cast<std::uint8_t>(((x / 8 + y / 16) * 5 + ((s >> 16) % 16 == 0 ? (s >> 20) % 4 : 0)) & 0xFF);
  }
  return b;
}

struct Fixture {
  std::string dir;
  Fixture() {
    char tmpl[] = "/tmp/qzbench-XXXXXX";
    dir = ::mkdtemp(tmpl);
    Bytes data = noise(kFileSize);
    std::FILE* f = std::fopen((dir + "/plain.bin").c_str(), "wb");
    std::fwrite(data.data(), 1, data.size(), f);
    std::fclose(f);
    qz::PackNode root;
    root.directory = true;
    qz::PackNode file;
    file.name = "stored.bin";
    file.data = std::move(data);
    root.children.push_back(std::move(file));
    qz::PackOptions opt;
    opt.key = qz::makeKey(settings::QZ_KEY_STRING);
    opt.store = true;
    Bytes archive;
    std::string error;
    qz::buildArchive(root, opt, archive, error);
    f = std::fopen((dir + "/pack.qz").c_str(), "wb");
    std::fwrite(archive.data(), 1, archive.size(), f);
    std::fclose(f);
    qz::setUseArchive(true);
    qz::setArchiveExtension("qz");
    qz::setArchiveKeyString(settings::QZ_KEY_STRING);
  }
  ~Fixture() {
    std::remove((dir + "/plain.bin").c_str());
    std::remove((dir + "/pack.qz").c_str());
    ::rmdir(dir.c_str());
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

// Reads the whole file through a stream in pieces of buf's size; false when
// it cannot be opened or comes short.
bool readOnce(const std::string& path, bool plain, Bytes& buf) {
  auto s = plain ? platform::openPlainFile(path) : platform::openAsset(path);
  if (!s) return false;
  std::size_t total = 0;
  while (std::size_t got = s->read(buf.data(), buf.size())) total += got;
  benchmark::DoNotOptimize(buf.data());
  return total == kFileSize;
}

std::string plainPath() { return fixture().dir + "/plain.bin"; }
std::string storedPath() { return fixture().dir + "/pack/stored.bin"; }

void readWhole(benchmark::State& state, const std::string& path, bool plain) {
  Bytes buf(static_cast<std::size_t>(state.range(0)));
  // Made (and written) before the clock runs, not inside the first run.
  fixture();
  for (auto _ : state)
    if (!readOnce(path, plain, buf)) {
      state.SkipWithError("cannot open or short read");
      return;
    }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(kFileSize));
}

void BM_PlainFileRead(benchmark::State& state) { readWhole(state, plainPath(), true); }
void BM_StoredEntryRead(benchmark::State& state) { readWhole(state, storedPath(), false); }
BENCHMARK(BM_PlainFileRead)->Arg(4096)->Arg(64 << 10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoredEntryRead)->Arg(4096)->Arg(64 << 10)->Unit(benchmark::kMillisecond);

// The two reads above taken in turns, a whole file each, so that both see
// the same load on a shared machine: "share" is the median over the turns
// of plain-file time over stored-entry time (1 is as fast as a plain file).
// Each read is timed on the thread's CPU clock (its time in the kernel
// included: the copy out of the page cache is most of a read), so that the
// turns the thread spends waiting for a core on a busy machine do not count,
// and the files are made and read once before any turn, so that the first
// turn neither writes them nor reads them from the disk.
double cpuSecondsNow() {
  timespec t;
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

void BM_StoredShareOfPlainRead(benchmark::State& state) {
  Bytes buf(static_cast<std::size_t>(state.range(0)));
  std::vector<double> shares;
  for (int plain = 1; plain >= 0; --plain)
    if (!readOnce(plain ? plainPath() : storedPath(), plain, buf)) {
      state.SkipWithError("cannot open or short read");
      return;
    }
  for (auto _ : state) {
    double seconds[2];
    for (int plain = 1; plain >= 0; --plain) {
      const std::string path = plain ? plainPath() : storedPath();
      const double start = cpuSecondsNow();
      if (!readOnce(path, plain, buf)) {
        state.SkipWithError("cannot open or short read");
        return;
      }
      seconds[plain] = cpuSecondsNow() - start;
    }
    shares.push_back(seconds[1] / seconds[0]);
  }
  std::nth_element(shares.begin(), shares.begin() + static_cast<std::ptrdiff_t>(shares.size() / 2),
                   shares.end());
  state.counters["share"] = shares[shares.size() / 2];
  state.SetBytesProcessed(2 * static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(kFileSize));
}
// The last size reads each file whole in one call, as the game reads a
// picture or a sound.
BENCHMARK(BM_StoredShareOfPlainRead)->Arg(4096)->Arg(64 << 10)->Arg(kFileSize)->Unit(benchmark::kMillisecond);

void decompressBench(benchmark::State& state, const Bytes& in) {
  Bytes packed = qz::compress(in.data(), in.size());
  Bytes out(in.size());
  for (auto _ : state) {
    if (!qz::decompress(packed.data(), packed.size(), out.data(), out.size())) state.SkipWithError("decode");
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(in.size()));
  state.counters["ratio"] = static_cast<double>(packed.size()) / static_cast<double>(in.size());
}

void BM_DecompressText(benchmark::State& state) { decompressBench(state, text(16 << 20)); }
void BM_DecompressPicture(benchmark::State& state) { decompressBench(state, picture(16 << 20)); }
BENCHMARK(BM_DecompressText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecompressPicture)->Unit(benchmark::kMillisecond);

// The demo's pictures decoded to ARGB, repeated up to 50 MiB. With
// QZBENCH_CORPUS set, the bytes are also written to that file (to hold other
// compressors against the same data).
Bytes decodedPictures() {
  namespace fs = std::filesystem;
  const fs::path images = fs::path(LAKESONG_BINARY_DIR) / "demo-root" / "image";
  std::vector<fs::path> files;
  if (fs::exists(images))
    for (const auto& e : fs::recursive_directory_iterator(images))
      if (e.path().extension() == ".png" || e.path().extension() == ".jpg") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  Bytes one;
  for (const fs::path& f : files) {
    SDL_Surface* raw = IMG_Load(f.string().c_str());
    if (!raw) continue;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    if (!s) continue;
    for (int y = 0; y < s->h; ++y) {
      const auto* row = static_cast<const std::uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch;
      one.insert(one.end(), row, row + static_cast<std::size_t>(s->w) * 4);
    }
    SDL_FreeSurface(s);
  }
  Bytes all;
  constexpr std::size_t kSize = 50u << 20;
  while (!one.empty() && all.size() < kSize)
    all.insert(all.end(), one.begin(), one.begin() + static_cast<std::ptrdiff_t>(std::min(one.size(), kSize - all.size())));
  if (const char* out = std::getenv("QZBENCH_CORPUS"); out && *out) {
    std::FILE* f = std::fopen(out, "wb");
    if (f) {
      std::fwrite(all.data(), 1, all.size(), f);
      std::fclose(f);
    }
  }
  return all;
}

void BM_DecompressDecodedPictures(benchmark::State& state) {
  static const Bytes corpus = decodedPictures();
  if (corpus.empty()) {
    state.SkipWithError("no demo pictures: build the demo-root target");
    return;
  }
  decompressBench(state, corpus);
}
BENCHMARK(BM_DecompressDecodedPictures)->Unit(benchmark::kMillisecond);

void BM_Compress(benchmark::State& state) {
  Bytes in = picture(4 << 20);
  for (auto _ : state) benchmark::DoNotOptimize(qz::compress(in.data(), in.size()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(in.size()));
}
BENCHMARK(BM_Compress)->Unit(benchmark::kMillisecond);

}  // namespace

// Opening: a plain file deep in a large folder with archive use off, with it
// on (every ancestor folder is searched for an archive), and a file inside
// an archive (served from the one-entry cache).
namespace {

struct OpenFixture {
  std::string dir;
  OpenFixture() {
    // In the current folder rather than a busy /tmp, whose scans go stale.
    char tmpl[] = "qzbench-open-XXXXXX";
    dir = ::mkdtemp(tmpl);
    std::string deep = dir + "/image/chara/duzi";
    std::string cmd = "mkdir -p " + deep;
    if (std::system(cmd.c_str()) != 0) std::abort();
    for (int i = 0; i < 1000; ++i) {
      std::FILE* f = std::fopen((dir + "/image/pic" + std::to_string(i) + ".png").c_str(), "wb");
      std::fputs("x", f);
      std::fclose(f);
    }
    std::FILE* f = std::fopen((deep + "/stand.png").c_str(), "wb");
    std::fputs("pixels", f);
    std::fclose(f);
    // Folder scans are trusted once the folders have been still for a while.
    ::sleep(3);
  }
  ~OpenFixture() {
    std::string cmd = "rm -rf " + dir;
    if (std::system(cmd.c_str()) != 0) std::abort();
  }
};

void openLoop(benchmark::State& state, const std::string& path) {
  for (auto _ : state) {
    auto s = platform::openAsset(path);
    if (!s) state.SkipWithError("cannot open");
    benchmark::DoNotOptimize(s.get());
  }
}

void BM_OpenPlainArchivesOff(benchmark::State& state) {
  static OpenFixture f;
  qz::setUseArchive(false);
  openLoop(state, f.dir + "/image/chara/duzi/stand.png");
}
void BM_OpenPlainArchivesOn(benchmark::State& state) {
  static OpenFixture f;
  qz::setUseArchive(true);
  openLoop(state, f.dir + "/image/chara/duzi/stand.png");
}
void BM_OpenInsideArchive(benchmark::State& state) {
  fixture();
  qz::setUseArchive(true);
  openLoop(state, storedPath());
}
BENCHMARK(BM_OpenPlainArchivesOff)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenPlainArchivesOn)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenInsideArchive)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
