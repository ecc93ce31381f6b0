// The play in progress is the game's and each new game or load replaces it
// whole: one journey's items, equipment and skills never reach the next.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "game/world/actors/Player.h"
#include "data/SaveDataManager.h"
#include "data/SolidDataFacade.h"
#include "data/SolidDataTables.h"
#include "game/events/Event.h"
#include "game/events/EventScript.h"
#include "game/GameMain.h"
#include "game/screens/menu/ItemTab.h"
#include "game/screens/menu/SkillTab.h"
#include "game/screens/menu/StatusTab.h"
#include "game/models/Play.h"
#include "game/models/PlayInProgress.h"
#include "platform/Services.h"
#include "platform/recording/RecordingPlatform.h"
#include "support/GameReset.h"
#include "support/MapObjectsFixture.h"
#include "support/Records.h"
#include "support/ScriptCases.h"

namespace {

class PlayTest : public MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    player = startHub("here", 0, 0);
    SolidDataFacade::Tables& t = SolidDataFacade::getInstance()->tables();
    SwordData& blade = t.swordData["blade"];
    blade.name = "blade";
    blade.kind = ITEM_SWORD;
    blade.STR = 7;
    SwordData& edge = t.swordData["edge"];
    edge.name = "edge";
    edge.kind = ITEM_SWORD;
    EtcData& herb = t.etcData["herb"];
    herb.name = "herb";
    herb.kind = ITEM_ETC;
    ImportantData& key = t.importantData["key"];
    key.name = "key";
    key.kind = ITEM_IMP;
    addSkill("mizugiri", 1, "ATK", 5);
    addSkill("hane", 2, "BUF", 3);
  }
  void TearDown() override {
    player.reset();
    MapTest::TearDown();
  }

  // A journey's worth of everything: a sword equipped, a stack, an important
  // item, a skill learned and bound, a flag and money.
  static void playAJourney() {
    Play& play = gameMain.play();
    play.inventory().gainAndEquipSword("blade");
    play.inventory().gainItem("herb", ITEM_ETC, 3);
    play.inventory().gainItem("key", ITEM_IMP, 1);
    play.skills().masterSkill("mizugiri");
    play.skills().assign("mizugiri", SKILL_X);
    SaveDataManager::setFlag("door_open", 1);
    SaveDataManager::addMoney(500);
  }

  std::shared_ptr<Player> player;
};

TEST_F(PlayTest, TwoJourneysOneAfterTheOtherShareNothing) {
  // The second journey is a new game, or a load of a slot that holds a
  // sword of its own and another skill.
  SaveData slot;
  EquipItem edge(SolidDataFacade::getInstance()->tables().swordData["edge"]);
  slot.itemData.equipItems = {edge};
  slot.playerData.equippingSwordNum = 0;
  slot.masteredSkillDatas.masteredSkills["hane"] = {"hane", 2};
  SaveDataManager::getAllSaveData().saveDatas[1] = slot;

  struct Case {
    const char* what;
    int slot;
    const char* sword;  // held and equipped afterwards; null none
    const char* skill;  // learned afterwards; null none
  };
  const Case cases[] = {{"a new game", -1, nullptr, nullptr}, {"a load", 1, "edge", "hane"}};
  // An event made in the first journey that lives on into the second.
  const std::shared_ptr<Event> event =
      startScriptEvent("quiet", "function cause() return 0 end\nfunction result() end\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gameMain.playData(-1, true);
    playAJourney();
    const Play& first = gameMain.play();
    ASSERT_EQ(player->getPower(), 7);
    // The item, status and skill pages have shown the first journey.
    ItemTab::EquipCategory& equipPage = *ItemTab::EquipCategory::getInstance();
    ASSERT_EQ(equipPage.grid().size(), 1u);
    ASSERT_TRUE(StatusTab::getInstance()->getSword().lock());
    SkillTab::getInstance()->show();
    SkillTab::getInstance()->current.setFrom(*first.skills().find("mizugiri"));
    SkillTab::getInstance()->hide();
    const std::weak_ptr<EquipItem> blade = first.equipment().sword();
    const std::weak_ptr<LearnedSkill> mizugiri = first.skills().find("mizugiri");

    const Play* told = nullptr;
    const PlayInProgress::Subscription listening =
        gameMain.plays().onBegin([&told](Play& play) { told = &play; });
    gameMain.playData(c.slot, true);
    const Play& second = gameMain.play();
    EXPECT_EQ(told, &second);
    // The events and the screens hold the seat, and reach the second (the
    // world's, the heroine's power, below).
    EXPECT_EQ(&event->play(), &second);
    EXPECT_EQ(&ItemTab::play(), &second);

    // Items and equipment: only the slot's.
    const Inventory& bag = second.inventory();
    ASSERT_EQ(bag.equipment().size(), c.sword ? 1u : 0u);
    if (c.sword) {
      EXPECT_EQ(bag.equipment()[0]->name, c.sword);
    }
    EXPECT_TRUE(bag.ordinary().empty());
    EXPECT_TRUE(bag.important().empty());
    EXPECT_EQ(bag.getItemCount("herb", ITEM_ETC), 0);
    const std::shared_ptr<EquipItem> sword = second.equipment().sword();
    EXPECT_EQ(sword ? sword->name : "", c.sword ? c.sword : "");
    EXPECT_EQ(player->getPower(), 0);
    EXPECT_EQ(equipPage.grid().size(), c.sword ? 1u : 0u);
    EXPECT_EQ(StatusTab::getInstance()->getSword().lock(), sword);

    // Skills: only the slot's, and the skill page forgets what it showed.
    ASSERT_EQ(second.skills().skills().size(), c.skill ? 1u : 0u);
    if (c.skill) {
      EXPECT_EQ(second.skills().skills()[0]->record.name, c.skill);
    }
    EXPECT_TRUE(second.skills().assignments().empty());
    SkillTab::getInstance()->show();
    EXPECT_EQ(SkillTab::getInstance()->grid.size(), c.skill ? 1u : 0u);
    EXPECT_EQ(SkillTab::getInstance()->current, SkillTab::AssignedSkill());
    SkillTab::getInstance()->hide();

    // The playing data: the first journey's flag and money are gone too.
    EXPECT_EQ(SaveDataManager::getFlag("door_open"), -1);
    EXPECT_EQ(SaveDataManager::getMoney(), 100);

    // Nothing holds the first journey's sword or skill any more.
    EXPECT_TRUE(blade.expired());
    EXPECT_TRUE(mizugiri.expired());
  }
}

}  // namespace

namespace {

// A new game and a load by an event's script each tell every page once that
// a play began; the script goes on with the play its load began.
TEST_F(PlayTest, ANewGameAndALoadEachTellEveryPageOnce) {
  const std::shared_ptr<Event> event = startScriptEvent(
      "stone",
      "function cause() return 0 end\nfunction load() end\n"
      "function result() gainItem('herb', ETC, 1) playData(1) gainItem('key', IMP, 1) end\n");
  ItemTab& items = *ItemTab::getInstance();
  SkillTab& skills = *SkillTab::getInstance();
  int told = 0;
  const PlayInProgress::Subscription counting = gameMain.plays().onBegin([&told](Play&) { ++told; });
  struct Case {
    const char* what;
    std::function<void()> start;
  };
  const Case cases[] = {{"a new game", [] { gameMain.playData(-1, true); }},
                        {"a load by an event's script", [&event] { event->resume(); }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The pages show something of the play before.
    gameMain.play().skills().masterSkill("mizugiri");
    items.selectCategory(2);
    skills.current.setFrom(*gameMain.play().skills().find("mizugiri"));
    told = 0;
    c.start();
    EXPECT_EQ(told, 1);
    EXPECT_EQ(items.currentCategoryIndex, 0);
    EXPECT_EQ(skills.current, SkillTab::AssignedSkill());
  }
  // The herb went with the play before the load, the key is the new one's.
  EXPECT_EQ(gameMain.play().inventory().getItemCount("herb", ITEM_ETC), 0);
  EXPECT_EQ(gameMain.play().inventory().getItemCount("key", ITEM_IMP), 1);
}

// Before a game no play answers: whatever asks for it is refused, saying
// why.
TEST(NoPlayYet, WhatAsksForThePlayBeforeAGameIsRefused) {
  auto rp = platform::recording::installRecording();
  resetGameState();
  EXPECT_THROW(gameMain.play(), PlayInProgress::NoPlay);
  // The heroine asks the world's seam; a page asks the seat it holds.
  EXPECT_THROW(Player().getPower(), PlayInProgress::NoPlay);
  EXPECT_THROW(StatusTab::getInstance()->getSword(), PlayInProgress::NoPlay);
  // A script function fails at the calling line, whether its interpreter
  // holds the game's seat or was handed none.
  const ScriptCase handed[] = {
      {"the game's seat",
       "return getItemNum('herb', ETC)",
       {"error: case:1: getItemNum: no play has begun: a new game or a load starts one"}}};
  runScriptCases(eventScriptModules, handed,
                 [](lua_State* L) { eventscript::handPlays(L, gameMain.plays()); });
  const ScriptCase none[] = {{"no seat",
                              "gainItem('herb', ETC, 1)",
                              {"error: case:1: gainItem: this interpreter was handed no play"}}};
  runScriptCases(eventScriptModules, none);
  resetGameState();
  platform::uninstall();
}

}  // namespace
