#include "platform/sdl/SdlMixer.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "support/BuildPaths.h"
#include "support/WavBytes.h"
#include "tools/assetgen/OggWriter.h"

using namespace platform::sdl;

namespace {

// A sound of `frames` frames whose every left sample is `left` and right
// sample `right`.
std::shared_ptr<const Pcm> flat(int frames, std::int16_t left, std::int16_t right) {
  auto p = std::make_shared<Pcm>();
  for (int i = 0; i < frames; ++i) p->samples.insert(p->samples.end(), {left, right});
  return p;
}

// Frames 1, 2, 3... on both sides, to see where a sound is.
std::shared_ptr<const Pcm> ramp(int frames) {
  auto p = std::make_shared<Pcm>();
  for (int i = 1; i <= frames; ++i) p->samples.insert(p->samples.end(), {std::int16_t(i), std::int16_t(i)});
  return p;
}

std::vector<std::int16_t> mixed(Mixer& m, int frames) {
  std::vector<std::int16_t> out(std::size_t(frames) * 2, 99);
  m.mix(out.data(), frames);
  return out;
}

std::vector<std::int16_t> lefts(const std::vector<std::int16_t>& s) {
  std::vector<std::int16_t> l;
  for (std::size_t i = 0; i < s.size(); i += 2) l.push_back(s[i]);
  return l;
}

// A mono 16-bit WAV of `frames` samples at `rate`, sample i = i * 10.
std::vector<std::uint8_t> wav(int frames, int rate) {
  std::vector<std::int16_t> samples;
  for (int i = 0; i < frames; ++i) samples.push_back(static_cast<std::int16_t>(i * 10));
  return monoWav16(rate, samples);
}

// SDL's channel conversion passes through floats: a sample may come out one
// below.
void expectNear(const std::vector<std::int16_t>& got, const std::vector<std::int16_t>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1) << "at " << i;
}

// Music that holds nothing.
struct NoMusic final : Music {
  double duration() const override { return 0; }
  int read(std::int16_t*, int) override { return 0; }
  bool rewind() override { return true; }
};

SDL_RWops* rwOf(const std::vector<std::uint8_t>& bytes) {
  return SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
}

}  // namespace

// Each channel adds in at volume / 128 and level / 255 a side; the sum is
// clipped once.
TEST(SdlMixer, ChannelsAddAtTheirVolumeAndLevels) {
  struct Case {
    const char* name;
    int volume;
    std::uint8_t left, right;
    std::int16_t sampleL, sampleR;
    int copies;  // channels playing the same sound
    std::int16_t outL, outR;
  };
  const Case cases[] = {
      {"full", 128, 255, 255, 1000, -1000, 1, 1000, -1000},
      {"half volume", 64, 255, 255, 1000, -1000, 1, 500, -500},
      {"silent", 0, 255, 255, 1000, -1000, 1, 0, 0},
      {"right side off", 128, 255, 0, 1000, 1000, 1, 1000, 0},
      {"two channels add", 128, 255, 255, 1000, -3000, 2, 2000, -6000},
      {"clipped, not wrapped", 128, 255, 255, 30000, -30000, 2, 32767, -32768},
      {"four at full scale, clipped", 128, 255, 255, 32767, -32768, 4, 32767, -32768},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Mixer m;
    ASSERT_EQ(m.allocateChannels(4), 4);
    auto sound = flat(8, c.sampleL, c.sampleR);
    for (int i = 0; i < c.copies; ++i) {
      m.setVolume(i, c.volume);
      m.setPanning(i, c.left, c.right);
      ASSERT_TRUE(m.play(i, sound, false));
    }
    const auto out = mixed(m, 4);
    for (std::size_t i = 0; i < out.size(); i += 2) {
      EXPECT_EQ(out[i], c.outL);
      EXPECT_EQ(out[i + 1], c.outR);
    }
  }
}

TEST(SdlMixer, SoundsEndLoopPauseAndHalt) {
  Mixer m;
  m.allocateChannels(2);
  EXPECT_FALSE(m.play(2, ramp(3), false));  // no such channel
  EXPECT_FALSE(m.play(0, nullptr, false));

  ASSERT_TRUE(m.play(0, ramp(3), false));
  EXPECT_EQ(lefts(mixed(m, 5)), (std::vector<std::int16_t>{1, 2, 3, 0, 0}));
  EXPECT_FALSE(m.playing(0));

  ASSERT_TRUE(m.play(0, ramp(3), true));
  EXPECT_EQ(lefts(mixed(m, 7)), (std::vector<std::int16_t>{1, 2, 3, 1, 2, 3, 1}));
  EXPECT_TRUE(m.playing(0));
  // Paused it adds nothing and keeps its place.
  m.pause(0);
  EXPECT_TRUE(m.paused(0));
  EXPECT_TRUE(m.playing(0));
  EXPECT_EQ(lefts(mixed(m, 2)), (std::vector<std::int16_t>{0, 0}));
  m.resume(0);
  EXPECT_EQ(lefts(mixed(m, 2)), (std::vector<std::int16_t>{2, 3}));
  // A sound played anew starts at its top, unpaused; halted it is silent.
  m.pause(0);
  ASSERT_TRUE(m.play(0, ramp(3), false));
  EXPECT_FALSE(m.paused(0));
  EXPECT_EQ(lefts(mixed(m, 1)), (std::vector<std::int16_t>{1}));
  m.halt(-1);
  EXPECT_FALSE(m.playing(0));
  EXPECT_EQ(lefts(mixed(m, 1)), (std::vector<std::int16_t>{0}));
  // An empty sound ends at once, even looping.
  ASSERT_TRUE(m.play(1, std::make_shared<Pcm>(), true));
  mixed(m, 1);
  EXPECT_FALSE(m.playing(1));
  // Volumes and levels belong to the channel.
  m.setVolume(1, 999);
  EXPECT_EQ(m.volume(1), kMixerMaxVolume);
  m.setVolume(1, -3);
  EXPECT_EQ(m.volume(1), 0);
  EXPECT_EQ(m.volume(5), -1);
}

TEST(SdlMixer, MusicMixesUnderItsOwnVolumeAndLoops) {
  const auto bytes = wav(3, kMixerRate);  // samples 0, 10, 20
  Mixer m;
  m.allocateChannels(1);
  auto music = openMusic(rwOf(bytes));
  ASSERT_NE(music, nullptr) << SDL_GetError();
  EXPECT_DOUBLE_EQ(music->duration(), 3.0 / kMixerRate);
  m.setMusicVolume(64);
  ASSERT_TRUE(m.playMusic(music, true));
  ASSERT_TRUE(m.play(0, flat(10, 1000, 1000), false));
  expectNear(lefts(mixed(m, 5)), {1000, 1005, 1010, 1000, 1005});
  m.pauseMusic();
  EXPECT_TRUE(m.pausedMusic());
  EXPECT_TRUE(m.playingMusic());
  EXPECT_EQ(lefts(mixed(m, 1)), (std::vector<std::int16_t>{1000}));
  m.resumeMusic();
  // Played again from the top, once: it ends with its last frame.
  m.setMusicVolume(128);
  ASSERT_TRUE(m.playMusic(music, false));
  expectNear(lefts(mixed(m, 4)), {1000, 1010, 1020, 1000});
  EXPECT_FALSE(m.playingMusic());

  // Music with nothing in it does not hang the mix, looping or not.
  ASSERT_TRUE(m.playMusic(std::make_shared<NoMusic>(), true));
  mixed(m, 4);
  EXPECT_FALSE(m.playingMusic());
}

// Sounds of any rate come out as stereo at the mixer's rate, their whole
// length kept; anything but Ogg Vorbis or WAV fails.
TEST(SdlMixer, SoundsDecodeToStereoAtTheMixersRate) {
  const auto half = decodeSound(rwOf(wav(1000, kMixerRate / 2)));
  ASSERT_NE(half, nullptr) << SDL_GetError();
  EXPECT_EQ(half->frames(), 2000u);
  const auto same = decodeSound(rwOf(wav(5, kMixerRate)));
  ASSERT_NE(same, nullptr);
  expectNear(same->samples, {0, 0, 10, 10, 20, 20, 30, 30, 40, 40});

  const auto dir = std::filesystem::path(::testing::TempDir()) / ("mixer_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string ogg = (dir / "tone.ogg").string();
  std::vector<float> tone(22050);
  for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = 0.5f * std::sin(float(i) * 0.125f);
  ASSERT_EQ(assetgen::writeOgg(ogg, tone, 22050, 0.4f, 7), "");
  const auto decoded = decodeSound(SDL_RWFromFile(ogg.c_str(), "rb"));
  ASSERT_NE(decoded, nullptr) << SDL_GetError();
  EXPECT_EQ(decoded->frames(), 44100u);
  int peak = 0;
  for (std::int16_t s : decoded->samples) peak = std::max(peak, std::abs(int(s)));
  EXPECT_NEAR(peak, 16384, 2000);
  auto music = openMusic(SDL_RWFromFile(ogg.c_str(), "rb"));
  ASSERT_NE(music, nullptr) << SDL_GetError();
  EXPECT_NEAR(music->duration(), 1.0, 1e-6);
  // Streamed, the piece reads as many frames as it holds, and again after a
  // rewind.
  std::vector<std::int16_t> block(4096 * 2);
  for (int pass = 0; pass < 2; ++pass) {
    std::uint64_t frames = 0;
    for (int n; (n = music->read(block.data(), 4096)) > 0;) frames += std::uint64_t(n);
    EXPECT_NEAR(double(frames), 44100.0, 64.0) << pass;
    ASSERT_TRUE(music->rewind());
  }
  std::filesystem::remove_all(dir);

  const std::string junk = "OggS but not really a stream";
  const std::string riffJunk = "RIFF\x04\0\0\0WAVE";
  for (const std::string& bytes : {std::string(), std::string("ID3\x03 an mp3"), junk, riffJunk}) {
    SCOPED_TRACE(bytes);
    SDL_ClearError();
    EXPECT_EQ(decodeSound(SDL_RWFromConstMem(bytes.data(), int(bytes.size()))), nullptr);
    EXPECT_EQ(openMusic(SDL_RWFromConstMem(bytes.data(), int(bytes.size()))), nullptr);
    EXPECT_STRNE(SDL_GetError(), "");
  }
}

// A damaged Ogg Vorbis file (found by fuzzing) whose pages disagree with
// the positions vorbisfile noted when it opened: its seek back to the start
// left libogg copying a negative length, and the mixer rewinds every piece
// before it first plays. It plays as far as it decodes, again after a
// rewind, and as an effect.
TEST(SdlMixer, ADamagedOggPlaysAndRewindsWithoutHarm) {
  const std::string path = LAKESONG_FIXTURES + "/sound/damaged-pages.ogg";
  auto music = openMusic(SDL_RWFromFile(path.c_str(), "rb"));
  ASSERT_NE(music, nullptr) << SDL_GetError();
  std::vector<std::int16_t> block(4096 * 2);
  for (int pass = 0; pass < 3; ++pass) {
    SCOPED_TRACE(pass);
    ASSERT_TRUE(music->rewind());
    for (int i = 0; i < 64 && music->read(block.data(), 4096) > 0; ++i) {
    }
  }
  decodeSound(SDL_RWFromFile(path.c_str(), "rb"));
}

// A WAV whose data chunk claims far more than the file holds (1.5 GiB here,
// found by fuzzing: SDL reserved what the chunk claimed before reading it)
// plays what the file holds, as a WAV that merely ends early does.
namespace biggest {
SDL_malloc_func malloc_;
SDL_calloc_func calloc_;
SDL_realloc_func realloc_;
SDL_free_func free_;
std::size_t asked = 0;
void* malloc(std::size_t n) {
  asked = std::max(asked, n);
  return malloc_(n);
}
void* calloc(std::size_t count, std::size_t n) {
  asked = std::max(asked, count * n);
  return calloc_(count, n);
}
void* realloc(void* p, std::size_t n) {
  asked = std::max(asked, n);
  return realloc_(p, n);
}
}  // namespace biggest

TEST(SdlMixer, AWavClaimingMoreThanItHoldsPlaysWhatItHolds) {
  std::vector<std::uint8_t> bytes = monoWav16(kMixerRate, {0, 10, 20, 30, 40});
  for (std::size_t at : {std::size_t{4}, std::size_t{40}}) bytes[at + 3] = 0x60;  // RIFF and data lengths
  // The biggest block SDL is asked for while it reads the file.
  SDL_GetMemoryFunctions(&biggest::malloc_, &biggest::calloc_, &biggest::realloc_, &biggest::free_);
  SDL_SetMemoryFunctions(biggest::malloc, biggest::calloc, biggest::realloc, biggest::free_);
  biggest::asked = 0;
  const auto pcm = decodeSound(rwOf(bytes));
  SDL_SetMemoryFunctions(biggest::malloc_, biggest::calloc_, biggest::realloc_, biggest::free_);
  ASSERT_NE(pcm, nullptr) << SDL_GetError();
  expectNear(pcm->samples, {0, 0, 10, 10, 20, 20, 30, 30, 40, 40});
  EXPECT_LT(biggest::asked, std::size_t{1} << 20);
}

// A sound decoded whole is refused when it lasts longer than the longest
// (found by fuzzing: a WAV of one sample a second, a few bytes long, took
// gigabytes at the mixer's rate) before its samples are reserved; a sound
// just within it decodes, however low its rate.
TEST(SdlMixer, ASoundLongerThanTheLongestWholeIsRefused) {
  SDL_GetMemoryFunctions(&biggest::malloc_, &biggest::calloc_, &biggest::realloc_, &biggest::free_);
  SDL_SetMemoryFunctions(biggest::malloc, biggest::calloc, biggest::realloc, biggest::free_);
  biggest::asked = 0;
  SDL_ClearError();
  const auto tooLong = decodeSound(rwOf(monoWav16(1, std::vector<std::int16_t>(kLongestWholeSoundSeconds + 1, 7))));
  const std::size_t asked = biggest::asked;
  SDL_SetMemoryFunctions(biggest::malloc_, biggest::calloc_, biggest::realloc_, biggest::free_);
  EXPECT_EQ(tooLong, nullptr);
  EXPECT_STRNE(SDL_GetError(), "");
  EXPECT_LT(asked, std::size_t{1} << 20);

  const auto slow = decodeSound(rwOf(monoWav16(2, {0, 100, 200, 300})));
  ASSERT_NE(slow, nullptr) << SDL_GetError();
  EXPECT_EQ(slow->frames(), 2u * kMixerRate);
}
