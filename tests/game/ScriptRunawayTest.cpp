// Every script callback that cannot return is stopped by the budget once and
// then switched off with one line: that enemy's AI, that event's cause or
// body, that portal, that picture, that skill, that sword. Later calls run
// nothing, cost nothing and write nothing, so play goes on at full speed.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/world/actors/CharaObject.h"
#include "game/world/actors/Enemy.h"
#include "game/world/actors/EnemyFactory.h"
#include "game/world/actors/Player.h"
#include "game/world/ai/ScriptAI.h"
#include "data/SaveDataManager.h"
#include "data/records/CharaRecords.h"
#include "data/records/ItemRecords.h"
#include "data/records/Items.h"
#include "data/records/SkillButton.h"
#include "game/events/Event.h"
#include "game/GameMain.h"
#include "services/graphics/Image.h"
#include "game/world/items/WeaponScript.h"
#include "game/world/map/MapMediator.h"
#include "game/world/map/Portal.h"
#include "game/world/skills/Skill.h"
#include "support/CharaInside.h"
#include "support/MapObjectsFixture.h"

namespace {

// A script's body that counts its calls and never returns.
const std::string kRunaway = "calls = (calls or 0) + 1 while true do end";
// The same where the script has the flag functions: the count as a flag too.
const std::string kRunawayFlagged = "calls = (calls or 0) + 1 setFlag('calls', calls) while true do end";

int global(lua_State* L, const char* name) {
  if (!L) return -1;
  lua_getglobal(L, name);
  const int value = lua_isnumber(L, -1) ? static_cast<int>(lua_tonumber(L, -1)) : 0;
  lua_pop(L, 1);
  return value;
}

std::string switchedOffLine(const std::string& name) {
  return name + "は命令数の上限を超えても終わらないので、以後は呼びません";
}

class ScriptRunawayTest : public MapTest {
 protected:
  int switchOffLines(const std::string& name) const {
    int n = 0;
    for (const std::string& line : log.lines()) n += line == switchedOffLine(name);
    return n;
  }

  // The event of a map character that runs the script "event/loop.lua".
  std::shared_ptr<Event> startLoopEvent(const std::string& text) { return startScriptEvent("loop", text); }

  // An enemy "looper" with the AI and skill scripts as given.
  std::shared_ptr<Enemy> makeEnemy(const std::string& aiScript, const std::string& skillScript) {
    return makeScriptedEnemy("looper", "loop", aiScript, skillScript);
  }
};

}  // namespace

TEST_F(ScriptRunawayTest, EachCallbackIsStoppedOnceAndSwitchedOff) {
  struct Case {
    const char* what;
    // The script's name in its line.
    std::string name;
    // Makes what holds the callback, calls it once (or the making does), and
    // answers a function that calls it once more and one that counts the
    // calls that ran.
    std::function<void(std::function<void()>&, std::function<int()>&)> make;
  };
  const Case cases[] = {
      {"an enemy's step (run by its factory's warm-up steps)", "ai/loop.lua",
       [&](std::function<void()>& again, std::function<int()>& calls) {
         auto enemy = makeEnemy("function loopai(id) " + kRunaway + " end", "function loop() return 0 end");
         ASSERT_TRUE(enemy);
         again = [enemy] { enemy->getAI()->update(); };
         calls = [enemy] { return global(std::static_pointer_cast<ScriptAI>(enemy->getAI())->getLuaState(), "calls"); };
       }},
      {"an enemy's load()", "ai/loop.lua",
       [&](std::function<void()>& again, std::function<int()>& calls) {
         auto enemy = makeEnemy("function load() " + kRunaway + " end function loopai(id) steps = (steps or 0) + 1 end",
                                "function loop() return 0 end");
         ASSERT_TRUE(enemy);
         again = [enemy] { enemy->getAI()->update(); };
         calls = [enemy] {
           lua_State* L = std::static_pointer_cast<ScriptAI>(enemy->getAI())->getLuaState();
           return global(L, "calls") + global(L, "steps");
         };
       }},
      {"a skill's step", "skill/loop.lua",
       [&](std::function<void()>& again, std::function<int()>& calls) {
         auto enemy = makeEnemy("function loopai(id) return 0, 0, 0, 0 end", "function loop(id, frame) " + kRunaway + " end");
         ASSERT_TRUE(enemy && enemy->getSkills().count(SKILL_X));
         std::shared_ptr<Skill> skill = enemy->getSkills().at(SKILL_X);
         skill->update();
         again = [enemy, skill] { skill->update(); };
         calls = [skill] { return global(skill->getLuaState(), "calls"); };
       }},
      {"an event's cause()", "event/loop.lua",
       [&](std::function<void()>& again, std::function<int()>& calls) {
         std::shared_ptr<Event> event =
             startLoopEvent("function cause() " + kRunawayFlagged + " end function result() end");
         ASSERT_TRUE(event);
         event->update();
         again = [event] { event->update(); };
         calls = [] { return SaveDataManager::getFlag("calls"); };
       }},
      {"an event's body", "event/loop.lua",
       [&](std::function<void()>& again, std::function<int()>& calls) {
         std::shared_ptr<Event> event =
             startLoopEvent("function cause() return 1 end function result() " + kRunawayFlagged + " end");
         ASSERT_TRUE(event);
         event->update();
         // Re-armed, its body would run from the start again: switched off,
         // it does not.
         again = [event] {
           event->restart();
           event->update();
         };
         calls = [] { return SaveDataManager::getFlag("calls"); };
       }},
      {"a portal's canEnter() (asked when it is made, then every 30 steps)", "event/portal/loop.lua",
       [&](std::function<void()>& again, std::function<int()>& calls) {
         writeScript("event/portal/loop.lua", "function canEnter() " + kRunawayFlagged + " end");
         PortalData door = portalTo("here", 0, 400, 250);
         door.scriptName = "loop";
         auto portal = std::make_shared<Portal>(door);
         again = [portal] {
           for (int i = 0; i < 30; ++i) portal->update();
           portal->whenEnter();
         };
         calls = [] { return SaveDataManager::getFlag("calls"); };
       }},
      {"a picture's isOn()", "event/image/loop.lua",
       [&](std::function<void()>& again, std::function<int()>& calls) {
         writeScript("event/image/loop.lua", "function isOn() " + kRunawayFlagged + " end");
         BgImageData placement;
         placement.scriptName = "loop";
         auto picture = std::make_shared<Image>(placement, nullptr, nullptr);
         EXPECT_FALSE(picture->isOn());
         again = [picture] { EXPECT_FALSE(picture->isOn()); };
         calls = [] { return SaveDataManager::getFlag("calls"); };
       }},
      {"a sword's script", "data/SwordScript/loop",
       [&](std::function<void()>& again, std::function<int()>& calls) {
         writeScript("data/SwordScript/loop", "function main(id, damage) " + kRunaway + " end");
         SwordData blade;
         blade.name = "loopblade";
         blade.scriptName = "loop";
         auto sword = std::make_shared<EquipItem>(blade);
         loadWeaponScript(*sword);
         ASSERT_TRUE(sword->swordScript);
         EXPECT_EQ(runWeaponScripts({sword->swordScript->state()}, 1, 10), 0);
         again = [sword] { EXPECT_EQ(runWeaponScripts({sword->swordScript->state()}, 1, 10), 0); };
         calls = [sword] { return global(sword->swordScript->state().get(), "calls"); };
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    startHub("here", 500, 300);
    addFullMap("here");
    std::function<void()> again;
    std::function<int()> calls;
    c.make(again, calls);
    ASSERT_TRUE(again && calls);
    EXPECT_EQ(calls(), 1);
    EXPECT_EQ(switchOffLines(c.name), 1) << ::testing::PrintToString(log.lines());
    log.clear();
    again();
    again();
    EXPECT_EQ(calls(), 1);
    EXPECT_TRUE(log.lines().empty()) << ::testing::PrintToString(log.lines());
  }
}
