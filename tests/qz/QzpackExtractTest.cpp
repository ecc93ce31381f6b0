#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "BuildSettings.h"
#include "QzTestTree.h"
#include "data/qz/QzFormat.h"
#include "support/BuildPaths.h"

using namespace qztest;

namespace {

// Runs qzpack extract on an archive of `version` (4 or below: every byte
// keyed by its file offset) after `damage` has changed its un-keyed bytes.
int extractDamaged(int version, const qz::PackNode& tree, const std::function<void(Bytes&)>& damage) {
  qz::PackOptions opt;
  opt.version = version;
  opt.key = qz::makeKey(settings::QZ_KEY_STRING);
  Bytes archive = build(tree, opt);
  qz::applyKey(archive.data(), archive.size(), opt.key, 0);
  damage(archive);
  qz::applyKey(archive.data(), archive.size(), opt.key, 0);
  writeBytes("bad.qz", archive);
  std::filesystem::create_directories("box");
  const std::string cmd = (LAKESONG_BINARY_DIR + "/tools/qzpack/qzpack") + " extract bad.qz box/out 2>/dev/null";
  return std::system(cmd.c_str());
}

}  // namespace

// An archive from elsewhere may name an entry ".."; extracting it must not
// write outside the target folder, and must say it failed.
TEST(QzpackExtract, RefusesEntryNamesThatLeaveTheTargetFolder) {
  TempRoot root;
  int rc = extractDamaged(1, dir("", {dir("zz", {file("evil", bytesOf("pwned"))})}), [](Bytes& a) {
    // The name as written ("zz"; the upper-case form is "ZZ") is what
    // extraction uses.
    const std::string mixed("zz\0", 3);
    auto at = std::search(a.begin(), a.end(), mixed.begin(), mixed.end());
    ASSERT_NE(at, a.end());
    at[0] = '.';
    at[1] = '.';
  });
  EXPECT_NE(rc, 0);
  EXPECT_FALSE(std::filesystem::exists("box/evil"));
}

TEST(QzpackExtract, DamagedEntryFailsTheExtraction) {
  TempRoot root;
  int rc = extractDamaged(4, dir("", {file("lake.txt", lakeText(400))}), [](Bytes& a) {
    // The only entry is compressed and starts the data area, right after the
    // 28-byte header: its stored decompressed size no longer agrees.
    a[28] ^= 1;
  });
  EXPECT_NE(rc, 0);
}

namespace {

std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Packs `tree` and extracts it into box/out; answers the exit code.
int extractInto(const qz::PackNode& tree) {
  qz::PackOptions opt;
  opt.key = qz::makeKey(settings::QZ_KEY_STRING);
  writeBytes("good.qz", build(tree, opt));
  const std::string cmd = (LAKESONG_BINARY_DIR + "/tools/qzpack/qzpack") + " extract good.qz box/out 2>box/err";
  return WEXITSTATUS(std::system(cmd.c_str()));
}

}  // namespace

// Links already in the target folder are never written through: not one
// where a temporary file is made, nor a folder that is a link.
TEST(QzpackExtract, NeverWritesThroughLinksPlantedInTheTarget) {
  TempRoot root;
  std::filesystem::create_directories("box/out");
  std::filesystem::create_directories("elsewhere");
  { std::ofstream("elsewhere/victim") << "kept"; }
  std::filesystem::create_symlink("../../elsewhere/victim", "box/out/lake.txt.tmp");
  EXPECT_EQ(extractInto(dir("", {file("lake.txt", lakeText(20))})), 0) << readText("box/err");
  EXPECT_EQ(readText("elsewhere/victim"), "kept");
  EXPECT_EQ(readText("box/out/lake.txt").size(), lakeText(20).size());

  std::filesystem::create_symlink("../../elsewhere", "box/out/sub");
  EXPECT_EQ(extractInto(dir("", {dir("sub", {file("planted", bytesOf("outside"))})})), 1);
  EXPECT_FALSE(std::filesystem::exists("elsewhere/planted"));
  EXPECT_NE(readText("box/err").find("refused link"), std::string::npos) << readText("box/err");
}
