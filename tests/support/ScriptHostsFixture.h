// The script hosts as the sandbox's tests build them around a probe
// script: an event's cause(), body and load(), an enemy's step and load(), a
// skill's step, a sword's main(), a picture's isOn() and a portal's
// canEnter(); each host's list of functions with the page of the scripting
// reference that gives their parameters, and plain arguments that name a
// live thing. tests/game/SandboxTest.cpp runs its cases and its odd values
// in them, tests/game/HostCostTest.cpp its loops of every host function.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/ScriptBudget.h"
#include "core/ScriptHost.h"
#include "core/ScriptModule.h"
#include "core/ScriptPolicy.h"
#include "data/records/CharaRecords.h"
#include "data/records/ItemRecords.h"
#include "data/records/Items.h"
#include "data/records/SkillButton.h"
#include "game/events/Event.h"
#include "game/events/EventScript.h"
#include "game/GameMain.h"
#include "game/world/actors/Enemy.h"
#include "game/world/ai/AIFunctions.h"
#include "game/world/ai/ScriptAI.h"
#include "game/world/items/WeaponScript.h"
#include "game/world/map/MapMediator.h"
#include "game/world/map/Portal.h"
#include "game/world/map/PortalScript.h"
#include "game/world/skills/Skill.h"
#include "game/world/skills/SkillScript.h"
#include "services/graphics/Image.h"
#include "services/graphics/ImageScript.h"
#include "platform/Log.h"
#include "support/BuildPaths.h"
#include "support/MapObjectsFixture.h"
#include "support/Records.h"

// The hosts, as bits (a sandbox case names those it runs in).
enum HostBit : unsigned {
  kCause = 1u << 0,
  kBody = 1u << 1,
  kAI = 1u << 2,
  kSkill = 1u << 3,
  kWeapon = 1u << 4,
  kImage = 1u << 5,
  kPortal = 1u << 6,
  kEveryHost = (1u << 7) - 1,
  // The hosts that give scripts the flag functions.
  kFlagHosts = kCause | kBody | kImage | kPortal,
  // Run once as a thing is made, with functions of their own: swept
  // (below), not in the rows.
  kEventLoad = 1u << 7,
  kAILoad = 1u << 8,
};

// The game thread's processor time so far, in seconds.
inline double threadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The most processor time one step of a script may take: a quarter of a
// second (scaled for the sanitizer build), the most a frame of the game
// should spend in one script, whatever it does; on a machine slower than
// ours, as many times what `budget` instructions of a plain loop take on it
// as a quarter of a second is on ours (measured once, the quickest of a few
// runs), so that the bound follows the machine. A step past it is host work
// its count does not see.
inline double mostSecondsPerStep() {
  // Fifty yardsticks: a plain loop of 2,000,000 instructions takes about
  // 5 ms here.
  constexpr double kYardsticksPerStep = 50;
  static const double yardstick = [] {
    platform::LogCapture quiet;
    constexpr long kYardstick = 2'000'000;
    double plain = 1e9;
    for (int i = 0; i < 5; ++i) {
      LuaState lua("yardstick.lua");
      if (luaL_loadstring(lua, "while true do end") != 0) break;
      const double start = threadCpuSeconds();
      {
        ScriptCallBudget limit(kYardstick);
        callScript(lua, 0, 0, {"yardstick.luaの中身が不正です"});
      }
      plain = std::min(plain, threadCpuSeconds() - start);
    }
    return plain;
  }();
  return std::max(0.25 * kScriptTimeScale, kYardsticksPerStep * yardstick);
}

class ScriptHostsTest : public MapTest {
 protected:
  // A host: what it names its script in lines, its callback's head and the
  // answer the callback gives after its body, and how to build it around a
  // script and call the callback once more.
  struct Host {
    const char* name;
    unsigned bit;
    std::string scriptName;
    std::string head;
    std::string tail;
    // Writes the script (already composed) and builds the host; may call
    // the callback. Answers the call.
    std::function<std::function<void()>(ScriptHostsTest&, const std::string&)> make;
    // Whether a failure of the callback is written (an event's body ends
    // without a line).
    bool reports = true;
  };

  static std::vector<Host> hosts() {
    return {
        {"an event's cause()", kCause, "event/probe.lua", "function cause()", "return 0",
         [](ScriptHostsTest& t, const std::string& text) -> std::function<void()> {
           auto event = t.startEvent("function result() end\n" + text);
           return [event] { event->update(); };
         }},
        {"an event's body", kBody, "event/probe.lua", "function result()", "return 0",
         [](ScriptHostsTest& t, const std::string& text) -> std::function<void()> {
           auto event = t.startEvent("function cause() return 1 end\n" + text);
           return [event] {
             event->restart();
             event->update();
           };
         },
         false},
        {"an enemy's step", kAI, "ai/probe.lua", "function probeai(id)", "return 0, 0, 0, 0",
         [](ScriptHostsTest& t, const std::string& text) -> std::function<void()> {
           auto enemy = t.makeEnemy(text, "function probe() return 0 end");
           if (!enemy) return {};
           return [enemy] { enemy->getAI()->update(); };
         }},
        {"a skill's step", kSkill, "skill/probe.lua", "function probe(id, frame)", "return 0",
         [](ScriptHostsTest& t, const std::string& text) -> std::function<void()> {
           auto enemy = t.makeEnemy("function probeai(id) return 0, 0, 0, 0 end", text);
           if (!enemy || !enemy->getSkills().count(SKILL_X)) return {};
           std::shared_ptr<Skill> skill = enemy->getSkills().at(SKILL_X);
           return [enemy, skill] { skill->update(); };
         }},
        {"a sword's main()", kWeapon, "data/SwordScript/probe", "function main(id, damage)", "return damage",
         [](ScriptHostsTest& t, const std::string& text) -> std::function<void()> {
           t.writeScript("data/SwordScript/probe", text);
           SwordData blade;
           blade.name = "probeblade";
           blade.scriptName = "probe";
           auto sword = std::make_shared<EquipItem>(blade);
           loadWeaponScript(*sword);
           if (!sword->swordScript) return {};
           return [sword] { runWeaponScripts({sword->swordScript->state()}, 1, 10); };
         }},
        {"a picture's isOn()", kImage, "event/image/probe.lua", "function isOn()", "return 1",
         [](ScriptHostsTest& t, const std::string& text) -> std::function<void()> {
           t.writeScript("event/image/probe.lua", text);
           BgImageData placement;
           placement.scriptName = "probe";
           auto picture = std::make_shared<Image>(placement, nullptr, nullptr);
           return [picture] { picture->isOn(); };
         }},
        {"a portal's canEnter()", kPortal, "event/portal/probe.lua", "function canEnter()", "return 1",
         [](ScriptHostsTest& t, const std::string& text) -> std::function<void()> {
           t.writeScript("event/portal/probe.lua", text);
           PortalData door = portalTo("here", 0, 400, 250);
           door.scriptName = "probe";
           auto portal = std::make_shared<Portal>(door);
           // Asked when it is made, then every 30 steps.
           return [portal] {
             for (int i = 0; i < 30; ++i) portal->update();
           };
         }},
        {"an event's load()", kEventLoad, "event/probe.lua", "function load()", "",
         [](ScriptHostsTest& t, const std::string& text) -> std::function<void()> {
           auto event = t.startEvent("function cause() return 1 end\nfunction result() end\n" + text);
           // Run when the event first starts.
           return [event] { event->update(); };
         }},
        {"an enemy's load()", kAILoad, "ai/probe.lua", "function load()", "",
         [](ScriptHostsTest& t, const std::string& text) -> std::function<void()> {
           // Run as the enemy is made.
           auto enemy = t.makeEnemy(text + "function probeai(id) return 0, 0, 0, 0 end\n",
                                    "function probe() return 0 end");
           if (!enemy) return {};
           return [enemy] { enemy->getAI()->update(); };
         }},
    };
  }

  std::shared_ptr<Event> startEvent(const std::string& text) {
    std::shared_ptr<Event> event = startScriptEvent("probe", text);
    probeEvent = event;
    return event;
  }
  std::weak_ptr<Event> probeEvent;

  // What the sweep's plain arguments name: the fonts of the texts and
  // balloons, the picture "spark", the sound "hit" and the enemy "summoned".
  void sweepFixture() {
    // Aligned on the left and wrapped as the demo's: a text placed by
    // its centre reaches past its position.
    for (const char* key : {"F", "SYS_BAL", "TALK_BAL", "SELECT_BAL", "DREAM", "LOG"}) {
      FontData& font = addFont(key, 21, 28, 20);
      font.alignment = 0;
      font.maxCols = 24;
      font.maxRows = 4;
    }
    addPicture("image/Ef/", "spark", 3);
    addSE("hit", "hit.wav");
    writeScript("ai/plain.lua", "function plainai(id) return 0, 0, 0, 0 end");
    writeScript("skill/plain.lua", "function plain(id, frame) return 0 end");
    addScriptedEnemy("summoned", "ai/plain.lua", "plainai", "plainskill", "plain");
  }

  // The probe's event waits for nothing it queued.
  void releaseProbeEvent() {
    if (std::shared_ptr<Event> event = probeEvent.lock()) event->blocking.clear();
  }

  // One frame of the game: the live map, the game's own steps, the drawing.
  static void playFrame() {
    if (std::shared_ptr<MapMediator> hub = gameMain.getMapMediator()) hub->update();
    gameMain.updateOnce();
    gameMain.drawFrame();
  }

  std::shared_ptr<Enemy> makeEnemy(const std::string& aiScript, const std::string& skillScript) {
    return makeScriptedEnemy("prober", "probe", aiScript, skillScript);
  }

};

// Each host's list, the page of the scripting reference that gives its
// functions' parameters, and what its script makes first for the functions
// that act on a thing by number (effects, attacks, grounds, summons).
struct SweptHost {
  unsigned bit;
  ScriptModuleList modules;
  const char* page;
  std::string makes;
};

inline const char* const kSummons = "pcall(summonEnemy, id, 'summoned', 600, 300, 0, 0, 0, 0, 0)\n";

inline std::vector<SweptHost> sweptHosts() {
  static const ScriptModule* const weapon[] = {&weaponFunctions};
  return {
      {kBody, eventScriptModules, "event.md",
       "pcall(effect, 'spark', 1, 600, 1, 1, 0, 1, 100, 0, 0)\n"
       "pcall(addGround, 1, 0, 500, 2000, 500, 0, 0, 0, 0, 0, '')\n"
       "pcall(summonEnemy, 1, 'summoned', 600, 300, 0)\n"},
      {kEventLoad, eventLoadModules, "event-load.md", ""},
      {kAI, aiScriptModules(), "ai.md", kSummons},
      {kAILoad, aiPreloadModules(), "ai.md", ""},
      {kSkill, skillScriptModules, "skill.md",
       "pcall(addAttack, id, 1, 0, 0, 1, 10, 50, 50, 10, 0, 1, 0, 1, 1, '', 0, 0, 0)\n"
       "pcall(startEffect, id, 'spark', 1, 600, 0, 1, 0, 100, 1, 1, 0, 0, 0, 0, 0)\n"
       "pcall(playSound2, id, 1, 'hit', 0)\n"
       "pcall(enableScriptDrawMode, id)\n"
       "pcall(ownFriend, id, 'mura')\n"
       "pcall(addGround, id, 1, 0, 500, 2000, 500, 0, 0, 0, 0, 0, '')\n" + std::string(kSummons)},
      {kWeapon, weapon, "weapon.md", ""},
      {kImage, imageScriptModules, "picture.md", ""},
      {kPortal, portalScriptModules, "portal.md", ""},
  };
}

// The parameters of each function a page heads (### `name(a, b)`, ...);
// "..." stands for six more.
inline std::map<std::string, std::vector<std::string>> documentedParameters(const std::string& page) {
  std::ifstream in(LAKESONG_SOURCE_DIR + "/docs/scripting/" + page);
  std::map<std::string, std::vector<std::string>> out;
  const std::regex span("`([A-Za-z_0-9]+)\\(([^)]*)\\)`");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("### `", 0) != 0) continue;
    for (auto m = std::sregex_iterator(line.begin(), line.end(), span); m != std::sregex_iterator(); ++m) {
      std::vector<std::string>& params = out[(*m)[1]];
      std::stringstream list((*m)[2]);
      for (std::string p; std::getline(list, p, ',');) {
        p.erase(0, p.find_first_not_of(' '));
        if (p.empty()) continue;
        if (p == "...")
          params.insert(params.end(), 6, "");
        else
          params.push_back(p);
      }
    }
  }
  return out;
}

// A plain value for a parameter, as Lua source: one that names a live
// thing where the parameter names one.
inline std::string plainArgument(const std::string& function, const std::string& param) {
  static const std::map<std::string, std::string> byParam = {
      {"id", "id"},
      {"name", "'mura'"},
      {"speaker", "'mura'"},
      {"charaName", "'mura'"},
      {"text", "'a text of some length, a line or two'"},
      {"font", "'F'"},
      {"directory", "'image/Ef/'"},
      {"mapName", "'here'"},
      {"choices", "{1, 'a', 2, 'b'}"},
      {"goods", "{}"},
      {"frames", "2"},
  };
  static const std::map<std::string, std::string> namedThings = {
      {"summonEnemy", "'summoned'"}, {"summonEnemyOnGround", "'summoned'"}, {"effect", "'spark'"},
      {"effectStart", "'spark'"},  {"startEffect", "'spark'"},          {"drawImage", "'spark'"},
      {"drawImage2", "'spark'"},   {"changeImage", "'spark'"},
  };
  if (param == "name" && namedThings.count(function)) return namedThings.at(function);
  auto it = byParam.find(param);
  return it == byParam.end() ? "1" : it->second;
}

// Lua source: a function(id) making `function`'s call with `args`.
inline std::string sweptCall(const std::string& function, const std::vector<std::string>& args) {
  std::string call = "function(id) pcall(" + function;
  for (const std::string& a : args) call += ", " + a;
  return call + ") end,\n";
}

// The plain arguments of a function (eight where the page gives none).
inline std::vector<std::string> plainArguments(const std::map<std::string, std::vector<std::string>>& pages,
                                        const std::string& function) {
  auto found = pages.find(function);
  std::vector<std::string> plain;
  if (found == pages.end()) return std::vector<std::string>(8, "1");
  for (const std::string& p : found->second) plain.push_back(plainArgument(function, p));
  if (plain.empty()) plain.push_back("1");
  return plain;
}

// What ends the probe or its field (its owner erased, made a companion or
// shadowed by a new character of its name, the map or the play changed):
// not in the sweep that runs every function in one field.
inline bool endsTheProbe(const std::string& function) {
  static const std::set<std::string> enders = {"eraseChara", "friendize", "deleteFriend", "generateChara",
                                               "changeGameState", "moveMap", "playData", "selfCrash",
                                               "selfCrash2"};
  return enders.count(function) != 0;
}

