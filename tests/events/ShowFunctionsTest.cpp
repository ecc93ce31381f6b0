// The event functions for what is seen and heard: the event's effects and
// their steering, sampling, the sword, skipping, the mouse and further
// events on a character.
#include <lua.hpp>

#include "services/audio/SoundControler.h"
#include "game/events/EventScript.h"
#include "game/GameMain.h"
#include "services/graphics/Drawer.h"
#include "services/graphics/EffectImage.h"
#include "support/EventsFixture.h"
#include "support/ScriptCases.h"

namespace {

constexpr const char* kAllUnchanged =
    "_NOCHANGE_ = 2147483647\n"
    "local N = _NOCHANGE_\n";

}  // namespace

class ShowFunctionsTest : public EventTest {
 protected:
  void SetUp() override {
    EventTest::SetUp();
    addPicture("image/Ef/", "spark.png", 4);
    addPicture("image/Ex/", "ring.png", 2);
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
  EffectImage* filed(int id) {
    auto it = event->effects.find(id);
    return it == event->effects.end() ? nullptr : it->second.get();
  }

  std::shared_ptr<Event> event;
};

TEST_F(ShowFunctionsTest, EffectsAreMadeReplacedSteeredAndDropped) {
  std::weak_ptr<EffectImage> first;
  const ScriptCase cases[] = {
      {"made at the origin", "effect('spark.png', 1, 60, 1, 1, 0, 1.5, 7, 1, 2)", {}, {}, [&] {
         EffectImage* e = filed(1);
         ASSERT_TRUE(e);
         EXPECT_TRUE(e->picture);
         EXPECT_EQ(e->x, 0);
         EXPECT_EQ(e->y, 0);
         EXPECT_EQ(e->alpha, 255);
         EXPECT_EQ(e->layer, 7);
         EXPECT_EQ(e->depth, 1.5);
         EXPECT_EQ(e->blendMode, 2);
         EXPECT_TRUE(e->turn);
         first = event->effects[1];
       }},
      {"the same id replaces it", "effectStart('spark.png', 1, 60, 1, 1, 1, 1, 7, 0, 1)", {}, {}, [&] {
         EXPECT_TRUE(first.expired());
         ASSERT_TRUE(filed(1));
         EXPECT_TRUE(filed(1)->screenSpace);
       }},
      {"eleven arguments: the directory", "effect('ring.png', 2, 60, 1, 1, 0, 1, 7, 0, 1, 'image/Ex/')", {}, {},
       [&] { EXPECT_TRUE(filed(2)->picture); }},
      {"twelve: the effects' own directory", "effect('ring.png', 3, 60, 1, 1, 0, 1, 7, 0, 1, 'image/Ex/', 0)", {},
       {}, [&] {
         ASSERT_TRUE(filed(3));
         EXPECT_FALSE(filed(3)->picture);
       }},
      {"every value set", "setEffectParams(1, 10, 20, 1, 2, 30, 3, 2, 0.5, 0.1, 0.2, 100, -5)", {}, {}, [&] {
         EffectImage* e = filed(1);
         EXPECT_EQ(std::vector<double>({e->x, e->y, e->vx, e->vy, e->rot, e->rotSpeed, e->scaleX, e->scaleY,
                                        e->scaleSpeedX, e->scaleSpeedY, e->alpha, e->alphaSpeed}),
                   std::vector<double>({10, 20, 1, 2, 30, 3, 2, 0.5, 0.1, 0.2, 100, -5}));
       }},
      {"nothing changed", std::string(kAllUnchanged) + "setEffectParams(1, N, N, N, N, N, N, N, N, N, N, N, N)"
                                                       "addEffectParams(1, N, N, N, N, N, N, N, N, N, N, N, N)",
       {}, {}, [&] {
         EXPECT_EQ(filed(1)->x, 10);
         EXPECT_EQ(filed(1)->alpha, 100);
         EXPECT_EQ(filed(1)->alphaSpeed, -5);
       }},
      {"added, opacity capped", std::string(kAllUnchanged) + "addEffectParams(1, 5, N, N, N, N, N, N, N, N, N, 400, N)",
       {}, {}, [&] {
         EXPECT_EQ(filed(1)->x, 15);
         EXPECT_EQ(filed(1)->y, 20);
         EXPECT_EQ(filed(1)->alpha, 255);
       }},
      {"unknown ids", "setEffectParams(9, 1) addEffectParams(9, 1) deleteEffect(9)"},
      {"one dropped", "deleteEffect(2)", {}, {}, [&] {
         EXPECT_FALSE(filed(2));
         EXPECT_TRUE(filed(1));
       }},
      {"all dropped", "deleteAllEffects()", {}, {}, [&] { EXPECT_TRUE(event->effects.empty()); }},
  };
  runCases(cases);
}

TEST_F(ShowFunctionsTest, SwitchesOfDisplayAndInput) {
  Drawer& drawer = *Drawer::getInstance();
  drawer.smoothDraw = false;
  const ScriptCase cases[] = {
      {"smooth", "setDrawMode(1)", {}, {}, [&] { EXPECT_TRUE(drawer.smoothDraw); }},
      {"other modes leave it",
       "setDrawMode(2) setDrawMode(-1)",
       {},
       {},
       [&] { EXPECT_TRUE(drawer.smoothDraw); }},
      {"sharp", "setDrawMode(0.5)", {}, {}, [&] { EXPECT_FALSE(drawer.smoothDraw); }},
      {"sword off", "offSword()", {}, {}, [&] { EXPECT_FALSE(gameMain.isSwordShown()); }},
      {"sword on", "onSword()", {}, {}, [&] { EXPECT_TRUE(gameMain.isSwordShown()); }},
      {"no skipping", "disableSkip()", {}, {}, [&] { EXPECT_FALSE(gameMain.isSkipEnabled()); }},
      {"skipping", "enableSkip()", {}, {}, [&] { EXPECT_TRUE(gameMain.isSkipEnabled()); }},
      {"the mouse",
       "moveMouseTo(12.7, 34)",
       {},
       {},
       [&] {
         EXPECT_EQ(Mouse::getInstance()->pendingWarp().first, 12);
         EXPECT_EQ(Mouse::getInstance()->pendingWarp().second, 34);
       }},
  };
  runCases(cases);
}

TEST_F(ShowFunctionsTest, ImagesOffAndOnByName) {
  auto villager = addTalker("村人", 0, 0);
  const ScriptCase off[] = {{"off", "offImage('村人') offImage('誰か')"}};
  runCases(off);
  EXPECT_TRUE(villager->inEvents().imageHidden());
  const ScriptCase on[] = {{"on", "onImage('村人')"}};
  runCases(on);
  EXPECT_FALSE(villager->inEvents().imageHidden());
}

TEST_F(ShowFunctionsTest, FurtherEventsStartOnACharacterThatIsThere) {
  auto villager = addTalker("村人", 0, 0);
  script("more", kQuietScript);
  const ScriptCase cases[] = {
      {"started", "addLua(3, '村人', 'more')", {}, {}, [&] {
         ASSERT_EQ(villager->childEvents.count(3), 1u);
         EXPECT_EQ(std::dynamic_pointer_cast<Event>(villager->childEvents[3])->getScriptName(), "more");
       }},
      {"nobody", "addLua(3, '誰か', 'more')", {}, {"[イベントスクリプトエラー @ host] 誰かというキャラは今存在しません。"}},
  };
  runCases(cases);
}

TEST(EventShowFunctions, EffectsNeedTheEventTheSwitchesDoNot) {
  // The switches reach the game through its seam.
  GameMain::installSeams();
  gameMain.setSwordShown(true);
  const ScriptCase cases[] = {
      {"effect", "effect('spark.png', 1, 60, 1, 1, 0, 1, 7, 0, 1)", {}, {kMiss}},
      // The same complaint at one place is said once.
      {"steering", "setEffectParams(1) deleteAllEffects()", {}, {kMiss}},
      {"further events", "addLua(1, 'a', 'b')", {}, {kMiss}},
      {"sword", "offSword()", {}, {}, [] { EXPECT_FALSE(gameMain.isSwordShown()); }},
  };
  runScriptCases(eventScriptModules, cases);
  gameMain.setSwordShown(true);
}

TEST_F(ShowFunctionsTest, MusicAndTheMovieGoToTheirPlayers) {
  addBGM("song", "song.ogg");
  addBGM("nobgm.ogg", "nobgm.ogg");
  const ScriptCase cases[] = {
      {"music", "playBGM('song', 1)", {}, {}, [] {
         EXPECT_NE(SoundControler::getInstance()->getBGMName(), "");
       }},
      {"stopped", "stopBGM() stopAllSE()", {}, {}, [] { EXPECT_EQ(SoundControler::getInstance()->getBGMName(), ""); }},
      // A misspelt name plays nothing, as the map's music would not: said
      // once, with where.
      {"a misspelt name", "playBGM('snog', 0) playBGM('snog', 0)", {}, {"case:1: snogというBGMは存在しません"}},
      {"the movie", "playMovie('movie/op.ogv', 2.9, 1)", {}, {}, [&] {
         bool played = false;
         for (const auto& call : rec->calls())
           if (call.name == "playMovie") played = call.args == std::vector<std::string>{"movie/op.ogv", "2", "1"};
         EXPECT_TRUE(played);
       }},
  };
  runCases(cases);
}
