#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/AssetFile.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlMixer.h"
#include "platform/sdl/SdlParts.h"
#include "support/WavBytes.h"

using namespace platform;
using namespace platform::sdl;

namespace {

// A mono 16-bit WAV of a 440 Hz tone.
std::vector<std::uint8_t> toneWav(int millis) {
  const int rate = 22050;
  std::vector<std::int16_t> samples(static_cast<std::size_t>(rate * millis / 1000));
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<std::int16_t>(8000 * std::sin(static_cast<double>(i) * 0.125));
  return monoWav16(rate, samples);
}

class SdlAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("lakesong_audio_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    shortPath_ = write("short.wav", toneWav(30));
    // Long enough to be still playing whenever a test looks, however long a
    // loaded machine holds the test up between its steps.
    longPath_ = write("long.wav", toneWav(60000));
    junkPath_ = (dir_ / "junk.ogg").string();
    std::ofstream(junkPath_) << "not a sound at all";
    audio_ = makeSdlAudio(true);
    ASSERT_TRUE(audio_->deviceOpen());
  }
  void TearDown() override {
    audio_.reset();
    std::filesystem::remove_all(dir_);
  }
  std::string write(const char* name, const std::vector<std::uint8_t>& bytes) {
    auto p = dir_ / name;
    std::ofstream f(p, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return p.string();
  }
  // The mixer plays on its own thread, which a loaded machine may hold up
  // for a while; a sound that never ends still fails, within a minute.
  bool waitUntilSilent(Handle h) {
    for (int i = 0; i < 12000 && audio_->isPlaying(h); ++i) SDL_Delay(5);
    return !audio_->isPlaying(h);
  }

  std::filesystem::path dir_;
  std::string shortPath_, longPath_, junkPath_;
  std::shared_ptr<SdlAudioBase> audio_;
};

TEST(SdlAudioLevels, VolumeIsClampedAndZeroIsSilent) {
  const int cases[][2] = {{-50, 0}, {0, 0}, {1, 1}, {128, 64}, {255, 128}, {256, 128}, {1000, 128}};
  for (const auto& c : cases) EXPECT_EQ(mixerVolume(c[0]), c[1]) << c[0];
}

TEST(SdlAudioLevels, PanTakesDecibelsOffTheFarSide) {
  struct Case {
    int pan;
    int left, right;
  };
  const Case cases[] = {
      {0, 255, 255},   {600, 128, 255},  {-600, 255, 128}, {2000, 26, 255},
      {10000, 0, 255}, {-10000, 255, 0}, {25000, 0, 255},  {-25000, 255, 0},
  };
  for (const auto& c : cases) {
    std::uint8_t l = 0, r = 0;
    panLevels(c.pan, l, r);
    EXPECT_EQ(l, c.left) << c.pan;
    EXPECT_EQ(r, c.right) << c.pan;
  }
}

TEST_F(SdlAudioTest, LoadFailuresAndDeadHandlesDoNothing) {
  EXPECT_EQ(audio_->loadSound(dir_.string() + "/missing.wav"), kNone);
  EXPECT_EQ(audio_->loadSound(junkPath_), kNone);
  EXPECT_EQ(audio_->loadSound(junkPath_, 1, true), kNone);

  Handle h = audio_->loadSound(longPath_);
  ASSERT_NE(h, kNone);
  audio_->deleteSound(h);
  for (Handle dead : {kNone, h, 12345}) {
    EXPECT_FALSE(audio_->play(dead, PlayType::Back));
    EXPECT_FALSE(audio_->isPlaying(dead));
    EXPECT_EQ(audio_->duplicateSound(dead), kNone);
    audio_->stop(dead);
    audio_->setVolume(dead, 10);
    audio_->setPan(dead, 10);
    audio_->deleteSound(dead);
  }
  // Handles are not handed out again.
  Handle again = audio_->loadSound(longPath_);
  EXPECT_NE(again, h);
}

TEST_F(SdlAudioTest, StaleInstanceNeverTouchesAReusedChannel) {
  Handle a = audio_->loadSound(shortPath_);
  Handle b = audio_->loadSound(longPath_);
  ASSERT_NE(a, kNone);
  ASSERT_NE(b, kNone);
  ASSERT_TRUE(audio_->play(a, PlayType::Back));
  int channel = audio_->channelOf(a);
  ASSERT_GE(channel, 0);
  ASSERT_TRUE(waitUntilSilent(a));

  ASSERT_TRUE(audio_->play(b, PlayType::Loop));
  ASSERT_EQ(audio_->channelOf(b), channel);  // the finished channel is taken again
  EXPECT_EQ(audio_->channelOf(a), -1);

  audio_->setVolume(b, 255);
  audio_->setVolume(a, 0);
  audio_->setPan(a, 10000);
  audio_->stop(a);
  audio_->deleteSound(a);
  EXPECT_TRUE(audio_->isPlaying(b));
  EXPECT_EQ(audio_->channelVolume(channel), kMixerMaxVolume);
  EXPECT_FALSE(audio_->channelPaused(channel));
}

TEST_F(SdlAudioTest, VolumeReachesTheChannelClamped) {
  Handle h = audio_->loadSound(longPath_);
  ASSERT_TRUE(audio_->play(h, PlayType::Loop));
  int c = audio_->channelOf(h);
  audio_->setVolume(h, -7);
  EXPECT_EQ(audio_->channelVolume(c), 0);
  audio_->setVolume(h, 999);
  EXPECT_EQ(audio_->channelVolume(c), kMixerMaxVolume);
  // The volume set before a play holds for it.
  Handle d = audio_->duplicateSound(h);
  audio_->setVolume(d, 0);
  ASSERT_TRUE(audio_->play(d, PlayType::Back));
  EXPECT_EQ(audio_->channelVolume(audio_->channelOf(d)), 0);
}

TEST_F(SdlAudioTest, BuffersLetInstancesOverlapAndTheOldestIsReused) {
  Handle h = audio_->loadSound(longPath_, 2);
  ASSERT_TRUE(audio_->play(h, PlayType::Back));
  ASSERT_TRUE(audio_->play(h, PlayType::Back));
  int first = audio_->channelOf(h, 0), second = audio_->channelOf(h, 1);
  EXPECT_GE(first, 0);
  EXPECT_GE(second, 0);
  EXPECT_NE(first, second);
  ASSERT_TRUE(audio_->play(h, PlayType::Back));  // both busy: the first buffer starts over
  EXPECT_GE(audio_->channelOf(h, 0), 0);
  EXPECT_EQ(audio_->channelOf(h, 1), second);

  // A duplicate shares the data and sounds alongside the original.
  Handle d = audio_->duplicateSound(h);
  ASSERT_TRUE(audio_->play(d, PlayType::Back));
  EXPECT_TRUE(audio_->isPlaying(h));
  EXPECT_TRUE(audio_->isPlaying(d));
  // Deleting the original leaves the duplicate playing.
  audio_->deleteSound(h);
  EXPECT_TRUE(audio_->isPlaying(d));
}

TEST_F(SdlAudioTest, StopResumeAndPauseAll) {
  Handle a = audio_->loadSound(longPath_);
  Handle b = audio_->loadSound(longPath_);
  Handle done = audio_->loadSound(shortPath_);
  ASSERT_TRUE(audio_->play(done, PlayType::Back));
  ASSERT_TRUE(waitUntilSilent(done));
  ASSERT_TRUE(audio_->play(a, PlayType::Loop));
  ASSERT_TRUE(audio_->play(b, PlayType::Loop));
  audio_->stop(b);
  EXPECT_FALSE(audio_->isPlaying(b));

  audio_->pauseAll();
  EXPECT_TRUE(audio_->channelPaused(audio_->channelOf(a)));
  EXPECT_TRUE(audio_->isPlaying(a));  // paused in place, still an instance
  audio_->resumeAll();
  EXPECT_FALSE(audio_->channelPaused(audio_->channelOf(a)));
  EXPECT_FALSE(audio_->isPlaying(b));     // a stopped sound stays stopped
  EXPECT_FALSE(audio_->isPlaying(done));  // and a finished one stays finished

  // Not from the top: the stopped buffer goes on where it was.
  int channel = audio_->channelOf(b);
  ASSERT_TRUE(audio_->play(b, PlayType::Loop, false));
  EXPECT_TRUE(audio_->isPlaying(b));
  EXPECT_EQ(audio_->channelOf(b), channel);
}

// Playing not from the top takes the sound from its current position: a
// sound that played to its end stays there and ends at once (a finished effect
// resumed after the menu must not sound again), one never played starts.
TEST_F(SdlAudioTest, PlayNotFromTheTopGoesOnFromTheCurrentPosition) {
  enum class Before { Never, Ended, EndedThenStopped, Stopped, Sounding };
  struct Case {
    const char* name;
    Before before;
    bool stream;
    bool soundsAfter;
  };
  const Case cases[] = {
      {"never played", Before::Never, false, true},
      {"ended", Before::Ended, false, false},
      {"ended, then stopped", Before::EndedThenStopped, false, false},
      {"stopped in place", Before::Stopped, false, true},
      {"still sounding", Before::Sounding, false, true},
      {"music never played", Before::Never, true, true},
      {"music ended", Before::Ended, true, false},
      {"music ended, then stopped", Before::EndedThenStopped, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool ends = c.before == Before::Ended || c.before == Before::EndedThenStopped;
    Handle h = audio_->loadSound(ends ? shortPath_ : longPath_, 2, c.stream);
    ASSERT_NE(h, kNone);
    if (c.before != Before::Never) {
      ASSERT_TRUE(audio_->play(h, PlayType::Back));
    }
    const int channel = audio_->channelOf(h);
    if (ends) {
      ASSERT_TRUE(waitUntilSilent(h));
    }
    if (c.before == Before::EndedThenStopped || c.before == Before::Stopped) audio_->stop(h);

    EXPECT_TRUE(audio_->play(h, PlayType::Back, false));
    EXPECT_EQ(audio_->isPlaying(h), c.soundsAfter);
    if (!c.stream && (c.before == Before::Stopped || c.before == Before::Sounding)) {
      EXPECT_EQ(audio_->channelOf(h, 0), channel);  // the same instance goes on
      EXPECT_EQ(audio_->channelOf(h, 1), -1);       // and no second one starts
    }
    audio_->deleteSound(h);
  }
}

TEST_F(SdlAudioTest, MusicStreamsAndOnlyOnePlays) {
  Handle m1 = audio_->loadSound(longPath_, 1, true);
  Handle m2 = audio_->loadSound(longPath_, 1, true);
  Handle fx = audio_->loadSound(longPath_);
  ASSERT_NE(m1, kNone);
  ASSERT_NE(m2, kNone);
  ASSERT_TRUE(audio_->play(m1, PlayType::Loop));
  ASSERT_TRUE(audio_->play(fx, PlayType::Loop));
  EXPECT_TRUE(audio_->isPlaying(m1));
  audio_->setVolume(m1, 0);
  EXPECT_EQ(audio_->musicVolume(), 0);

  audio_->pauseAll();  // effects only
  EXPECT_FALSE(audio_->musicPaused());
  audio_->resumeAll();

  ASSERT_TRUE(audio_->play(m2, PlayType::Loop));
  EXPECT_FALSE(audio_->isPlaying(m1));
  EXPECT_TRUE(audio_->isPlaying(m2));
  EXPECT_EQ(audio_->musicVolume(), kMixerMaxVolume);
  audio_->setVolume(m1, 10);  // no longer the music: leaves m2's volume
  EXPECT_EQ(audio_->musicVolume(), kMixerMaxVolume);
  audio_->stop(m1);
  EXPECT_TRUE(audio_->isPlaying(m2));
  audio_->stop(m2);
  EXPECT_FALSE(audio_->isPlaying(m2));
  // After a stop another piece starts normally, and the stopped one cannot
  // be resumed once it has been replaced.
  ASSERT_TRUE(audio_->play(m1, PlayType::Loop));
  EXPECT_TRUE(audio_->isPlaying(m1));
  EXPECT_FALSE(audio_->musicPaused());
  ASSERT_TRUE(audio_->play(m2, PlayType::Loop, false));
  EXPECT_TRUE(audio_->isPlaying(m2));
  EXPECT_FALSE(audio_->isPlaying(m1));
  audio_->deleteSound(m1);
  audio_->deleteSound(m2);
  EXPECT_TRUE(audio_->isPlaying(fx));
}

TEST_F(SdlAudioTest, SoundsComeThroughTheAssetOpener) {
  auto bytes = toneWav(100);
  class Memory : public AssetStream {
   public:
    explicit Memory(std::vector<std::uint8_t> b) : b_(std::move(b)) {}
    std::size_t read(void* buf, std::size_t n) override {
      n = std::min<std::size_t>(n, b_.size() - pos_);
      std::memcpy(buf, b_.data() + pos_, n);
      pos_ += n;
      return n;
    }
    std::int64_t seek(std::int64_t off, int whence) override {
      std::int64_t base = whence == SEEK_CUR ? pos_ : whence == SEEK_END ? b_.size() : 0;
      pos_ = static_cast<std::size_t>(std::clamp<std::int64_t>(base + off, 0, b_.size()));
      return pos_;
    }
    std::int64_t tell() const override { return pos_; }
    std::int64_t size() const override { return b_.size(); }

   private:
    std::vector<std::uint8_t> b_;
    std::size_t pos_ = 0;
  };
  setAssetOpener([&](const std::string& path) -> std::unique_ptr<AssetStream> {
    if (path == "sound/packed.wav") return std::make_unique<Memory>(bytes);
    return nullptr;
  });
  Handle h = audio_->loadSound("sound/packed.wav");
  Handle m = audio_->loadSound("sound/packed.wav", 1, true);
  setAssetOpener({});
  ASSERT_NE(h, kNone);
  ASSERT_NE(m, kNone);
  EXPECT_TRUE(audio_->play(h, PlayType::Back));
  EXPECT_TRUE(audio_->play(m, PlayType::Back));
}

TEST_F(SdlAudioTest, WithoutADeviceSoundsLoadButDoNotPlay) {
  audio_.reset();
  SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "no-such-driver", SDL_HINT_OVERRIDE);
  auto mute = makeSdlAudio(false);
  SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
  EXPECT_FALSE(mute->deviceOpen());
  Handle h = mute->loadSound(longPath_);
  ASSERT_NE(h, kNone);
  EXPECT_NE(mute->duplicateSound(h), kNone);
  EXPECT_EQ(mute->loadSound(junkPath_), kNone);
  EXPECT_EQ(mute->loadSound(dir_.string() + "/missing.wav"), kNone);
  EXPECT_FALSE(mute->play(h, PlayType::Back));
  EXPECT_FALSE(mute->isPlaying(h));
  mute->setVolume(h, 100);
  mute->pauseAll();
  mute->resumeAll();
  mute->deleteSound(h);
}

}  // namespace

// A headless game run keeps sound time by its frames: a sound lasts as many
// frames as it is long however long the wall clock takes, a paused or
// stopped one waits, and a looping one never ends; music likewise.
TEST_F(SdlAudioTest, FrameClockedSoundsEndByTheFramesShown) {
  audio_.reset();
  audio_ = makeSdlAudio(true, true);
  ASSERT_TRUE(audio_->deviceOpen());
  const std::string half = write("half.wav", toneWav(500));  // 30 frames
  Handle effect = audio_->loadSound(half);
  Handle paused = audio_->loadSound(half);
  Handle loop = audio_->loadSound(shortPath_);
  Handle music = audio_->loadSound(half, 1, true);
  ASSERT_TRUE(audio_->play(effect, PlayType::Back));
  ASSERT_TRUE(audio_->play(loop, PlayType::Loop));
  ASSERT_TRUE(audio_->play(music, PlayType::Back));
  SDL_Delay(700);  // longer than the sounds: the wall clock does not end them
  for (int i = 0; i < 29; ++i) audio_->advanceFrame();
  EXPECT_TRUE(audio_->isPlaying(effect));
  EXPECT_TRUE(audio_->isPlaying(music));
  audio_->advanceFrame();
  EXPECT_FALSE(audio_->isPlaying(effect));
  EXPECT_FALSE(audio_->isPlaying(music));

  ASSERT_TRUE(audio_->play(paused, PlayType::Back));
  for (int i = 0; i < 10; ++i) audio_->advanceFrame();
  audio_->pauseAll();
  for (int i = 0; i < 100; ++i) audio_->advanceFrame();
  audio_->resumeAll();
  for (int i = 0; i < 19; ++i) audio_->advanceFrame();
  EXPECT_TRUE(audio_->isPlaying(paused));
  audio_->advanceFrame();
  EXPECT_FALSE(audio_->isPlaying(paused));
  EXPECT_TRUE(audio_->isPlaying(loop));

  // A finished sound's channel is taken again by the next one.
  ASSERT_TRUE(audio_->play(effect, PlayType::Back));
  EXPECT_TRUE(audio_->isPlaying(effect));
}
