// The records that own a resource of the game library: music and fonts.
#include <gtest/gtest.h>

#include "platform/Services.h"
#include "data/records/SoundFontRecords.h"
#include "platform/Log.h"
#include "platform/recording/RecordingPlatform.h"

namespace {

class RecordResource : public ::testing::Test {
 protected:
  void SetUp() override {
    rec_ = platform::recording::installRecording();
    recordHooks() = RecordHooks{};
  }
  void TearDown() override {
    recordHooks() = defaultRecordHooks();
    platform::uninstall();
  }
  std::shared_ptr<platform::recording::RecordingPlatform> rec_;
};

TEST_F(RecordResource, MusicLoadsOnceAndReleases) {
  BGMData bgm;
  bgm.directory = "sound/bgm/";
  bgm.fileName = "lake.ogg";
  std::vector<std::pair<int, std::string>> pending;
  bool async = true;
  recordHooks().isAsyncLoading = [&] { return async; };
  recordHooks().registerPendingLoad = [&](int h, const std::string& p) { pending.emplace_back(h, p); };

  EXPECT_TRUE(bgm.load());
  EXPECT_FALSE(bgm.load());
  ASSERT_EQ(rec_->count("loadSound"), 1);
  EXPECT_EQ(rec_->last("loadSound")->args.at(0), "sound/bgm/lake.ogg");
  EXPECT_EQ(rec_->last("loadSound")->args.at(1), "3");
  EXPECT_TRUE(rec_->soundLive(bgm.handle));
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0], std::make_pair(bgm.handle, std::string("sound/bgm/lake.ogg")));

  const int handle = bgm.handle;
  EXPECT_TRUE(bgm.release());
  EXPECT_FALSE(rec_->soundLive(handle));
  EXPECT_FALSE(bgm.release());
  async = false;
  EXPECT_TRUE(bgm.load());  // loads again after a release
  EXPECT_EQ(pending.size(), 1u);
}

TEST_F(RecordResource, MusicThatFailsIsReportedAndNotTriedAgain) {
  platform::LogCapture log;
  BGMData bgm;
  bgm.directory = "sound/bgm/";
  bgm.fileName = "none.ogg";
  rec_->failPath("sound/bgm/none.ogg");
  EXPECT_TRUE(bgm.load());
  EXPECT_EQ(bgm.handle, -1);
  EXPECT_TRUE(log.contains("sound/bgm/none.oggが読み込めませんでした"));
  EXPECT_FALSE(bgm.load());
  EXPECT_EQ(rec_->count("loadSound"), 1);
}

TEST_F(RecordResource, FontIsCreatedOnce) {
  FontData f;
  f.name = "GUI";
  f.faceName = "VL Gothic";
  f.fontSize = 18;
  f.thick = 3;
  f.fontType = 2;
  f.load();
  f.load();
  ASSERT_EQ(rec_->count("createFont"), 1);
  const auto& args = rec_->last("createFont")->args;
  EXPECT_EQ(args.at(0), "VL Gothic");
  EXPECT_EQ(args.at(1), "18");
  EXPECT_EQ(args.at(2), "3");
  EXPECT_EQ(args.at(3), "2");
  EXPECT_TRUE(rec_->fontLive(f.handle));
  EXPECT_TRUE(f.loaded);
}

}  // namespace
