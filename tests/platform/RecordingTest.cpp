#include <gtest/gtest.h>

#include "platform/Services.h"
#include "platform/recording/RecordingPlatform.h"

using namespace platform;
using namespace platform::recording;

namespace {

class RecordingTest : public ::testing::Test {
 protected:
  void SetUp() override { rec_ = installRecording(); }
  void TearDown() override { uninstall(); }
  // Shared with the installed services: the accessors and this pointer reach one object, so a
  // change made through either side shows on the other.
  std::shared_ptr<RecordingPlatform> rec_;
};

TEST_F(RecordingTest, InstallsItselfAndRecordsCallsInOrder) {
  EXPECT_EQ(&graphics(), static_cast<Graphics*>(rec_.get()));
  EXPECT_EQ(&audio(), static_cast<Audio*>(rec_.get()));
  Handle pic = graphics().loadPicture("image/a.png");
  graphics().setBlend(kBlendAdd, 128);
  graphics().draw(10.5f, -3, pic, true);
  graphics().drawBox(1, 2, 3, 4, color(255, 0, 16), false);
  graphics().drawArc(640, 360, 243.5f, 0.5, -1.25, 3, color(168, 171, 191));
  graphics().drawPie(7, 8, 9, 0, 6.5, color(36, 36, 39));
  fonts().drawString(5, 6, "\x82\xa0", color(1, 2, 3), kNone);
  audio().play(kNone, PlayType::Loop);

  // The handle's number is spliced into the expected text, so the test doesn't depend on where
  // numbering starts.
  const std::string p = std::to_string(pic);
  // The log spells out defaulted arguments too: the last false of draw, the 0x000000 of drawString
  // and the true of play were not passed above. Colours appear as six hex digits, red first, so
  // color(255, 0, 16) becomes 0xFF0010, and whole floats lose their decimals.
  EXPECT_EQ(rec_->texts(), (std::vector<std::string>{
                               "loadPicture(image/a.png)",
                               "setBlend(2,128)",
                               "draw(10.5,-3," + p + ",true,false)",
                               "drawBox(1,2,3,4,0xFF0010,false)",
                               "drawArc(640,360,243.5,0.5,-1.25,3,0xA8ABBF)",
                               "drawPie(7,8,9,0,6.5,0x242427)",
                               "drawString(5,6,\x82\xa0,0x010203,-1,0x000000)",
                               "play(-1,Loop,true)",
                           }));
  EXPECT_FALSE(rec_->last("draw")->ignored);
  // A call on a handle that isn't live is still logged, but flagged as ignored; here both the font
  // and the sound are kNone.
  EXPECT_TRUE(rec_->last("drawString")->ignored);
  EXPECT_TRUE(rec_->last("play")->ignored);
  EXPECT_EQ(rec_->blendMode(), kBlendAdd);
  EXPECT_EQ(rec_->count("draw"), 1);
  rec_->clearCalls();
  EXPECT_TRUE(rec_->calls().empty());
  // With no matching call, last() gives a null pointer, so dereferencing its result is only valid
  // once the call is known to be in the log.
  EXPECT_EQ(rec_->last("draw"), nullptr);
}

TEST_F(RecordingTest, PicturesFollowTheHandleRules) {
  // Sizes and failures are keyed by path and set before the loads; a path given no size loads as
  // 32 x 32.
  rec_->setPictureSize("image/big.png", 300, 200);
  rec_->failPath("image/missing.png");
  Handle big = graphics().loadPicture("image/big.png");
  Handle plain = graphics().loadPicture("image/other.png");
  EXPECT_EQ(graphics().loadPicture("image/missing.png"), kNone);

  int w = 0, h = 0;
  ASSERT_TRUE(graphics().pictureSize(big, w, h));
  EXPECT_EQ(w, 300);
  EXPECT_EQ(h, 200);
  ASSERT_TRUE(graphics().pictureSize(plain, w, h));
  EXPECT_EQ(w, 32);
  EXPECT_EQ(h, 32);

  Handle part = graphics().derivePicture(big, 10, 10, 40, 30);
  ASSERT_TRUE(graphics().pictureSize(part, w, h));
  EXPECT_EQ(w, 40);
  // A derived picture has its own size but reports the path of the picture it was cut from.
  EXPECT_EQ(rec_->picturePath(part), "image/big.png");

  std::vector<Handle> frames;
  // Six frames in 3 columns and 2 rows of 100 x 100 exactly fill the 300 x 200 picture.
  ASSERT_TRUE(graphics().loadDividedPicture("image/big.png", 6, 3, 2, 100, 100, frames));
  EXPECT_EQ(frames.size(), 6u);
  EXPECT_FALSE(graphics().loadDividedPicture("image/missing.png", 6, 3, 2, 100, 100, frames));
  // A failed load empties the vector, which still held the six handles of the previous call.
  EXPECT_TRUE(frames.empty());

  graphics().deletePicture(big);
  EXPECT_FALSE(rec_->pictureLive(big));
  EXPECT_FALSE(graphics().pictureSize(big, w, h));
  graphics().draw(0, 0, big, true);
  EXPECT_TRUE(rec_->last("draw")->ignored);
  graphics().deletePicture(big);
  EXPECT_TRUE(rec_->last("deletePicture")->ignored);
  EXPECT_EQ(graphics().derivePicture(big, 0, 0, 1, 1), kNone);

  // Handles are never handed out twice.
  Handle again = graphics().loadPicture("image/big.png");
  EXPECT_NE(again, big);
  EXPECT_NE(again, part);

  Handle shot = graphics().captureScreen();
  ASSERT_TRUE(graphics().pictureSize(shot, w, h));
  EXPECT_EQ(w, kScreenWidth);
  EXPECT_EQ(h, kScreenHeight);
}

TEST_F(RecordingTest, MemoryPicturesAnswerPixels) {
  rec_->setPictureSize("image/map.png", 4, 4);
  Handle mem = graphics().loadMemoryPicture("image/map.png");
  Handle tex = graphics().loadPicture("image/map.png");
  rec_->setPixel(mem, 1, 2, 10, 20, 30, 40);
  int r = -1, g = -1, b = -1, a = -1;
  ASSERT_TRUE(graphics().readPixel(mem, 1, 2, r, g, b, a));
  EXPECT_EQ(r, 10);
  EXPECT_EQ(a, 40);
  // A pixel never set reads as zero in all four channels, and the read still succeeds.
  ASSERT_TRUE(graphics().readPixel(mem, 0, 0, r, g, b, a));
  EXPECT_EQ(r + g + b + a, 0);
  // Valid columns of the 4 pixel wide picture are 0 to 3, so 4 is the first one outside.
  EXPECT_FALSE(graphics().readPixel(mem, 4, 0, r, g, b, a));
  EXPECT_FALSE(graphics().readPixel(mem, -1, 0, r, g, b, a));
  // Same path, but only the handle from loadMemoryPicture can be read back.
  EXPECT_FALSE(graphics().readPixel(tex, 0, 0, r, g, b, a));
}

TEST_F(RecordingTest, HeldAsyncLoadsAreIgnoredUntilFinished) {
  rec_->holdAsyncLoads(true);
  Handle before = graphics().loadPicture("image/a.png");
  // Only loads made after this switch are held; the earlier picture already reports 0, finished.
  system().setAsyncLoad(true);
  Handle pic = graphics().loadPicture("image/b.png");
  Handle snd = audio().loadSound("sound/b.ogg", 3);
  EXPECT_EQ(system().loadStatus(before), 0);
  EXPECT_EQ(system().loadStatus(pic), 1);
  // Pictures and sounds count together: pic and snd.
  EXPECT_EQ(system().pendingLoads(), 2);
  EXPECT_FALSE(audio().play(snd, PlayType::Back));
  int w, h;
  EXPECT_FALSE(graphics().pictureSize(pic, w, h));

  rec_->finishLoads();
  EXPECT_EQ(system().pendingLoads(), 0);
  EXPECT_EQ(system().loadStatus(pic), 0);
  // An unknown handle gives -1, distinct from 0 for finished and 1 for pending.
  EXPECT_EQ(system().loadStatus(12345), -1);
  EXPECT_TRUE(audio().play(snd, PlayType::Back));
}

TEST_F(RecordingTest, FakeClockAdvancesASixtiethPerFrame) {
  EXPECT_EQ(system().millis(), 0);
  system().waitFrame();
  // A frame is 1000 / 60 = 16.67 ms and the clock cuts off the fraction: 16 after one frame, 33
  // after two. Adding a rounded 16 each time would reach only 960 after sixty frames, not 1000.
  EXPECT_EQ(system().millis(), 16);
  system().waitFrame();
  EXPECT_EQ(system().millis(), 33);
  // Starts at 2 because two frames have already been waited, making sixty in total.
  for (int i = 2; i < 60; ++i) system().waitFrame();
  EXPECT_EQ(system().millis(), 1000);
  EXPECT_EQ(rec_->framesWaited(), 60);
  rec_->setMillis(5000);
  system().waitFrame();
  EXPECT_EQ(system().millis(), 5016);
}

TEST_F(RecordingTest, SoundsPlayStopPauseAndClampPan) {
  rec_->failPath("sound/missing.ogg");
  EXPECT_EQ(audio().loadSound("sound/missing.ogg"), kNone);
  Handle se = audio().loadSound("sound/hit.ogg", 3);
  Handle bgm = audio().loadSound("sound/bgm.ogg", 1, true);
  Handle dup = audio().duplicateSound(se, 3);
  ASSERT_NE(dup, kNone);
  EXPECT_EQ(rec_->soundPath(dup), "sound/hit.ogg");

  EXPECT_FALSE(audio().isPlaying(dup));
  EXPECT_TRUE(audio().play(dup, PlayType::Back));
  EXPECT_TRUE(audio().play(bgm, PlayType::Loop));
  EXPECT_TRUE(audio().isPlaying(dup));
  rec_->setPlaying(dup, false);  // the sound ran out
  EXPECT_FALSE(audio().isPlaying(dup));
  // Not from the top: an ended sound stays at its end, a stopped one goes on,
  // one never played starts.
  EXPECT_TRUE(audio().play(dup, PlayType::Back, false));
  EXPECT_FALSE(audio().isPlaying(dup));
  // Stopping a sound that has already run out doesn't rewind it, so the next play without restart
  // stays silent as well.
  audio().stop(dup);
  audio().play(dup, PlayType::Back, false);
  EXPECT_FALSE(audio().isPlaying(dup));
  audio().play(se, PlayType::Back, false);
  EXPECT_TRUE(audio().isPlaying(se));
  audio().stop(se);
  audio().play(se, PlayType::Loop, false);
  EXPECT_TRUE(audio().isPlaying(se));
  audio().stop(se);

  // Playing from the top, the default, is what brings the ended sound back.
  audio().play(dup, PlayType::Back);
  audio().pauseAll();
  EXPECT_TRUE(rec_->soundPaused(dup));
  EXPECT_FALSE(rec_->soundPaused(bgm));  // music is not touched
  audio().resumeAll();
  EXPECT_FALSE(rec_->soundPaused(dup));
  audio().stop(dup);
  EXPECT_FALSE(audio().isPlaying(dup));

  audio().setVolume(dup, 77);
  EXPECT_EQ(rec_->soundVolume(dup), 77);
  audio().setPan(dup, -25000);
  // Pan is clamped to -10000 in the sound's state.
  EXPECT_EQ(rec_->soundPan(dup), -10000);
  EXPECT_EQ(rec_->last("setPan")->args[1], "-25000");  // the log keeps what was asked

  audio().deleteSound(dup);
  EXPECT_FALSE(audio().isPlaying(dup));
  // -1 marks a sound that no longer exists.
  EXPECT_EQ(rec_->soundVolume(dup), -1);
  audio().setVolume(dup, 10);
  EXPECT_TRUE(rec_->last("setVolume")->ignored);
  EXPECT_EQ(audio().duplicateSound(dup), kNone);
  // se and bgm remain; the failed load and the refused duplicate added nothing.
  EXPECT_EQ(rec_->liveSounds(), 2);
}

TEST_F(RecordingTest, InputAndSystemAnswerWhatTheTestSet) {
  rec_->setKey(44, true);
  rec_->setKey(300, true);  // out of range: ignored
  rec_->setPad(kPadLeft | kPadButton1);
  rec_->setMousePosition(-5, 800);
  rec_->setMouseButtons(kMouseLeft);
  rec_->addWheel(2);
  rec_->addWheel(-1);
  std::uint8_t keys[kKeyCount];
  input().keyState(keys);
  EXPECT_TRUE(keys[44]);
  EXPECT_FALSE(keys[45]);
  EXPECT_EQ(input().padState(), kPadLeft | kPadButton1);
  int x, y;
  input().mousePosition(x, y);
  EXPECT_EQ(x, -5);
  EXPECT_EQ(y, 800);
  // Warping overwrites the same position that setMousePosition set, which is kept as given even
  // outside the screen.
  input().warpMouse(640, 360);
  input().mousePosition(x, y);
  EXPECT_EQ(x, 640);
  EXPECT_EQ(input().mouseButtons(), kMouseLeft);
  // Wheel steps add up, 2 - 1 = 1, and taking them resets the sum to zero.
  EXPECT_EQ(input().takeWheel(), 1);
  EXPECT_EQ(input().takeWheel(), 0);

  EXPECT_FALSE(system().closeRequested());
  rec_->setCloseRequested(true);
  EXPECT_TRUE(system().closeRequested());
  system().resetCloseRequest();
  EXPECT_FALSE(system().closeRequested());
  rec_->setAnswer(Answer::No);
  EXPECT_EQ(system().askYesNo("text", "caption"), Answer::No);
  EXPECT_EQ(rec_->last("askYesNo")->text(), "askYesNo(text,caption)");
  EXPECT_EQ(system().processMessages(), 0);
  rec_->setWindowGone(true);
  EXPECT_NE(system().processMessages(), 0);
  EXPECT_TRUE(system().playMovie("movie/op.ogv", 2, 0));
  rec_->setMovieResult(false);
  EXPECT_FALSE(system().playMovie("movie/op.ogv", 2, 0));
  rec_->setInitResult(false);
  EXPECT_FALSE(system().init(WindowConfig{}));
}

TEST_F(RecordingTest, FontsMeasureByBytes) {
  EXPECT_EQ(fonts().defaultFont(), kNone);
  fonts().setDefaultFont("face", 20, 3);
  Handle def = fonts().defaultFont();
  ASSERT_NE(def, kNone);
  // Two bytes at size 20 measure 20, half the size per byte, so one double-byte character is as
  // wide as two ASCII letters.
  EXPECT_EQ(fonts().stringWidth("ab", def), 20);
  EXPECT_EQ(fonts().stringWidth("\x82\xa0", def), 20);
  Handle f = fonts().createFont("face", -1, -1, -1);
  // Negative size, thickness and type are accepted, and the size falls back to the default.
  EXPECT_EQ(fonts().fontSize(f), RecordingPlatform::kDefaultFontSize);
  EXPECT_EQ(fonts().lineHeight(f), RecordingPlatform::kDefaultFontSize);
  fonts().deleteFont(f);
  EXPECT_EQ(fonts().fontSize(f), 0);
  EXPECT_EQ(fonts().stringWidth("ab", kNone), 0);
  // A new default font replaces the old one.
  fonts().setDefaultFont("other", 10, 1);
  // The old handle dies with the replacement, so code must ask defaultFont() again instead of
  // keeping it.
  EXPECT_FALSE(rec_->fontLive(def));
  EXPECT_EQ(fonts().fontSize(fonts().defaultFont()), 10);
}

}  // namespace
