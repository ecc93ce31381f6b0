// The demo game's pictures and sounds served from image.qz and sound.qz: at
// every archive version the bytes match the plain files, and the platform
// loads each picture and sound through the archives.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "BuildSettings.h"
#include "QzTestTree.h"
#include "data/qz/QzReader.h"
#include "data/qz/QzWriter.h"
#include "platform/AssetFile.h"
#include "platform/Audio.h"
#include "platform/Graphics.h"
#include "platform/Services.h"
#include "platform/System.h"
#include "platform/sdl/SdlServices.h"
#include "support/BuildPaths.h"

namespace fs = std::filesystem;
using namespace qztest;

namespace {

// This must be an absolute path, because the fixture changes the current directory before the path
// is used.
const fs::path kDemoRoot = fs::path(LAKESONG_BINARY_DIR) / "demo-root";

// A file that can't be opened gives an empty vector, not an error.
Bytes fileBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Gives each name relative to kDemoRoot and with forward slashes, folder included, so one string
// serves both as the asset name to open and as the path of the plain original below kDemoRoot. The
// order is whatever the directory iterator yields.
std::vector<std::string> demoFiles(const std::string& folder) {
  std::vector<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(kDemoRoot / folder))
    if (e.is_regular_file()) out.push_back(fs::relative(e.path(), kDemoRoot).generic_string());
  return out;
}

// The parameter is the archive version. Each case packs both demo folders afresh into its own
// temporary working folder, since root_ is constructed before SetUp runs and the relative names
// below resolve inside it.
class DemoPack : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::is_directory(kDemoRoot / "image")) << "the demo root is built with the tests";
    for (const char* folder : {"image", "sound"}) {
      qz::PackNode tree;
      std::string error;
      ASSERT_TRUE(qz::readTree((kDemoRoot / folder).string(), tree, error)) << error;
      qz::PackOptions opt;
      opt.version = GetParam();
      opt.key = qz::makeKey(settings::QZ_KEY_STRING);
      std::vector<std::uint8_t> archive;
      ASSERT_TRUE(qz::buildArchive(tree, opt, archive, error)) << error;
      // The stream is a temporary, so the archive is flushed and closed at the end of this
      // statement, before anything tries to open it.
      std::ofstream(std::string(folder) + ".qz", std::ios::binary)
          .write(reinterpret_cast<const char*>(archive.data()), static_cast<std::streamsize>(archive.size()));
    }
    qz::releaseUnusedArchives();
    qz::setUseArchive(true);
    qz::setArchiveExtension("qz");
    qz::setArchiveKeyString(settings::QZ_KEY_STRING);
  }
  // Runs before root_ is destroyed, so archives are released before their folder is deleted.
  void TearDown() override {
    qz::setUseArchive(false);
    qz::releaseUnusedArchives();
  }
  TempRoot root_;  // the working folder holds only the two archives
};

TEST_P(DemoPack, EveryFileIsServedFromTheArchives) {
  auto files = demoFiles("image");
  auto sounds = demoFiles("sound");
  files.insert(files.end(), sounds.begin(), sounds.end());
  // Guards against an empty demo root, with which the loop would pass without checking anything.
  ASSERT_GT(files.size(), 10u);
  for (const auto& f : files) {
    ASSERT_FALSE(fs::exists(f)) << "no plain file may stand in: " << f;
    std::vector<std::uint8_t> got;
    ASSERT_TRUE(platform::readAsset(f, got)) << f;
    EXPECT_EQ(got, fileBytes(kDemoRoot / f)) << f;
  }
}

TEST_P(DemoPack, PlatformLoadsPicturesAndSoundsThroughTheArchives) {
  platform::install(platform::sdl::makeSdlServices(platform::sdl::SdlOptions{true, platform::Answer::No}));
  ASSERT_TRUE(platform::system().init(platform::WindowConfig{}));
  for (const auto& f : demoFiles("image")) {
    platform::Handle h = platform::graphics().loadPicture(f);
    EXPECT_NE(h, platform::kNone) << f;
    int w = 0, hgt = 0;
    EXPECT_TRUE(platform::graphics().pictureSize(h, w, hgt)) << f;
    EXPECT_GT(w, 0) << f;
    platform::graphics().deletePicture(h);
  }
  for (const auto& f : demoFiles("sound")) {
    platform::Handle h = platform::audio().loadSound(f);
    EXPECT_NE(h, platform::kNone) << f;
    platform::audio().deleteSound(h);
  }
  // The system is shut down while the services it is reached through are still installed.
  platform::system().shutdown();
  platform::uninstall();
}

// Version 1 has no compression, 4 keys by file offset, and 5 keys the information block and each
// file's data from positions of their own.
INSTANTIATE_TEST_SUITE_P(Versions, DemoPack, ::testing::Values(1, 4, 5, 6));

}  // namespace
