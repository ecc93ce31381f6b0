#include <gtest/gtest.h>

#include <cmath>

#include "AssetReaders.h"
#include "RecipeFixture.h"
#include "tools/assetgen/Synth.h"

using namespace assetgen_test;

class SoundTest : public RecipeFixture {};

TEST_F(SoundTest, ToneHasItsDurationLevelAndPitch) {
  recipe("s.lua", R"(
    sound { path = "sound/a.ogg", duration = 0.5, quality = 0.5,
            voices = {{wave = "sine", freq = 440, volume = 0.6, attack = 0.01, release = 0.01}} }
  )");
  ASSERT_EQ(run(), "");
  Audio a;
  ASSERT_TRUE(readOgg(out("sound/a.ogg"), a));
  EXPECT_EQ(a.rate, 44100);
  EXPECT_EQ(a.channels, 1);
  EXPECT_EQ(a.total, 22050);
  EXPECT_EQ(a.samples.size(), 22050u);
  EXPECT_NEAR(peak(a, 0.1, 0.4), 0.6, 0.08);
  int crossings = 0;
  for (size_t i = 4410; i < 17640; ++i) crossings += (a.samples[i - 1] < 0) != (a.samples[i] < 0);
  EXPECT_NEAR(crossings / 0.3, 880, 20);  // two zero crossings per cycle
}

TEST_F(SoundTest, SilenceDecodesAsSilence) {
  recipe("s.lua", R"(sound { path = "sound/nobgm.ogg", duration = 1.0 })");
  ASSERT_EQ(run(), "");
  Audio a;
  ASSERT_TRUE(readOgg(out("sound/nobgm.ogg"), a));
  EXPECT_EQ(a.total, 44100);
  EXPECT_LT(peak(a, 0, 1), 1e-4);
}

TEST_F(SoundTest, MelodyPlacesNotesAndRestsOnTheBeat) {
  // Tempo 120: a beat is 0.5 s. A note, a rest, then a chord of two notes.
  recipe("m.lua", R"(
    sound { path = "m.ogg", duration = 2.0, melodies = {
      {tempo = 120, notes = "A4:1 r:1 C5+E5:2", legato = 0.8, wave = "triangle", volume = 0.4, release = 0.05} } }
  )");
  ASSERT_EQ(run(), "");
  Audio a;
  ASSERT_TRUE(readOgg(out("m.ogg"), a));
  EXPECT_EQ(a.total, 88200);
  EXPECT_GT(peak(a, 0.05, 0.3), 0.3);
  EXPECT_LT(peak(a, 0.45, 0.95), 0.01);  // the note ended at 0.4 s; the rest is quiet
  EXPECT_GT(peak(a, 1.1, 1.5), 0.5);     // two notes together are louder than one
}

TEST_F(SoundTest, LoopingSoundWrapsItsTailToTheStart) {
  recipe("l.lua", R"(
    sound { path = "loop.ogg", duration = 1.0, loop = true,
            voices = {{wave = "sine", freq = 300, start = 0.8, length = 0.4, volume = 0.5}} }
    sound { path = "cut.ogg", duration = 1.0,
            voices = {{wave = "sine", freq = 300, start = 0.8, length = 0.4, volume = 0.5}} }
  )");
  ASSERT_EQ(run(), "");
  Audio loop, cut;
  ASSERT_TRUE(readOgg(out("loop.ogg"), loop));
  ASSERT_TRUE(readOgg(out("cut.ogg"), cut));
  EXPECT_GT(peak(loop, 0.02, 0.15), 0.3);
  EXPECT_LT(peak(cut, 0.02, 0.15), 0.01);
  EXPECT_GT(peak(cut, 0.85, 0.95), 0.3);
}

TEST(Synth, NoteNames) {
  struct Case {
    const char* name;
    float hz;  // 0 = not a note
  } cases[] = {{"A4", 440.0f},   {"a4", 440.0f}, {"C4", 261.63f}, {"C#4", 277.18f},
               {"Db4", 277.18f}, {"A0", 27.5f},  {"B3", 246.94f}, {"H4", 0},
               {"A", 0},         {"C#", 0},      {"A4x", 0},      {"r", 0}};
  for (const Case& c : cases) {
    float hz = 0;
    bool ok = assetgen::noteFrequency(c.name, hz);
    EXPECT_EQ(ok, c.hz > 0) << c.name;
    if (ok) {
      EXPECT_NEAR(hz, c.hz, 0.05) << c.name;
    }
  }
}

TEST(Synth, SweepEndsAtItsTargetPitch) {
  assetgen::SoundSpec soundSpec;
  soundSpec.duration = 1;
  assetgen::Voice v;
  v.freq = 200, v.to = 800, v.length = 1, v.attack = 0, v.release = 0, v.volume = 1;
  soundSpec.voices.push_back(v);
  std::vector<float> s = assetgen::render(soundSpec);
  ASSERT_EQ(s.size(), 44100u);
  auto crossingsPerSecond = [&](size_t from, size_t count) {
    int n = 0;
    for (size_t i = from + 1; i < from + count; ++i) n += (s[i - 1] < 0) != (s[i] < 0);
    return n * 44100.0 / count / 2;
  };
  EXPECT_NEAR(crossingsPerSecond(0, 2205), 200 * std::pow(4.0, 0.025), 25);
  EXPECT_NEAR(crossingsPerSecond(41895, 2205), 800 * std::pow(4.0, -0.025), 40);
}
