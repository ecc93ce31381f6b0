#include <filesystem>
#include <fstream>
#include <map>

#include "game/world/actors/Player.h"
#include "core/FrameClock.h"
#include "services/graphics/Drawer.h"
#include "data/Scrambler.h"
#include "data/archive/ArchiveFiles.h"
#include "data/qz/QzReader.h"
#include "data/records/GameDataFiles.h"
#include "game/world/balloons/SelectBalloon.h"
#include "game/world/balloons/SystemBalloon.h"
#include "services/graphics/Text.h"
#include "game/world/map/MapMediator.h"
#include "game/world/skills/Skill.h"
#include "support/GameFixture.h"
#include "support/GameMainProbe.h"
#include "support/GameReset.h"
#include "support/SkillInside.h"

namespace {

using platform::Answer;

// Calls of one name, counted per displayed frame (frame 1 ends at the first
// waitFrame).
std::map<int, int> perFrame(const platform::recording::RecordingPlatform& rec, const std::string& name) {
  std::map<int, int> out;
  int frame = 1;
  for (const auto& c : rec.calls()) {
    if (c.name == "waitFrame") ++frame;
    if (c.name == name) ++out[frame];
  }
  return out;
}

std::map<unsigned, int> stepsPerFrame(const ProbeState& p) {
  std::map<unsigned, int> out;
  for (unsigned f : p.stepFrames) ++out[f];
  return out;
}

class GameMainTest : public GameFixture {};

TEST_F(GameMainTest, CtrlFastForwardsOnlyInEventStatesWhileSkippingIsAllowed) {
  struct Case {
    int kind;
    bool skipEnabled;
    int key;  // held key, -1 none
    bool slowMotion;
    int steps;
  };
  const Case cases[] = {
      {GameMain::FIELD, true, 29, false, 1},       {GameMain::STARTUP, true, 29, false, 1},
      {GameMain::EVENT_MAIN, false, 29, false, 1}, {GameMain::EVENT_MAIN, true, -1, false, 1},
      {GameMain::EVENT_MAIN, true, 29, false, 4},  {GameMain::EVENT_SUB, true, 157, false, 4},
      {GameMain::EVENT_MAIN, true, 29, true, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " skip " << c.skipEnabled << " key " << c.key
                                    << " slow " << c.slowMotion);
    TearDown();
    SetUp();
    // The start-up state's first step loads the tables back from the game
    // folder, the constant with them.
    setConstant("SKIP_SPEED", 4.9);
    if (c.key >= 0) rec->setKey(c.key, true);
    gameMain.setSkipEnabled(c.skipEnabled);
    // A slow-motion request is ignored while fast-forwarding.
    auto slow = std::make_shared<Skill>();
    slowBy(slow, 2);
    if (c.slowMotion) gameMain.addSpeedChanger(slow);
    runFrames(4, c.kind);
    auto steps = stepsPerFrame(*probe);
    for (unsigned f = 2; f <= 4; ++f) {
      EXPECT_EQ(steps[f], c.steps) << "frame " << f;
      // Every skipped step but the last is followed by an advance-only pass.
      EXPECT_EQ(passes[f], c.steps) << "frame " << f;
    }
    EXPECT_EQ(perFrame(*rec, "present")[3], 1);
  }
}

TEST_F(GameMainTest, SlowMotionStepsEveryNthFrameAndAnExpiredRequestCostsOneFrame) {
  auto skill = std::make_shared<Skill>();
  slowBy(skill, 3);
  gameMain.addSpeedChanger(skill);
  EXPECT_EQ(gameMain.getSpeedDivisor(), 3);
  runFrames(14, GameMain::FIELD, [&] {
    if (gameMain.getFrameCount() == 10) skill.reset();
  });
  EXPECT_EQ(probe->stepFrames, (std::vector<unsigned>{3, 6, 9, 12, 13, 14}));
  EXPECT_EQ(gameMain.speedChangerCount(), 0u);
  EXPECT_EQ(gameMain.getSpeedDivisor(), 1);
}

TEST_F(GameMainTest, SpeedDivisorOfTheNewestLiveRequest) {
  auto older = std::make_shared<Skill>();
  slowBy(older, 2);
  auto newer = std::make_shared<Skill>();
  slowBy(newer, 5);
  gameMain.addSpeedChanger(older);
  gameMain.addSpeedChanger(newer);
  EXPECT_EQ(gameMain.getSpeedDivisor(), 5);
  newer.reset();
  // An expired newest request answers 1 and is not removed here.
  EXPECT_EQ(gameMain.getSpeedDivisor(), 1);
  EXPECT_EQ(gameMain.speedChangerCount(), 2u);
}

// Requests stop at 64, the ended ones going first, then the oldest: a skill
// asking every frame pushes out its own, without a word; skills taking
// turns push out each other's, said once.
TEST_F(GameMainTest, SlowMotionRequestsStopAtSixtyFour) {
  auto one = std::make_shared<Skill>();
  slowBy(one, 2);
  auto other = std::make_shared<Skill>();
  slowBy(other, 3);
  platform::LogCapture console;
  for (int i = 0; i < 1000; ++i) gameMain.addSpeedChanger(one);
  EXPECT_EQ(gameMain.speedChangerCount(), std::size_t{64});
  EXPECT_TRUE(console.lines().empty());
  for (int i = 0; i < 1000; ++i) gameMain.addSpeedChanger(i % 2 ? one : other);
  EXPECT_EQ(gameMain.speedChangerCount(), std::size_t{64});
  EXPECT_EQ(gameMain.getSpeedDivisor(), 2);
  EXPECT_EQ(console.lines(), std::vector<std::string>{"slow motion: 64 requests are held; the oldest gives way"});
  one.reset();
  gameMain.addSpeedChanger(other);
  EXPECT_EQ(gameMain.speedChangerCount(), std::size_t{33});
}

TEST_F(GameMainTest, SlowMotionDivisorBelowOneStepsEveryFrame) {
  auto skill = std::make_shared<Skill>();
  slowBy(skill, 0);
  gameMain.addSpeedChanger(skill);
  runFrames(4, GameMain::FIELD);
  EXPECT_EQ(probe->stepFrames, (std::vector<unsigned>{2, 3, 4}));
}

TEST_F(GameMainTest, ThirtyFpsDrawsAndPresentsEvenFramesOnlyButStepsEveryFrame) {
  playingConfig().is30FPS = true;
  runFrames(6, GameMain::FIELD);
  EXPECT_EQ(probe->stepFrames, (std::vector<unsigned>{2, 3, 4, 5, 6}));
  auto presents = perFrame(*rec, "present");
  auto clears = perFrame(*rec, "clearScreen");
  for (int f = 1; f <= 6; ++f) {
    EXPECT_EQ(presents[f], f % 2 == 0 ? 1 : 0) << "frame " << f;
    EXPECT_EQ(clears[f], f % 2 == 0 ? 1 : 0) << "frame " << f;
    // Odd frames still advance the drawables.
    EXPECT_EQ(passes[f], 1) << "frame " << f;
  }
}

TEST_F(GameMainTest, CloseRequestIsAnsweredByModeAndAnswer) {
  struct Case {
    bool windowed;
    Answer answer;
    int asks;         // question boxes over frames 2..5
    unsigned endsAt;  // last frame shown
  };
  const Case cases[] = {
      {true, Answer::No, 1, 5},
      {true, Answer::Yes, 1, 2},
      {true, Answer::Other, 4, 5},  // the request stands: asked again every frame
      {true, Answer::NotShown, 1, 2},  // no box to ask with: the player's request holds
      {false, Answer::No, 1, 5},    // full screen asks as well
      {false, Answer::Yes, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "windowed " << c.windowed << " answer " << static_cast<int>(c.answer));
    TearDown();
    SetUp();
    rec->setWindowMode(c.windowed);
    rec->setAnswer(c.answer);
    int result = runFrames(5, GameMain::FIELD, [&] {
      if (gameMain.getFrameCount() == 2) rec->setCloseRequested(true);
    });
    EXPECT_EQ(rec->count("askYesNo"), c.asks);
    if (c.asks > 0) {
      const auto* ask = rec->last("askYesNo");
      EXPECT_EQ(ask->args, (std::vector<std::string>{"本当に終了しますか？", "ゲーム終了確認"}));
    }
    EXPECT_EQ(gameMain.getFrameCount(), c.endsAt);
    EXPECT_TRUE(gameMain.isQuitting());
    // A quit ends the loop without the window going: the result is 0.
    EXPECT_EQ(result, c.endsAt == 5 ? -1 : 0);
    if (c.answer == Answer::No) {
      EXPECT_FALSE(rec->closeRequested());
    }
  }
}

TEST_F(GameMainTest, WindowGoneBeforeTheFirstFrameEndsAtOnce) {
  rec->setWindowGone(true);
  EXPECT_NE(gameMain.run(), 0);
  EXPECT_TRUE(gameMain.isQuitting());
  EXPECT_EQ(gameMain.getFrameCount(), 0u);
  EXPECT_EQ(rec->count("present"), 0);
}

TEST_F(GameMainTest, FrameClockFollowsTheMillisecondCounter) {
  rec->setMillis(5000);
  runFrames(3, GameMain::FIELD);
  // The third frame started two sixtieths after the first.
  EXPECT_NEAR(currentTime, 5.033, 1e-9);
  EXPECT_NEAR(frameTime, 0.017, 1e-9);
}

TEST_F(GameMainTest, BlackScreenKeepsItsLayerUntilRemoved) {
  gameMain.init();
  gameMain.setBlackScreen(100, 42);
  EXPECT_EQ(gameMain.getBlackScreen()->layer, 10000);
  EXPECT_EQ(gameMain.getBlackScreen()->alpha, 100);
  EXPECT_TRUE(gameMain.getBlackScreen()->isRegistered());

  gameMain.removeBlackScreen();
  EXPECT_FALSE(gameMain.getBlackScreen());
  gameMain.setBlackScreen(60, 42);
  ASSERT_TRUE(gameMain.getBlackScreen());
  EXPECT_EQ(gameMain.getBlackScreen()->layer, 42);

  rec->clearCalls();
  Drawer::getInstance()->draw(false);
  EXPECT_EQ(rec->texts(), (std::vector<std::string>{"setBlend(1,60)", "drawBox(0,0,1280,720,0x010101,true)",
                                                    "setBlend(0,255)"}));
}

TEST_F(GameMainTest, MapFadeBoxFadesOverTheDarkenFrames) {
  SolidDataFacade::getInstance()->setConstant("MAP_DARKEN_FRAME", 10);
  gameMain.init();
  struct Case {
    int frames;
    int alpha;  // -1: no box
  };
  for (Case c : {Case{0, 255}, Case{5, 127}, Case{9, 25}, Case{10, -1}, Case{40, -1}}) {
    GameMainProbe::loadedMapFramesAgo(c.frames);
    rec->clearCalls();
    gameMain.getOverlay()->draw();
    if (c.alpha < 0) {
      EXPECT_TRUE(rec->calls().empty()) << c.frames;
    } else {
      EXPECT_EQ(rec->texts(),
                (std::vector<std::string>{"setBlend(1," + std::to_string(c.alpha) + ")",
                                          "drawBox(0,0,1280,720,0x000000,true)", "setBlend(0,255)"}))
          << c.frames;
    }
  }
}

TEST_F(GameMainTest, FramesSinceTheMapLoadStopAtTheirLargestValue) {
  SolidDataFacade::getInstance()->setConstant("MAP_DARKEN_FRAME", 10);
  GameMainProbe::loadedMapFramesAgo(INT32_MAX - 1);
  runFrames(3, GameMain::FIELD);
  EXPECT_EQ(gameMain.getFramesSinceMapLoad(), INT32_MAX);
  for (const std::string& call : rec->texts()) EXPECT_NE(call, "drawBox(0,0,1280,720,0x000000,true)");
}

TEST_F(GameMainTest, MapFadeOfZeroFramesDrawsNothing) {
  gameMain.init();
  GameMainProbe::loadedMapFramesAgo(0);
  gameMain.getOverlay()->draw();
  EXPECT_EQ(rec->count("drawBox"), 0);
  EXPECT_TRUE(log.contains("MAP_DARKEN_FRAMEという定数は存在しません。"));
}

TEST_F(GameMainTest, SystemBalloonsCloseThroughTheUpdateStep) {
  gameMain.init();
  EXPECT_EQ(gameMain.closeSystemBalloon(7), 1);

  gameMain.showSystemBalloon(7, 100, 200, 0, -1, L"hello", false);
  auto balloon = gameMain.getSystemBalloon(7);
  int defaultLayer = balloon->layer;
  EXPECT_GE(defaultLayer, 950);
  EXPECT_LT(defaultLayer, 960);
  gameMain.showSystemBalloon(7, 300, 400, 0, 5, L"again", false);
  EXPECT_EQ(gameMain.getSystemBalloon(7), balloon);
  EXPECT_EQ(balloon->layer, 5);
  EXPECT_EQ(balloon->text->getLines(), std::vector<std::wstring>{L"again"});
  EXPECT_EQ(balloon->x, 300.0f);
  EXPECT_TRUE(balloon->isRegistered());

  // Asked to close, it needs six steps of its state machine before it is gone.
  EXPECT_EQ(gameMain.closeSystemBalloon(7), 0);
  GameMainProbe::runState(probe);
  for (int i = 0; i < 5; ++i) gameMain.updateOnce();
  EXPECT_EQ(gameMain.closeSystemBalloon(7), 0);
  gameMain.updateOnce();
  EXPECT_EQ(gameMain.closeSystemBalloon(7), 1);
  EXPECT_EQ(gameMain.systemBalloonCount(), 0u);
}

TEST_F(GameMainTest, SelectBalloonIsCentredAndReplacedUnderItsId) {
  gameMain.openSelectBalloon(3, {{0, L"yes"}, {1, L"no"}});
  auto first = gameMain.getSelectBalloon(3);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->x, 640);
  EXPECT_EQ(first->y, 360);
  EXPECT_EQ(first->getResult(), SelectBalloon::kNoChoice);
  gameMain.openSelectBalloon(3, {{0, L"a"}});
  EXPECT_NE(gameMain.getSelectBalloon(3), first);
  EXPECT_EQ(gameMain.getSelectBalloon(3)->choiceList->size(), 1u);
  EXPECT_EQ(gameMain.closeSelectBalloon(4), 1);
}

TEST_F(GameMainTest, NewHubTakesOverPlayerAndCompanions) {
  beginEmptyPlay();
  auto player = std::make_shared<Player>();
  auto old = std::make_shared<MapMediator>(100, 100, "a");
  old->setPlayer(player);
  old->setFriends({{"mio", std::make_shared<Chara>()}});
  gameMain.newMapMediator(old);
  gameMain.newMapMediator(std::make_shared<MapMediator>(200, 200, "b"));
  auto hub = gameMain.getMapMediator();
  EXPECT_EQ(hub->getMapName(), "b");
  EXPECT_EQ(hub->getPlayer(), player);
  EXPECT_EQ(hub->getFriends().size(), 1u);
}

TEST_F(GameMainTest, FastForwardAlsoWhenTheStateAsksForIt) {
  GameMainProbe::runState(probe);
  GameMainProbe::countAsIn(GameMain::EVENT_MAIN);
  EXPECT_FALSE(gameMain.isFastForward());
  probe->hurry = true;
  EXPECT_TRUE(gameMain.isFastForward());
}

}  // namespace

namespace {

class StartGameTest : public GameFixture {};

// The window is titled with the game's own name, from its data.
TEST_F(StartGameTest, SetsUpThePlatformRunsTheLoopAndEndsWithZero) {
  std::filesystem::create_directories("GameData");
  writeArchiveFile("GameData/" + scrambleResourceName(kGameInfoLogicalName), GameInfo{"池のほとり"});
  rec->failPath("font/uzura.ttf");
  rec->setWindowGone(true);
  EXPECT_EQ(startGame(), 0);
  const auto* init = rec->last("init");
  ASSERT_TRUE(init);
  EXPECT_EQ(init->args, (std::vector<std::string>{"池のほとり", "1280", "720", "true", "103"}));
  EXPECT_TRUE(log.contains("フォントの読み込みに失敗しました。デフォルトのフォントで起動します。"));
  EXPECT_EQ(rec->last("setDefaultFont")->text(), "setDefaultFont(うずらフォント,20,3)");
  EXPECT_EQ(rec->last("setBackgroundColor")->text(), "setBackgroundColor(1,1,1)");
  EXPECT_EQ(rec->count("shutdown"), 1);
  EXPECT_TRUE(gameMain.isQuitting());
  EXPECT_TRUE(qz::useArchive());
  EXPECT_EQ(qz::archiveExtension(), "qz");
  qz::setUseArchive(false);
}

// A game that gives no name of its own is not shown under another's: the
// program's name stands, and a name file that cannot be read is said.
TEST_F(StartGameTest, AGameWithoutANameIsTitledLakesong) {
  rec->setWindowGone(true);
  EXPECT_EQ(startGame(), 0);
  EXPECT_EQ(rec->last("init")->args.at(0), "Lakesong");
  EXPECT_FALSE(log.contains("ゲームの名前"));

  std::filesystem::create_directories("GameData");
  std::ofstream("GameData/" + scrambleResourceName(kGameInfoLogicalName)) << "not an archive";
  resetGameState();
  EXPECT_EQ(startGame(), 0);
  EXPECT_EQ(rec->last("init")->args.at(0), "Lakesong");
  EXPECT_TRUE(log.contains("ゲームの名前を読めません: GameData/GameInfo"));
  qz::setUseArchive(false);
}

TEST_F(StartGameTest, PlatformThatCannotStartEndsStartUp) {
  rec->setInitResult(false);
  EXPECT_EQ(startGame(), -1);
  EXPECT_EQ(rec->count("processMessages"), 0);
  EXPECT_EQ(rec->count("addFontFile"), 0);
}

}  // namespace

namespace {

class GameLoopHooksTest : public GameFixture {};

TEST_F(GameLoopHooksTest, AutomatedRunsSeeEachFrameBeforeItsMessagesAndAfterItsDrawing) {
  std::vector<std::string> seen;
  GameMain::LoopHooks hooks;
  hooks.maxFrames = 3;
  hooks.beforeMessages = [&](long n) { seen.push_back("messages " + std::to_string(n)); };
  hooks.afterDraw = [&](long n) {
    seen.push_back("drawn " + std::to_string(n) + " presents " + std::to_string(rec->count("present")));
  };
  // The start-up state loads the tables from the game folder.
  writeGameDataFiles();
  gameMain.run(hooks);
  EXPECT_EQ(seen, (std::vector<std::string>{"messages 0", "drawn 0 presents 0", "messages 1",
                                            "drawn 1 presents 1", "messages 2", "drawn 2 presents 2"}));
  EXPECT_EQ(gameMain.getFrameCount(), 3u);
  EXPECT_TRUE(gameMain.isQuitting());

  // A run of no frames shows none.
  TearDown();
  SetUp();
  writeGameDataFiles();
  hooks.maxFrames = 0;
  seen.clear();
  gameMain.run(hooks);
  EXPECT_EQ(seen, std::vector<std::string>{"messages 0"});
  EXPECT_EQ(gameMain.getFrameCount(), 0u);
}

}  // namespace
