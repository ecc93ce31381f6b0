#include "game/world/actors/Player.h"
#include "services/audio/SoundControler.h"
#include "services/graphics/Camera.h"
#include "services/graphics/Drawer.h"
#include "services/graphics/HandleImage.h"
#include "services/graphics/Logger.h"
#include "game/screens/hud/PGauge.h"
#include "services/input/Keyboard.h"
#include "services/input/Mouse.h"
#include "game/world/map/MapMediator.h"
#include "game/world/map/MapObject.h"
#include "game/screens/menu/GameMenu.h"
#include "game/world/skills/Skill.h"
#include "support/CharaInside.h"
#include "support/GameFixture.h"
#include "support/GameMainProbe.h"
#include "support/GameReset.h"
#include "support/SkillInside.h"
#include "game/screens/title/HomeMenu.h"
#include "support/MouseInside.h"

namespace {

std::shared_ptr<GameState> stateOf(int kind) { return gameMain.stateOf(kind); }

class GameStateTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    // The hubs below are played.
    beginEmptyPlay();
    addSE("menu_on", "menu_on.ogg");
    addSE("ui_cancel", "ui_cancel.ogg");
    addSE("game_start", "game_start.ogg");
    addGaugeRecords();
    gameMain.init();
  }
  // A live hub with a player.
  std::shared_ptr<MapMediator> makeHub(const std::string& name = "lake") {
    auto hub = std::make_shared<MapMediator>(2000, 1000, name);
    hub->setPlayer(player);
    GameMainProbe::useHub(hub);
    return hub;
  }
  void enterState(int kind) {
    GameMainProbe::runState(stateOf(kind));
    GameMainProbe::countAsIn(kind);
  }
  // The sound files started so far (resumes not counted).
  std::vector<std::string> played() const {
    std::vector<std::string> out;
    for (const auto& c : rec->callsNamed("play")) {
      if (c.args[2] != "true") continue;
      int h = std::stoi(c.args[0]);
      out.push_back(rec->soundPath(h));
    }
    return out;
  }

  std::shared_ptr<Player> player = std::make_shared<Player>();
};

TEST_F(GameStateTest, TransitionTable) {
  // allowed[from][to]
  const bool allowed[5][5] = {
      {false, true, true, false, true},     // FIELD
      {true, false, false, false, true},    // EVENT_MAIN
      {true, false, false, false, true},    // EVENT_SUB
      {false, false, false, false, false},  // TITLEMENU (never current)
      {true, false, false, false, false},   // STARTUP
  };
  // The field state's HUD loads its glyph sheets (and says so) when made.
  gameMain.getFieldState();
  for (int from : {0, 1, 2, 4}) {
    for (int to = 0; to < 5; ++to) {
      if (from == to) continue;
      SCOPED_TRACE(testing::Message() << GameMain::stateName(from) << "->" << GameMain::stateName(to));
      log.clear();
      enterState(from);
      gameMain.changeState(to);
      if (allowed[from][to]) {
        EXPECT_EQ(gameMain.getStateKind(), to);
        EXPECT_EQ(gameMain.getState(), stateOf(to));
        EXPECT_TRUE(log.lines().empty());
      } else {
        EXPECT_EQ(gameMain.getStateKind(), from);
        EXPECT_EQ(gameMain.getState(), stateOf(from));
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0], std::string("ゲームステートの状態遷移が不正です。") +
                                      GameMain::stateName(from) + "->" + GameMain::stateName(to));
      }
    }
  }
}

TEST_F(GameStateTest, SameKindChangesNothingAndARefusalLeavesAndReenters) {
  auto probe2 = std::make_shared<ProbeState>();
  GameMainProbe::runState(probe2);
  GameMainProbe::countAsIn(GameMain::EVENT_MAIN);
  gameMain.changeState(GameMain::EVENT_MAIN);
  EXPECT_EQ(probe2->leaves, 0);
  EXPECT_EQ(probe2->enters, 0);
  gameMain.changeState(GameMain::EVENT_SUB);
  EXPECT_EQ(probe2->leaves, 1);
  EXPECT_EQ(probe2->enters, 1);
  EXPECT_EQ(gameMain.getState(), probe2);

  // The event-main state restarts its letterbox opening.
  makeHub();
  enterState(GameMain::EVENT_MAIN);
  auto eventMain = gameMain.getEventMainState();
  eventMain->enter();
  eventMain->obi->growStep = 20;
  gameMain.changeState(GameMain::EVENT_SUB);
  EXPECT_EQ(gameMain.getStateKind(), GameMain::EVENT_MAIN);
  EXPECT_EQ(eventMain->obi->growStep, 1);
  EXPECT_EQ(eventMain->obi->shrinkStep, 0);
}

TEST_F(GameStateTest, MenuOpensOnlyWhenAskedAndAllowed) {
  struct Case {
    const char* what;
    bool rightClick;
    int spaceFrames;
    int skillButton;  // 0: no running skill
    bool down;
    int slowDivisor;  // 0: no slow motion
    bool opens;
  };
  const Case cases[] = {
      {"right click", true, 0, 0, false, 0, true},     {"menu key fresh", false, 1, 0, false, 0, true},
      {"menu key held", false, 2, 0, false, 0, false}, {"nothing", false, 0, 0, false, 0, false},
      {"flight skill", true, 0, 17, false, 0, true},   {"piggyback skill", true, 0, 18, false, 0, true},
      {"other skill", true, 0, 5, false, 0, false},    {"defeated", true, 0, 0, true, 0, false},
      {"slow motion", true, 0, 0, false, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    makeHub();
    enterState(GameMain::FIELD);
    mouseState().rightPressed = c.rightClick;
    Keyboard::getInstance()->held[57] = c.spaceFrames;
    if (c.skillButton) runSkill(player, std::make_shared<Skill>(c.skillButton));
    if (c.down) player->markDown();
    auto slow = std::make_shared<Skill>();
    slowBy(slow, c.slowDivisor);
    if (c.slowDivisor) gameMain.addSpeedChanger(slow);

    auto field = gameMain.getFieldState();
    EXPECT_EQ(field->checkMenu(), c.opens);
    EXPECT_EQ(field->menu->isVisible, c.opens);
    EXPECT_EQ(Drawer::getInstance()->worldVisible, !c.opens);
    if (c.opens) {
      ASSERT_TRUE(field->background);
      EXPECT_EQ(field->background->getLayer(), 1);
      EXPECT_EQ(field->background->x, 640);
      EXPECT_EQ(field->background->y, 360);
      EXPECT_TRUE(field->background->isRegistered());
      EXPECT_EQ(played(), (std::vector<std::string>{"sound/se/menu_on.ogg"}));
    } else {
      EXPECT_FALSE(field->background);
      EXPECT_TRUE(played().empty());
    }
  }
}

TEST_F(GameStateTest, OpenMenuStepsTwiceUntilFrameFortyAndPausesTheField) {
  auto hub = makeHub();
  enterState(GameMain::FIELD);
  auto field = gameMain.getFieldState();
  auto menu = field->menu;
  menu->open();
  for (int i = 0; i < 20; ++i) field->update();
  EXPECT_EQ(menu->getFrameCount(), 40);
  field->update();
  EXPECT_EQ(menu->getFrameCount(), 41);
  EXPECT_TRUE(field->menuShown);
  // The field itself stood still.
  EXPECT_EQ(std::count(hub->journal.begin(), hub->journal.end(), "update"), 0);
  EXPECT_TRUE(Logger::getInstance()->isRegistered());
  EXPECT_TRUE(field->hud->isRegistered());
}

TEST_F(GameStateTest, TheJournalKeepsOnlyTheLatestCalls) {
  // The field steps once a frame for as long as the game runs.
  auto hub = makeHub();
  for (std::size_t i = 0; i < 5 * MapMediator::kJournalKept; ++i) hub->update();
  hub->updateCharas(true);
  EXPECT_LE(hub->journal.size(), 2 * MapMediator::kJournalKept);
  EXPECT_GE(hub->journal.size(), MapMediator::kJournalKept);
  EXPECT_EQ(hub->journal.back(), "updateCharas");
  EXPECT_EQ(hub->journal[hub->journal.size() - 2], "update");
}

TEST_F(GameStateTest, ClosingMenuResumesSoundsAndTheWorld) {
  auto hub = makeHub();
  enterState(GameMain::FIELD);
  auto field = gameMain.getFieldState();
  addSE("river", "river.ogg");
  SoundControler& sound = *SoundControler::getInstance();
  const int river = sound.playSE("river", true, true, nullptr);  // sounding when the menu opens
  mouseState().rightPressed = true;
  ASSERT_TRUE(field->checkMenu());
  mouseState().rightPressed = false;
  field->update();
  auto background = field->background;
  ASSERT_TRUE(background);

  for (bool resume : {false, true}) {
    SCOPED_TRACE(resume);
    field->menuShown = true;
    field->background = background;
    field->menu->isClosing = true;
    field->menu->next = resume;
    field->menu->frame = 0;
    hub->journal.clear();
    // The menu's sounds have ended by now; the river is paused as the
    // opening left it.
    for (const auto& c : rec->callsNamed("play"))
      if (std::stoi(c.args[0]) != river) rec->setPlaying(std::stoi(c.args[0]), false);
    sound.pauseAllSE();
    sound.update();
    rec->clearCalls();
    field->update();
    EXPECT_EQ(played(), (std::vector<std::string>{"sound/se/ui_cancel.ogg"}));
    // The paused river goes on; the ended menu sound is not heard again.
    std::vector<int> resumed;
    for (const auto& c : rec->callsNamed("play"))
      if (c.args[2] == "false") resumed.push_back(std::stoi(c.args[0]));
    EXPECT_EQ(resumed, std::vector<int>{river});
    EXPECT_FALSE(field->menuShown);
    EXPECT_FALSE(field->background);
    EXPECT_FALSE(background->isRegistered());
    EXPECT_TRUE(Drawer::getInstance()->worldVisible);
    EXPECT_EQ(field->menu->getFrameCount(), -2);
    EXPECT_EQ(std::count(hub->journal.begin(), hub->journal.end(), "update"), resume ? 1 : 0);
    // The sound is played once, at the first closing step.
    field->update();
    EXPECT_EQ(played().size(), 1u);
  }
}

TEST_F(GameStateTest, EventStateShutsTheFieldMenu) {
  makeHub();
  auto field = gameMain.getFieldState();
  auto menu = field->menu;
  menu->open();
  field->background = std::make_shared<HandleImage>(-1, 1);
  Drawer::getInstance()->worldVisible = false;
  enterState(GameMain::EVENT_SUB);
  auto event = gameMain.getEventSubState();

  event->update();  // asks the menu to close; no close step yet
  EXPECT_TRUE(menu->isClosing);
  EXPECT_TRUE(menu->next);
  EXPECT_TRUE(field->menuShown);
  EXPECT_EQ(menu->getFrameCount(), 0);

  event->update();  // drops the screenshot, shows the world
  EXPECT_FALSE(field->background);
  EXPECT_FALSE(field->menuShown);
  EXPECT_TRUE(Drawer::getInstance()->worldVisible);
  EXPECT_EQ(menu->getFrameCount(), -1);

  event->update();
  EXPECT_EQ(menu->getFrameCount(), -2);
  EXPECT_TRUE(played().empty());
}

TEST_F(GameStateTest, EventStepOrder) {
  auto hub = makeHub();
  enterState(GameMain::EVENT_SUB);
  gameMain.requestMapChange({.mapName = "lake", .x = 10, .y = 20});
  gameMain.getEventSubState()->update();
  EXPECT_EQ(hub->journal,
            (std::vector<std::string>{"updateEventMode", "placePlayerAndFriends", "updateEventOwners",
                                      "updateCharas", "updateEventOwners", "updateCharas"}));
}

TEST_F(GameStateTest, WantsFastForwardOnFreshKeysClickOrWheel) {
  auto event = gameMain.getEventMainState();
  auto& kb = *Keyboard::getInstance();
  auto& mouse = mouseState();
  EXPECT_FALSE(event->wantsFastForward());
  kb.held[44] = 1;  // event key Z
  EXPECT_TRUE(event->wantsFastForward());
  kb.held[44] = 2;
  EXPECT_FALSE(event->wantsFastForward());
  kb.held[45] = 1;  // cancel key X
  EXPECT_TRUE(event->wantsFastForward());
  kb.held[45] = 0;
  mouse.wheel = -1;
  EXPECT_TRUE(event->wantsFastForward());
  mouse.wheel = -2;
  EXPECT_FALSE(event->wantsFastForward());
  mouse.leftPressed = true;
  EXPECT_TRUE(event->wantsFastForward());
  // The field never asks.
  EXPECT_FALSE(gameMain.getFieldState()->wantsFastForward());
}

// A map object that is drawn, as portals and treasure boxes are.
struct DrawnMapObject : MapObject, Drawed<DrawnMapObject> {
  void draw() override {}
  double getDepth() const override { return 1.0; }
  int getLayer() const override { return 5; }
};

TEST_F(GameStateTest, LetterboxGrowsAndShrinksWithTheHud) {
  auto hub = makeHub();
  auto object = std::make_shared<DrawnMapObject>();
  hub->mapObjects.push_back(object);
  comboOf(player).comboCount = 7;
  comboOf(player).exCoolDown = 30;
  comboOf(player).chainTimer = 12;
  gameMain.setSwordShown(false);
  gameMain.setBlackScreen(255, 10000);

  enterState(GameMain::FIELD);
  gameMain.changeState(GameMain::EVENT_MAIN);
  auto obi = gameMain.getEventMainState()->obi;
  EXPECT_TRUE(obi->isRegistered());
  EXPECT_TRUE(object->isRegistered());
  EXPECT_EQ(player->combo().comboCount, 0);
  EXPECT_EQ(player->combo().exCoolDown, 0);
  EXPECT_EQ(player->combo().chainTimer, 0);

  auto hud = gameMain.getFieldState()->hud;
  rec->clearCalls();
  obi->draw();
  EXPECT_EQ(rec->texts(), (std::vector<std::string>{"drawBox(0,0,1280,1,0x010101,true)",
                                                    "drawBox(0,719,1280,720,0x010101,true)"}));
  for (int i = 0; i < 30; ++i) obi->draw();
  EXPECT_EQ(obi->growStep, 20);
  EXPECT_EQ(hud->slidePosition, 19);

  gameMain.changeState(GameMain::FIELD);
  EXPECT_TRUE(gameMain.isSwordShown());
  EXPECT_FALSE(gameMain.getBlackScreen());
  EXPECT_EQ(obi->growStep, 0);
  rec->clearCalls();
  obi->draw();
  EXPECT_EQ(rec->texts(), (std::vector<std::string>{"drawBox(0,0,1280,19,0x010101,true)",
                                                    "drawBox(0,701,1280,720,0x010101,true)"}));
  for (int i = 0; i < 30; ++i) obi->draw();
  EXPECT_EQ(obi->shrinkStep, 20);
  EXPECT_EQ(hud->slidePosition, 0);
  rec->clearCalls();
  obi->draw();
  EXPECT_EQ(rec->texts(), (std::vector<std::string>{"drawBox(0,0,1280,0,0x010101,true)",
                                                    "drawBox(0,720,1280,720,0x010101,true)"}));
}

TEST_F(GameStateTest, MapEntryForTheShownMapOnlyMovesThePlayer) {
  auto hub = makeHub("lake");
  auto& camera = *Camera::getInstance();
  camera.x = 5;
  camera.y = 6;
  GameMainProbe::loadedMapFramesAgo(33);
  gameMain.requestMapChange({.mapName = "lake", .x = 300, .y = 400, .downFlag = true});
  gameMain.applyMapChange();
  EXPECT_EQ(gameMain.getMapMediator(), hub);
  EXPECT_EQ(gameMain.getFramesSinceMapLoad(), 33);
  EXPECT_EQ(camera.x, 5);
  // Dropped onto the ground: with none below, the whole drop of 4000.
  EXPECT_EQ(player->physics().pos, Coordinates(300, 400 - 4000));
  EXPECT_EQ(hub->journal.front(), "placePlayerAndFriends down");
  EXPECT_FALSE(gameMain.getPendingMapEntry());
}

TEST_F(GameStateTest, MapEntryToAnotherMapBuildsItAndMayEndTheEvent) {
  platform::VerboseLog traces;
  makeHub("lake");
  auto carrier = std::make_shared<Chara>();
  carriedBy(player, carrier);
  for (int i = 0; i < 3; ++i) queueHit(player, {});
  enterState(GameMain::EVENT_SUB);
  addMap("cave").fullDataLoaded = true;
  gameMain.requestMapChange({.mapName = "cave", .x = 300, .y = 400, .toField = true});
  gameMain.applyMapChange();
  auto hub = gameMain.getMapMediator();
  EXPECT_EQ(hub->getMapName(), "cave");
  EXPECT_EQ(hub->getPlayer(), player);
  EXPECT_EQ(gameMain.getFramesSinceMapLoad(), 0);
  EXPECT_TRUE(player->hits().queued().empty());
  EXPECT_TRUE(player->getCapturer().expired());
  EXPECT_TRUE(log.contains("maru end"));
  EXPECT_EQ(gameMain.getStateKind(), GameMain::FIELD);
  // The camera jumped to the player at once.
  EXPECT_EQ(Camera::getInstance()->x, Camera::getInstance()->getFollowTarget().x);
  EXPECT_FALSE(gameMain.getPendingMapEntry());
}

TEST_F(GameStateTest, StartupLoadsOnceThenPressStartBeginsANewGame) {
  // A save file with slot 3, and the tables on disk only: the start-up must
  // read both.
  SaveDataManager::getAllSaveData().saveDatas[3].playerData.mapName = "lake";
  ASSERT_TRUE(SaveDataManager::saveAllSaveData());
  SaveDataManager::resetInstance();
  writeGameDataFiles();
  SolidDataFacade::resetInstance();
  auto startup = gameMain.getStartupState();
  startup->update();
  EXPECT_NE(SolidDataFacade::getInstance()->getBGMData(false, "oboe.ogg"), nullptr);
  EXPECT_NE(SolidDataFacade::getInstance()->getSEData(false, "game_start"), nullptr);
  ASSERT_NE(SaveDataManager::getSaveData(3), nullptr);
  EXPECT_EQ(SaveDataManager::getSaveData(3)->playerData.mapName, "lake");
  EXPECT_EQ(SoundControler::getInstance()->getBGMName(), "oboe.ogg");
  // Loading again would fail without the files.
  std::filesystem::remove_all("GameData");
  auto title = startup->title;
  ASSERT_TRUE(title);
  EXPECT_EQ(title->frameCount, 1);

  // Z outside the press-start phase only steps the title.
  Keyboard::getInstance()->held[44] = 1;
  startup->update();
  EXPECT_EQ(title->frameCount, 2);
  EXPECT_EQ(startup->startCountdown, 0);

  title->state = HomeMenu::kPressStartPhase;
  startup->update();
  EXPECT_EQ(title->frameCount, 2);
  EXPECT_EQ(startup->startCountdown, 1);
  EXPECT_EQ(SoundControler::getInstance()->fadeCounter, 60);
  EXPECT_EQ(played(), (std::vector<std::string>{"sound/bgm/oboe.ogg", "sound/se/game_start.ogg"}));

  for (int i = 0; i < 4; ++i) startup->update();
  EXPECT_EQ(startup->startCountdown, 5);
  EXPECT_EQ(SaveDataManager::getPlayingData(), nullptr);
  EXPECT_EQ(gameMain.getStateKind(), GameMain::STARTUP);

  makeHub();
  startup->update();
  ASSERT_NE(SaveDataManager::getPlayingData(), nullptr);
  EXPECT_EQ(SaveDataManager::getCurrentSlot(), -1);
  EXPECT_EQ(SaveDataManager::getMapName(), "game_start_map");
  EXPECT_EQ(gameMain.getStateKind(), GameMain::FIELD);
  EXPECT_EQ(SoundControler::getInstance()->getBGMName(), "");
  EXPECT_EQ(title->frameCount, 2);

  // Sent back (an ending, the game over's new start): the title again from
  // its beginning with its music, over no map, waiting for a press.
  gameMain.changeState(GameMain::STARTUP);
  startup->update();
  EXPECT_EQ(gameMain.getStateKind(), GameMain::STARTUP);
  EXPECT_EQ(gameMain.getMapMediator(), nullptr);
  ASSERT_NE(startup->title, title);
  EXPECT_EQ(startup->title->frameCount, 1);
  EXPECT_EQ(startup->startCountdown, 0);
  EXPECT_EQ(SoundControler::getInstance()->getBGMName(), "oboe.ogg");
}

TEST_F(GameStateTest, TheLoopGoesFromTheTitleToTheField) {
  unsigned fieldFrom = 0;
  runFrames(10, -1, [&] {
    // The title is made by the start-up state's first step.
    if (gameMain.getFrameCount() == 1) gameMain.getStartupState()->title->state = HomeMenu::kPressStartPhase;
    if (gameMain.getFrameCount() == 3) rec->setKey(28, true);  // Enter, read on frame 4
    if (gameMain.getFrameCount() == 4) makeHub();
    if (!fieldFrom && gameMain.getStateKind() == GameMain::FIELD) fieldFrom = gameMain.getFrameCount();
  });
  // Pressed on frame 4, counted down on frames 5 to 8, started on frame 9.
  EXPECT_EQ(fieldFrom, 9u);
  ASSERT_NE(SaveDataManager::getPlayingData(), nullptr);
  EXPECT_EQ(SaveDataManager::getCurrentSlot(), -1);
  EXPECT_EQ(played(), (std::vector<std::string>{"sound/bgm/oboe.ogg", "sound/se/game_start.ogg"}));
}

TEST_F(GameStateTest, StartupDropsTheHubAndTheWindowModeIsSwitchedOnChange) {
  makeHub();
  GameStateStartup fresh;
  EXPECT_FALSE(gameMain.getMapMediator());

  gameMain.setWindowMode(true);
  EXPECT_EQ(rec->count("setWindowMode"), 0);
  gameMain.setWindowMode(false);
  EXPECT_FALSE(rec->windowed());
  EXPECT_FALSE(gameMain.isWindowed());
  EXPECT_EQ(rec->last("showCursor")->text(), "showCursor(true)");
}

}  // namespace
