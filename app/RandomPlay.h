// Random but plausible input for long automated runs: it looks at what the
// game shows each frame (the title, the field, the game menu, an event) and
// plays it as a restless player would. In the field it mostly walks, jumps,
// fights, uses skills, talks and tries doors, now and then opens the menu;
// in the menu it looks around its pages for a while and closes it again; in
// an event it reads on, picks choices and leaves shops; on the title it
// starts. The same seed gives the same input for the same frames seen.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <random>
#include <set>
#include <vector>

#include "app/InputScript.h"

namespace app {

class RandomPlay {
 public:
  enum class Scene { Title, Field, Menu, Event };

  explicit RandomPlay(std::uint64_t seed);

  // The input of the next frame, for what the game showed last.
  std::vector<ScriptEvent> next(Scene scene);

  // Keys and mouse buttons held down now (scan codes; mouse buttons as
  // -button), for tests.
  const std::set<int>& heldNow() const { return held; }

  // Frames spent in each scene and how often each was entered.
  long framesIn(Scene s) const { return frames[static_cast<int>(s)]; }
  long entriesOf(Scene s) const { return entries[static_cast<int>(s)]; }

 private:
  struct Timed {
    long at;  // frame of this scene's stay
    ScriptEvent event;
  };

  int below(int n);  // 0 .. n-1
  int between(int lo, int hi);  // lo .. hi
  bool chance(int percent);

  // Plans the next action of the scene, from the current frame of the stay.
  void plan(Scene scene);
  void planField();
  void planMenu();
  void planEvent();
  void planTitle();

  void tap(long at, int key, int length = 2);
  void hold(long from, long to, int key);
  void click(long at, int button, int x, int y);
  void add(long at, ScriptEvent e) { queue.push_back({at, e}); }
  // Nothing new is planned before this frame of the stay.
  void waitUntil(long at) { busyUntil = std::max(busyUntil, at); }
  void sortQueue();

  std::mt19937_64 rng;
  Scene scene = Scene::Title;
  bool started = false;
  long inScene = 0;
  long busyUntil = 0;
  long frames[4] = {0, 0, 0, 0};
  long entries[4] = {0, 0, 0, 0};
  std::deque<Timed> queue;
  std::set<int> held;
  // In the menu: how long this visit looks around before it closes the menu.
  long menuBudget = 0;
  // The way the walks in the field keep to.
  bool headingRight = true;
};

}  // namespace app
