// The loop connects the images, the text and the save data's scene steps to
// itself and to the sound control.
#include <lua.hpp>

#include "game/world/actors/Player.h"
#include "services/audio/SoundControler.h"
#include "data/SolidDataTables.h"
#include "data/records/CharaRecords.h"
#include "game/GameMain.h"
#include "services/graphics/Image.h"
#include "services/graphics/Logger.h"
#include "services/graphics/Text.h"
#include "game/screens/hud/PGauge.h"
#include "services/input/Keyboard.h"
#include "game/world/map/MapMediator.h"
#include "game/models/Play.h"
#include "game/world/skills/Skill.h"
#include "support/CharaInside.h"
#include "support/GameFixture.h"
#include "support/GameMainProbe.h"
#include "support/SkillInside.h"

namespace {

class GameMainHooksTest : public GameFixture {
 protected:
  // Draw calls of the skip mark's picture.
  std::vector<std::string> skipDraws() const {
    std::vector<std::string> out;
    for (const auto& c : rec->callsNamed("draw")) {
      if (rec->picturePath(std::stoi(c.args[2])) == "image/UI/skip.png") out.push_back(c.text());
    }
    return out;
  }
};

TEST_F(GameMainHooksTest, SkipMarkIsDrawnInTheCornerOnlyWhileAnEventIsSkipped) {
  struct Case {
    int kind;
    bool ctrl;
    bool skipEnabled;
    bool drawn;
  };
  const Case cases[] = {
      {GameMain::EVENT_MAIN, true, true, true}, {GameMain::EVENT_SUB, true, true, true},
      {GameMain::EVENT_MAIN, false, true, false}, {GameMain::EVENT_MAIN, true, false, false},
      {GameMain::FIELD, true, true, false},       {GameMain::STARTUP, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " ctrl " << c.ctrl << " enabled " << c.skipEnabled);
    TearDown();
    SetUp();
    addPicture("image/UI/", "skip.png", 1, 64, 64);
    rec->setPictureSize("image/UI/skip.png", 64, 64);
    gameMain.init();
    GameMainProbe::countAsIn(c.kind);
    gameMain.setSkipEnabled(c.skipEnabled);
    if (c.ctrl) Keyboard::getInstance()->held[29] = 1;
    gameMain.getOverlay()->update();
    gameMain.getOverlay()->update();
    gameMain.getOverlay()->draw();
    ASSERT_TRUE(gameMain.getOverlay()->skipIcon);
    EXPECT_EQ(gameMain.getOverlay()->skipIcon->screenX, 1280 - 32);
    EXPECT_EQ(gameMain.getOverlay()->skipIcon->screenY, 720 - 32);
    EXPECT_EQ(skipDraws().size(), c.drawn ? 1u : 0u);
  }
}

TEST_F(GameMainHooksTest, WithoutItsRecordTheSkipMarkIsReportedOnceAndNeverDrawn) {
  gameMain.init();
  GameMainProbe::countAsIn(GameMain::EVENT_MAIN);
  Keyboard::getInstance()->held[29] = 1;
  for (int i = 0; i < 3; ++i) {
    gameMain.getOverlay()->update();
    gameMain.getOverlay()->draw();
  }
  EXPECT_FALSE(gameMain.getOverlay()->skipIcon);
  // One line for the missing picture (the fade's missing constant has its own).
  int missing = 0;
  for (const std::string& line : log.lines()) missing += line.find("image/UI/") != std::string::npos;
  EXPECT_EQ(missing, 1);
  EXPECT_TRUE(skipDraws().empty());
}

TEST_F(GameMainHooksTest, TextAsksTheLoopAndPlaysItsTypingSound) {
  addSE("type", "type.ogg");
  gameMain.init();
  GameMainProbe::runState(probe);
  GameMainProbe::countAsIn(GameMain::EVENT_MAIN);
  EXPECT_FALSE(Text::hooks().isFastForward());
  probe->hurry = true;
  EXPECT_TRUE(Text::hooks().isFastForward());

  Text::hooks().playTypingSound("type");
  auto plays = rec->callsNamed("play");
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_EQ(rec->soundPath(std::stoi(plays[0].args[0])), "sound/se/type.ogg");
}

TEST_F(GameMainHooksTest, StartingAPlayStopsTheSoundsAndEmptiesTheMessageLog) {
  addSE("loop", "loop.ogg");
  gameMain.init();
  SoundControler& sound = *SoundControler::getInstance();
  sound.playBGM("oboe.ogg", false);
  sound.playSE("loop", true, true, nullptr);
  ASSERT_FALSE(sound.seInstances.empty());
  Logger::getInstance()->addLine(L"a line", 0);
  EXPECT_FALSE(imageHooks().gamePlaying());

  // A new play starts on its map.
  addMap("cunya_bedroom").fullDataLoaded = true;
  gameMain.playData(2, false);
  EXPECT_EQ(gameMain.getMapMediator()->getMapName(), "cunya_bedroom");
  EXPECT_TRUE(imageHooks().gamePlaying());
  EXPECT_EQ(sound.getBGMName(), "");
  EXPECT_TRUE(sound.seInstances.empty());
  EXPECT_TRUE(Logger::getInstance()->getPending().empty());
  EXPECT_TRUE(Logger::getInstance()->getShown().empty());
}

TEST_F(GameMainHooksTest, TheConfiguredMusicVolumeReachesThePlayingMusic) {
  gameMain.init();
  gameMain.playData(2, true);
  SoundControler& sound = *SoundControler::getInstance();
  sound.playBGM("oboe.ogg", false);
  auto plays = rec->callsNamed("play");
  ASSERT_EQ(plays.size(), 1u);
  int music = std::stoi(plays[0].args[0]);
  SaveDataManager::setBGMVolume(0.5);
  EXPECT_EQ(rec->soundVolume(music), 127);
}

}  // namespace

namespace {

TEST_F(GameMainHooksTest, APlayBuildsTheHeroineAndHerCompanionsAndSavesHerStatistics) {
  auto& tables = SolidDataFacade::getInstance()->tables();
  for (int level = 2; level <= 10; ++level) tables.expData[level] = 100 * level;
  for (auto [n, v] : {std::pair{"HP_FIRST", 100.0}, {"HP_UP", 10.0}, {"TEN_FIRST", 50.0}})
    SolidDataFacade::getInstance()->setConstant(n, v);
  CharaData heroine;
  heroine.name = "duzi";
  heroine.mass = 10;
  tables.charaData["duzi"] = heroine;
  CharaData companion = heroine;
  companion.name = "トト";
  tables.charaData["トト"] = companion;
  SaveData slot;
  slot.playerData.level = 3;
  slot.playerData.exp = 40;
  slot.playerData.HP = 77;
  slot.flagData.flags["トト_friend"] = 1;
  SaveDataManager::getAllSaveData().saveDatas[2] = slot;
  gameMain.init();
  addMap("cunya_bedroom").fullDataLoaded = true;

  gameMain.playData(2, false);
  std::shared_ptr<MapMediator> hub = gameMain.getMapMediator();
  std::shared_ptr<Player> player = hub->getPlayer();
  ASSERT_TRUE(player);
  EXPECT_EQ(player->getLevel(), 3);
  EXPECT_EQ(player->getHP(), 77);
  EXPECT_EQ(player->figures().maxHP, 120);
  EXPECT_EQ(player->nextLevelExp, 400);
  EXPECT_EQ(gameMain.getFieldState()->hud->hp, 77);
  EXPECT_EQ(gameMain.getFieldState()->hud->level, 3);
  ASSERT_EQ(hub->getFriends().count("トト"), 1u);
  EXPECT_EQ(hub->getFriends().at("トト")->physics().pos, player->physics().pos);

  // A new play over this one begins without her.
  addMap("game_start_map").fullDataLoaded = true;
  gameMain.playData(-1, false);
  EXPECT_TRUE(gameMain.getMapMediator()->getFriends().empty());
  gameMain.playData(2, false);
  hub = gameMain.getMapMediator();
  player = hub->getPlayer();
  ASSERT_TRUE(player);
  ASSERT_EQ(hub->getFriends().count("トト"), 1u);

  figuresOf(player).hp = 50;
  player->exp = 60;
  SaveData::PlayerData stats;
  ASSERT_TRUE(SaveDataManager::sceneHooks().readPlayerStats(stats));
  EXPECT_EQ(stats.HP, 50);
  EXPECT_EQ(stats.exp, 60);
  EXPECT_EQ(stats.level, 3);
  EXPECT_EQ(SaveDataManager::sceneHooks().playerNextLevelExp(), 400);
}

}  // namespace

namespace {

TEST_F(GameMainHooksTest, BindingASkillKeepsTheHeroinesPiggybackAndFlightAsTheyAre) {
  auto& tables = SolidDataFacade::getInstance()->tables();
  for (const char* name : {"おんぶ", "飛行"}) {
    tables.skillData[name].name = name;
    tables.skillData[name].scriptName = "null";
  }
  CharaData heroine;
  heroine.name = "duzi";
  heroine.mass = 10;
  tables.charaData["duzi"] = heroine;
  gameMain.init();
  addMap("game_start_map").fullDataLoaded = true;
  gameMain.playData(-1, false);
  std::shared_ptr<Player> player = gameMain.getMapMediator()->getPlayer();
  ASSERT_TRUE(player);
  const std::shared_ptr<Skill> piggyback = player->getSkills().at(SKILL_PIGGYBACK);
  const std::shared_ptr<Skill> flight = player->getSkills().at(SKILL_FLIGHT);
  usedInLife(piggyback, 4);

  gameMain.play().skills().rebuildHeroine();
  EXPECT_EQ(player->getSkills().at(SKILL_PIGGYBACK), piggyback);
  EXPECT_EQ(player->getSkills().at(SKILL_FLIGHT), flight);
  EXPECT_EQ(player->getSkills().at(SKILL_PIGGYBACK)->getTotalUseCount(), 4);
}

}  // namespace
