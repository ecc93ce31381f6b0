#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <random>

#include "QzTestTree.h"
#include "data/qz/QzArchive.h"

using namespace qztest;

namespace {

// Opens bytes as an archive and reads everything it claims to hold; the
// point is only that nothing reads outside what it was given.
void readEverything(const Bytes& bytes, const qz::Key& key) {
  int fd = ::memfd_create("qz", MFD_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  auto a = qz::Archive::open(fd, "mem", key);
  if (!a) return;
  a->walk([&](const std::string& path, const qz::Entry& e) {
    qz::Entry found;
    if (a->findFile(path, found)) {
      Bytes data;
      a->readWhole(found, data);
    }
    if (e.isDirectory()) {
      std::uint64_t d;
      a->findDirectory(path + "/..", d);
    }
    return true;
  });
}

}  // namespace

TEST(QzDamage, MutatedArchivesFailWithoutReadingOutOfBounds) {
  const qz::Key key = qz::makeKey("mossbrook");
  qz::PackNode tree = dir("", {dir("UI", {file("a.txt", lakeText(200)), file("b", noise(300, 5)),
                                          dir("deep", {file("c.txt", lakeText(50))})}),
                               file("top", bytesOf("top"))});
  std::mt19937 rng(11);
  for (int version : {1, 4, 5, 6}) {
    qz::PackOptions opt;
    opt.version = version;
    opt.key = key;
    const Bytes good = build(tree, opt);
    for (int round = 0; round < 400; ++round) {
      Bytes b = good;
      int flips = 1 + static_cast<int>(rng() % 4);
      for (int f = 0; f < flips; ++f) b[rng() % b.size()] ^= static_cast<std::uint8_t>(1u << (rng() % 8));
      if (round % 5 == 0) b.resize(rng() % b.size());
      readEverything(b, key);
    }
  }
}
