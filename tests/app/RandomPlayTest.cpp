#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "app/RandomPlay.h"
#include "platform/Keys.h"

namespace {

using app::RandomPlay;
using app::ScriptEvent;
using Scene = RandomPlay::Scene;
using namespace platform::keys;

// Events as comparable numbers: kind, a, b per event, frames separated.
std::vector<int> play(std::uint64_t seed, const std::vector<std::pair<Scene, int>>& scenes) {
  RandomPlay random(seed);
  std::vector<int> flat;
  for (const auto& [scene, frames] : scenes) {
    for (int i = 0; i < frames; ++i) {
      for (const ScriptEvent& e : random.next(scene)) flat.insert(flat.end(), {e.kind, e.a, e.b});
      flat.push_back(-1000);
    }
  }
  return flat;
}

bool pressed(const std::vector<ScriptEvent>& events, ScriptEvent::Kind kind, int a) {
  for (const ScriptEvent& e : events)
    if (e.kind == kind && e.a == a) return true;
  return false;
}

TEST(RandomPlay, TheSeedDecidesTheInput) {
  const std::vector<std::pair<Scene, int>> run = {
      {Scene::Title, 200}, {Scene::Field, 3000}, {Scene::Menu, 300}, {Scene::Event, 500}, {Scene::Field, 1000}};
  EXPECT_EQ(play(7, run), play(7, run));
  EXPECT_NE(play(7, run), play(8, run));
}

// A key held over a change of scene would stay down in the next one (a
// direction held into a dialogue, Shift into the menu): every key and
// button is let go on the first frame of the new scene.
TEST(RandomPlay, ASceneChangeLetsGoOfEverything) {
  int checked = 0;
  for (std::uint64_t seed = 1; seed <= 40; ++seed) {
    RandomPlay random(seed);
    for (int i = 0; i < 400 || random.heldNow().empty(); ++i) random.next(Scene::Field);
    const std::set<int> before = random.heldNow();
    const std::vector<ScriptEvent> out = random.next(Scene::Event);
    for (int code : before) {
      if (code < 0)
        EXPECT_TRUE(pressed(out, ScriptEvent::Release, -code)) << "seed " << seed << " button " << -code;
      else
        EXPECT_TRUE(pressed(out, ScriptEvent::KeyUp, code)) << "seed " << seed << " key " << code;
    }
    EXPECT_TRUE(random.heldNow().empty()) << "seed " << seed;
    ++checked;
  }
  EXPECT_EQ(checked, 40);
}

// Plausible play: in the field it walks both ways, jumps, strikes, talks
// and tries doors, opens the menu now and then, and no key stays down for
// long; in the menu and in events it gets out again.
TEST(RandomPlay, PlaysTheFieldAndLeavesMenusAndEvents) {
  RandomPlay random(42);
  std::map<int, int> downs;
  std::map<int, long> downSince;
  long longestHold = 0;
  int menuOpenings = 0;
  for (long frame = 0; frame < 20000; ++frame) {
    for (const ScriptEvent& e : random.next(Scene::Field)) {
      if (e.kind == ScriptEvent::KeyDown) {
        ++downs[e.a];
        downSince[e.a] = frame;
        if (e.a == kSpace) ++menuOpenings;
      }
      if (e.kind == ScriptEvent::KeyUp) longestHold = std::max(longestHold, frame - downSince[e.a]);
      if (e.kind == ScriptEvent::Press && e.a == SDL_BUTTON_RIGHT) ++menuOpenings;
    }
  }
  for (int k : {kLeft, kRight, kC, kX, kZ, kD, kUp, kDown, kLeftShift}) EXPECT_GE(downs[k], 3) << "key " << k;
  EXPECT_GT(menuOpenings, 3);
  EXPECT_LT(menuOpenings, 100);
  EXPECT_LE(longestHold, 600);

  // A long stay in the menu ends in Escape, a right click or X, again and
  // again until the field is back.
  for (std::uint64_t seed = 1; seed <= 20; ++seed) {
    RandomPlay menu(seed);
    int leaving = 0;
    for (long frame = 0; frame < 800; ++frame) {
      const std::vector<ScriptEvent> out = menu.next(Scene::Menu);
      if (frame >= 480 && (pressed(out, ScriptEvent::KeyDown, kEscape) || pressed(out, ScriptEvent::KeyDown, kX) ||
                           pressed(out, ScriptEvent::Press, SDL_BUTTON_RIGHT)))
        ++leaving;
    }
    EXPECT_GE(leaving, 5) << "seed " << seed;
  }

  // In an event it reads on with Z; a stay past half a minute backs out.
  RandomPlay event(3);
  int z = 0, away = 0;
  for (long frame = 0; frame < 3000; ++frame) {
    const std::vector<ScriptEvent> out = event.next(Scene::Event);
    if (frame < 1800 && pressed(out, ScriptEvent::KeyDown, kZ)) ++z;
    if (frame > 1850 && (pressed(out, ScriptEvent::KeyDown, kX) || pressed(out, ScriptEvent::KeyDown, kEscape) ||
                         pressed(out, ScriptEvent::Press, SDL_BUTTON_RIGHT)))
      ++away;
  }
  EXPECT_GT(z, 20);
  EXPECT_GT(away, 10);
  EXPECT_EQ(event.framesIn(Scene::Event), 3000);
  EXPECT_EQ(event.entriesOf(Scene::Event), 1);
}

// On the title it starts: a click, Z or Enter within a few seconds.
TEST(RandomPlay, StartsFromTheTitle) {
  for (std::uint64_t seed = 1; seed <= 20; ++seed) {
    RandomPlay random(seed);
    bool started = false;
    for (long frame = 0; frame < 200 && !started; ++frame) {
      const std::vector<ScriptEvent> out = random.next(Scene::Title);
      started = pressed(out, ScriptEvent::Press, SDL_BUTTON_LEFT) || pressed(out, ScriptEvent::KeyDown, kZ) ||
                pressed(out, ScriptEvent::KeyDown, kEnter);
    }
    EXPECT_TRUE(started) << "seed " << seed;
  }
}

}  // namespace
