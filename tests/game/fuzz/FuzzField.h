// The live field the script fuzzers play their scripts in: the heroine, a
// map character's event, a scripted portal and its event, a scripted
// picture, an enemy with its AI and skill, and a scripted sword. Each host
// gets its own script; the field is built on them and played for a few
// steps, the portal entered once and the enemy struck once by the sword.
#pragma once

#include <functional>
#include <string>

#include "support/MapObjectsFixture.h"

// One script a host; every one has a default that does nothing.
struct FuzzScriptSet {
  // "event/fuzz.lua", the map character's event.
  std::string event = "function cause() return 1 end\nfunction load() end\nfunction result() end\n";
  // "event/portal/fuzz.lua": the portal's canEnter and whenEnter, and its event.
  std::string portal = "function cause() return 0 end\nfunction load() end\nfunction result() end\n"
                       "function canEnter() return OPEN end\nfunction whenEnter() end\n";
  // "event/image/fuzz.lua": isOn.
  std::string image = "function isOn() return 1 end\n";
  // "skill/fuzz.lua": the enemy's skill, its step function `fuzz`.
  std::string skill = "function fuzz(id, frame) return 0 end\n";
  // "ai/fuzz.lua": load and the enemy's step `fuzzai`.
  std::string ai = "function load() end\nfunction fuzzai(id) return 0, 0, 0, 0 end\n";
  // "data/SwordScript/fuzz": the sword's main.
  std::string weapon = "function main(id, damage) return damage end\n";
};

class FuzzField : public MapTest {
 public:
  void TestBody() override {}
  void open() { SetUp(); }
  void close() { TearDown(); }

  // Each part of the play, by name, with the processor time it took on the
  // game's thread (milliseconds).
  using StepTimer = std::function<void(const char* part, double ms)>;
  // Writes the scripts, builds the field and plays it; `written` is called
  // once the game root holds every file, before anything runs.
  void play(const FuzzScriptSet& scripts, const StepTimer& timed = {}, const std::function<void()>& written = {});
  // The scratch game root (the working folder while the field is open).
  const std::string& gameRoot() const { return root; }
};
