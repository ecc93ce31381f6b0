// The event functions that change the field at once: grounds, named
// characters, companions, summoned enemies, the camera, the map change and
// the message board.
#include <lua.hpp>

#include "game/world/actors/Enemy.h"
#include "game/world/actors/Player.h"
#include "data/SolidDataFacade.h"
#include "data/SolidDataTables.h"
#include "game/events/EventScript.h"
#include "game/GameMain.h"
#include "services/graphics/Camera.h"
#include "game/world/map/GroundLine.h"
#include "support/EventsFixture.h"
#include "support/ScriptCases.h"

namespace {


}  // namespace

// The cases run as the event made here.
class FieldFunctionsTest : public EventTest {
 protected:
  void SetUp() override {
    EventTest::SetUp();
    for (const char* name : {"SLIP_DEFAULT", "BOUND_DEFAULT", "SLIPANGLE_DEFAULT"}) setConstant(name, 0);
    script("host", kQuietScript);
    event = makeEvent("host");
  }
  void TearDown() override {
    event.reset();
    EventTest::TearDown();
  }
  void runCases(std::span<const ScriptCase> cases) {
    runScriptCases(eventScriptModules, cases, [this](lua_State* L) { ScriptOwner<Event>::set(L, event); });
  }
  // The chunk's results as the event's, for calls whose records make the
  // game talk (characters without pictures or AI).
  std::vector<std::string> eval(const std::string& chunk) {
    LuaState lua;
    registerModules(lua, eventScriptModules);
    ScriptOwner<Event>::set(lua, event);
    lua_settop(lua, 0);
    std::vector<std::string> out;
    if (luaL_dostring(lua, chunk.c_str()) != 0) return {"error"};
    for (int i = 1; i <= lua_gettop(lua); ++i) out.push_back(describeScriptValue(lua, i));
    return out;
  }
  // The event's ground of that id, or null.
  std::shared_ptr<Ground> ground(const Event& of, int id) {
    auto& grounds = gameMain.getMapMediator()->scriptGrounds;
    auto owner = grounds.find(of.groundOwner->getSerial());
    if (owner == grounds.end()) return nullptr;
    auto it = owner->second.find(id);
    return it == owner->second.end() ? nullptr : it->second;
  }
  std::vector<std::pair<Coordinates, Coordinates>> ends(int id) {
    std::vector<std::pair<Coordinates, Coordinates>> out;
    if (auto g = ground(*event, id))
      for (const auto& line : g->lines) out.emplace_back(line->begin, line->getEnd());
    return out;
  }
  std::string foot(int id) {
    auto g = ground(*event, id);
    return g && !g->lines.empty() ? g->lines.front()->getFootSE() : "?";
  }

  std::shared_ptr<Event> event;
};

TEST_F(FieldFunctionsTest, GroundsTakeTheirLinesPointsAndFootstepFromTheArgumentCount) {
  using Ends = std::vector<std::pair<Coordinates, Coordinates>>;
  const ScriptCase cases[] = {
      // An open chain reaches 5 past its ends.
      {"truncated ends, default footstep", "addGround(1, 10.9, -10.9, 20.5, -10.9, 0, 0, 0, 0, 0)",
       {}, {}, [&] {
         EXPECT_EQ(ends(1), (Ends{{Coordinates(5, -10), Coordinates(25, -10)}}));
         EXPECT_EQ(foot(1), "foot_default");
       }},
      {"eleven arguments: the footstep", "addGround(1, 0, 0, 5, 5, 0, 0, 0, 0, 1, 'foot_grass')",
       {}, {}, [&] { EXPECT_EQ(foot(1), "foot_grass"); }},
      {"twelve: the default again", "addGround(1, 0, 0, 5, 5, 0, 0, 0, 0, 1, 'foot_grass', 9)",
       {}, {}, [&] { EXPECT_EQ(foot(1), "foot_default"); }},
      {"a closed triangle", "addGround2(2, 0, 0, 0, 0, 0, 1, 3, 0, 0, 10, 0, 5, 5)",
       {}, {}, [&] {
         EXPECT_EQ(ends(2), (Ends{{Coordinates(0, 0), Coordinates(10, 0)},
                                  {Coordinates(10, 0), Coordinates(5, 5)},
                                  {Coordinates(5, 5), Coordinates(0, 0)}}));
       }},
      {"an open chain", "addGround2(2, 0, 0, 0, 0, 0, 0, 3, 0, 0, 10, 0, 5, 5, 'foot_wood')",
       {}, {}, [&] {
         EXPECT_EQ(ends(2).size(), 2u);
         EXPECT_EQ(foot(2), "foot_wood");
       }},
      {"no points: a ground without lines", "addGround2(3, 0, 0, 0, 0, 0, 1, 0)",
       {}, {}, [&] {
         ASSERT_TRUE(ground(*event, 3));
         EXPECT_TRUE(ends(3).empty());
       }},
      {"one closed point: a line to itself", "addGround2(3, 0, 0, 0, 0, 0, 1, 1, 7, 8)",
       {}, {}, [&] { EXPECT_EQ(ends(3), (Ends{{Coordinates(7, 8), Coordinates(7, 8)}})); }},
      {"a count beyond the points passed", "addGround2(4, 0, 0, 0, 0, 0, 1, 100000000, 1, 2, 3, 4)",
       {}, {}, [&] {
         EXPECT_EQ(ends(4), (Ends{{Coordinates(1, 2), Coordinates(3, 4)}, {Coordinates(3, 4), Coordinates(1, 2)}}));
       }},
      {"deleting one", "deleteGround(4)", {}, {}, [&] {
         EXPECT_FALSE(ground(*event, 4));
         EXPECT_TRUE(ground(*event, 3));
       }},
      {"deleting all", "deleteAllGround()", {}, {}, [&] {
         EXPECT_FALSE(ground(*event, 1));
         EXPECT_FALSE(ground(*event, 3));
       }},
  };
  runCases(cases);
}

TEST_F(FieldFunctionsTest, TwoEventsHaveTwoGroundsOfOneId) {
  script("other", kQuietScript);
  owner->startEvent(2, "other", owner, gameMain.getMapMediator().get());
  std::shared_ptr<Event> other = std::dynamic_pointer_cast<Event>(owner->childEvents[2]);
  const ScriptCase first[] = {{"", "addGround(1, 0, 0, 5, 0, 0, 0, 0, 0, 0)"}};
  runCases(first);
  const ScriptCase second[] = {{"", "addGround(1, 0, 0, 9, 0, 0, 0, 0, 0, 0)"}};
  runScriptCases(eventScriptModules, second, [&](lua_State* L) { ScriptOwner<Event>::set(L, other); });
  ASSERT_TRUE(ground(*event, 1) && ground(*other, 1));
  EXPECT_NE(ground(*event, 1), ground(*other, 1));
  EXPECT_EQ(ground(*event, 1)->lines.front()->getEnd(), Coordinates(10, 0));
  EXPECT_EQ(ground(*other, 1)->lines.front()->getEnd(), Coordinates(14, 0));
}

TEST_F(FieldFunctionsTest, NamedCharactersArePlacedTurnedAndReported) {
  auto villager = addTalker("村人", 100, 0);
  auto player = gameMain.getMapMediator()->getPlayer();
  ASSERT_TRUE(player);
  player->motion().placeAt(Coordinates(100, 0));
  const ScriptCase cases[] = {
      {"moving", "moveChara('村人', 40.7, 300, 0) return getPos('村人')", {"40", "300"}},
      {"moving nobody",
       "moveChara('誰か', 1, 2, 0)",
       {},
       {"this->moveTo() : 誰かというキャラは存在しません"}},
      {"nobody's position", "return getPos('誰か')", {"2147483647", "2147483647"}},
      {"at the player's x: right and left",
       "moveChara('村人', 100, 0, 0) direction('村人')",
       {},
       {},
       [&] {
         EXPECT_FALSE(villager->physics().facingLeft);
         EXPECT_TRUE(player->physics().facingLeft);
       }},
      {"right of the player",
       "moveChara('村人', 150, 0, 0) direction('村人')",
       {},
       {},
       [&] {
         EXPECT_TRUE(villager->physics().facingLeft);
         EXPECT_FALSE(player->physics().facingLeft);
       }},
      {"speeds and layer",
       "changeEventRunSpeed('村人', 7.9) changeEventJumpPower('村人', 3) changeLayer('村人', 12)",
       {},
       {},
       [&] {
         EXPECT_EQ(villager->inEvents().runSpeed(), 7);
         EXPECT_EQ(villager->inEvents().jumpPower(), 3);
         EXPECT_EQ(villager->getLayer(), 12);
       }},
      {"silent and loud misses",
       "changeEventRunSpeed('誰か', 1) stopMotion('誰か') changeLayer('誰か', 1)",
       {},
       {"誰かというキャラは存在しません。"}},
      {"erasing",
       "eraseChara('村人') eraseChara('村人') return getPos('村人')",
       {"2147483647", "2147483647"},
       {"this->eraseChara() : 村人というキャラは存在しません"}},
  };
  runCases(cases);
}

TEST_F(FieldFunctionsTest, DirectionWithoutANameNeedsAnOwnerWithACharacterName) {
  auto villager = addTalker("村長", 300, 0);
  villager->motion().face(false);
  const ScriptCase portalLike[] = {{"owner without a name", "direction()"}};
  runCases(portalLike);
  EXPECT_FALSE(villager->physics().facingLeft);
  owner->name = "村長";
  const ScriptCase named[] = {{"owner's name", "direction()"}};
  runCases(named);
  EXPECT_TRUE(villager->physics().facingLeft);
}

TEST_F(FieldFunctionsTest, GeneratedCompanionsAndFriendizedCharactersJoin) {
  using V = std::vector<std::string>;
  auto& tables = SolidDataFacade::getInstance()->tables();
  tables.charaData["村長"] = CharaData();
  tables.charaData["トト"] = CharaData();
  tables.charaData["村人"] = CharaData();
  addTalker("村人", 0, 0);
  EXPECT_EQ(eval("generateChara('村長', 30, 40, 0) return getPos('村長')"), (V{"30", "40"}));
  EXPECT_EQ(eval("addFriend('トト', 5, 6, 0) return getPos('トト')"), (V{"5", "6"}));
  EXPECT_FALSE(gameMain.getMapMediator()->getFriend("トト").expired());
  EXPECT_EQ(eval("deleteFriend('トト') return getPos('トト')"), (V{"2147483647", "2147483647"}));
  EXPECT_TRUE(gameMain.getMapMediator()->getFriend("トト").expired());
  eval("friendize('村人') friendize('誰か')");
  auto made = gameMain.getMapMediator()->getFriend("村人").lock();
  ASSERT_TRUE(made);
  EXPECT_EQ(made->physics().pos, Coordinates(0, 5));
  EXPECT_TRUE(gameMain.getMapMediator()->getFriend("誰か").expired());
}

TEST_F(FieldFunctionsTest, SummonedEnemiesAreAliveUntilTheyAreGone) {
  using V = std::vector<std::string>;
  SolidDataFacade::getInstance()->tables().charaData["frog"] = CharaData();
  EXPECT_EQ(eval("return checkAlive(1)"), V{"0"});
  EXPECT_EQ(eval("summonEnemy(1, 'frog', 100, 100, 0) return checkAlive(1)"), V{"1"});
  ASSERT_EQ(event->summonedEnemies.count(1), 1u);
  EXPECT_EQ(event->summonedEnemies[1].lock()->getClusterIndex(), event->getClusterIndex());
  EXPECT_EQ(eval("deleteAllEnemies() return checkAlive(1)"), V{"0"});
  EXPECT_EQ(event->summonedEnemies.count(1), 0u);
  EXPECT_TRUE(gameMain.getMapMediator()->getAliveEnemyCounts().empty());
  EXPECT_EQ(eval("summonEnemy(2, 'nobody', 100, 100, 0) return checkAlive(2)"), V{"0"});
  EXPECT_TRUE(log.contains("「nobody」というキャラは存在しません。"));
}

TEST_F(FieldFunctionsTest, CameraMapChangeAndMessageBoard) {
  Camera& camera = *Camera::getInstance();
  camera.follow = false;
  const ScriptCase cases[] = {
      {"follow on", "startCamera()", {}, {}, [&] { EXPECT_TRUE(camera.follow); }},
      {"follow off", "stopCamera()", {}, {}, [&] { EXPECT_FALSE(camera.follow); }},
      {"message board",
       "setMapMessage(0, 'door', 2.7) return getMapMessage(9, 'door'), getMapMessage(0, 'x')",
       {"2", "-1"}},
      {"four arguments",
       "moveMap('town', 10.5, 20, 1)",
       {},
       {},
       [&] {
         ASSERT_TRUE(gameMain.getPendingMapEntry());
         EXPECT_EQ(gameMain.getPendingMapEntry()->mapName, "town");
         EXPECT_EQ(gameMain.getPendingMapEntry()->x, 10);
         EXPECT_TRUE(gameMain.getPendingMapEntry()->downFlag);
         EXPECT_FALSE(gameMain.getPendingMapEntry()->toField || gameMain.getPendingMapEntry()->noDarken);
       }},
      {"five: to the field",
       "moveMap('town', 1, 2, 0, 1)",
       {},
       {},
       [&] {
         EXPECT_TRUE(gameMain.getPendingMapEntry()->toField);
         EXPECT_FALSE(gameMain.getPendingMapEntry()->noDarken);
       }},
      {"six: without darkening",
       "moveMap('town', 1, 2, 0, 0, 1)",
       {},
       {},
       [&] {
         EXPECT_FALSE(gameMain.getPendingMapEntry()->toField);
         EXPECT_TRUE(gameMain.getPendingMapEntry()->noDarken);
       }},
  };
  runCases(cases);
}

TEST(EventFieldFunctions, ThoseThatNeedTheEventSayItAndTheCameraActsAnyway) {
  Camera& camera = *Camera::getInstance();
  camera.follow = true;
  const ScriptCase cases[] = {
      {"placing", "moveChara('a', 1, 2, 0)", {}, {kMiss}},
      {"alive", "return checkAlive(1)", {"0"}, {kMiss}},
      {"grounds are silent", "addGround(1, 0, 0, 1, 1, 0, 0, 0, 0, 0) deleteAllGround()"},
      {"camera", "stopCamera()", {}, {kMiss}, [&] { EXPECT_FALSE(camera.follow); }},
      {"no map: nobody", "return getPos('a')", {"2147483647", "2147483647"}},
  };
  runScriptCases(eventScriptModules, cases);
  camera.follow = true;
}
