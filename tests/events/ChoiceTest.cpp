// Choices, system messages and notes: the balloons' steps, geometry and
// input, and the commands that open, wait for and close them.
#include <climits>

#include <lua.hpp>

#include "support/EventsFixture.h"
#include "data/SaveDataManager.h"
#include "game/events/EventScript.h"
#include "core/ScriptReport.h"
#include "core/Strings.h"
#include "game/world/balloons/NoteBalloon.h"
#include "game/world/balloons/NumInputBalloon.h"
#include "game/world/balloons/SelectBalloon.h"
#include "game/world/balloons/SystemBalloon.h"
#include "game/world/balloons/TalkBalloon.h"
#include "game/events/TextContent.h"
#include "services/graphics/EffectImage.h"
#include "game/GameState.h"
#include "services/graphics/Image.h"
#include "gui/WindowImage.h"
#include "services/graphics/Text.h"
#include "support/ScriptCases.h"
#include "support/GameMainProbe.h"

namespace {

using platform::keys::kEnter;
using platform::keys::kEscape;
using platform::keys::kDown;
using platform::keys::kUp;
// The event key of the test configuration.
using platform::keys::kZ;

}  // namespace

class ChoiceTest : public EventTest {
 protected:
  void SetUp() override {
    EventTest::SetUp();
    addFont("SYS_BAL", 20, 20, 20).maxCols = 40;
    addFont("SELECT_BAL", 20, 24, 20).maxCols = 40;
    for (const char* file : {"sys_kado.png", "sys_hen.png", "sys_naka.png"})
      addPicture("image/UI/balloon/", file, 1, 16, 16);
    addSE("a_key", "a_key.ogg");
    addSE("talk_end", "talk_end.ogg");
    addSE("container_select", "container_select.ogg");
  }

  // The event runs as the game's running event in the main event state.
  std::shared_ptr<Event> run(const std::string& body) {
    script("choice", "function cause() return 1 end\nfunction load() end\nfunction result()\n" + body + "\nend\n");
    std::shared_ptr<Event> event = makeEvent("choice");
    GameMainProbe::countAsIn(GameMain::EVENT_MAIN);
    GameMainProbe::runState(gameMain.getEventMainState());
    gameMain.setMainEvent(event);
    return event;
  }
  // One update step of the game (the running event, then the balloons).
  void step(int n = 1) {
    for (int i = 0; i < n; ++i) gameMain.updateOnce();
  }
  int soundsLoaded(const std::string& file) {
    return static_cast<int>(std::count_if(rec->calls().begin(), rec->calls().end(), [&](const auto& c) {
      return c.name == "playSound" || (c.name == "loadSound" && c.args[0].find(file) != std::string::npos);
    }));
  }
  bool played(const std::string& file) {
    return std::any_of(rec->calls().begin(), rec->calls().end(), [&](const auto& c) {
      return c.name == "loadSound" && c.args[0].find(file) != std::string::npos;
    });
  }
  void idleMouse() {
    rec->setMouseButtons(0);
    Mouse::getInstance()->update();
    Mouse::getInstance()->update();
  }
};

TEST(EventChoiceFunctions, FunctionsOfNoLiveEventSayItAndOpenNothing) {
  const ScriptCase cases[] = {
      {"a note", "C_noteBalloon('n')", {}, {"該当するEventは存在しません。"}},
      {"a choice",
       "C_select(0, 1, 0, 0, 0, 1, {0, 'a'})",
       {},
       {"該当するEventは存在しません。"},
       [] { EXPECT_EQ(gameMain.selectBalloonCount(), 0u); }},
      {"closing a choice", "C_closeSelect(1)", {}, {"該当するEventは存在しません。"}},
      {"a system message",
       "C_systemMessage(1, 0, 0, 0, 's', 1, 1)",
       {},
       {"該当するEventは存在しません。"},
       [] { EXPECT_EQ(gameMain.systemBalloonCount(), 0u); }},
      {"closing it", "C_closeSystemMessage(1)", {}, {"該当するEventは存在しません。"}},
      {"cancelling a choice", "cancel(1)", {}, {"該当するEventは存在しません。"}},
  };
  runScriptCases(eventScriptModules, cases);
}

// ---------------------------------------------------------------------------
// The select balloon

TEST_F(ChoiceTest, ChoicesAreListedByKeyAndTheFirstIsPreselectedWithAnIdleMouse) {
  idleMouse();
  SelectBalloon b(640, 360, {{7, L"seven"}, {3, L"three"}});
  ASSERT_EQ(b.choiceList->size(), 2u);
  EXPECT_EQ((*b.choiceList)[0]->index, 3);
  EXPECT_EQ((*b.choiceList)[1]->index, 7);
  EXPECT_EQ(b.getCursorIndex(), 3);
  EXPECT_EQ(b.getResult(), SelectBalloon::kNoChoice);
  EXPECT_EQ(b.text->getLines(), (std::vector<std::wstring>{L"three", L"seven"}));
  // One column of cells the longest choice wide (5 x 20 + 6) and a line high.
  EXPECT_EQ(b.choiceList->cellWidth, 106u);
  EXPECT_EQ(b.choiceList->cellHeight, 30u);
  EXPECT_EQ(b.layer / 10, 94);
  EXPECT_EQ(b.getState(), Balloon::kOpening);
}

TEST_F(ChoiceTest, AConfirmDuringTheOpeningDecidesAndTheBalloonClosesOnItsFirstShownStep) {
  idleMouse();
  auto b = std::make_shared<SelectBalloon>(640, 360, std::map<int, std::wstring>{{3, L"a"}, {7, L"b"}});
  tapKey(kEnter);
  EXPECT_EQ(b->updateState(), 0);
  releaseKeys();
  EXPECT_TRUE(b->decided);
  EXPECT_EQ(b->getResult(), 3);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(b->updateState(), 0) << i;
  EXPECT_EQ(b->getState(), Balloon::kShown);
  EXPECT_EQ(b->updateState(), 1);
  EXPECT_EQ(b->getState(), Balloon::kClosing);
  // No "talk_end": the balloon closed itself.
  EXPECT_FALSE(played("talk_end.ogg"));
  for (int i = 0; i < 5; ++i) EXPECT_EQ(b->updateState(), 0);
  EXPECT_EQ(b->updateState(), 1);
  EXPECT_TRUE(b->isClosed());
  EXPECT_EQ(b->getResult(), 3);
}

TEST_F(ChoiceTest, TheArrowMovesToTheSecondKeyAndAConfirmAndACancelTogetherDecide) {
  idleMouse();
  auto b = std::make_shared<SelectBalloon>(640, 360, std::map<int, std::wstring>{{7, L"b"}, {3, L"a"}});
  for (int i = 0; i < 7; ++i) b->updateState();
  ASSERT_EQ(b->getState(), Balloon::kShown);
  tapKey(kDown);
  b->updateState();
  releaseKeys();
  // The pointer warp lands at the next mouse read; the next step selects there.
  Mouse::getInstance()->update();
  b->updateState();
  EXPECT_EQ(b->getCursorIndex(), 7);
  rec->setKey(kEnter, true);
  rec->setKey(kEscape, true);
  Keyboard::getInstance()->update();
  EXPECT_EQ(b->updateState(), 1);
  releaseKeys();
  EXPECT_TRUE(b->decided);
  EXPECT_FALSE(b->cancelled);
  EXPECT_EQ(b->getResult(), 7);
}

TEST_F(ChoiceTest, AMovingMouseSelectsNothingSoEnterDoesNothingButCancelWorks) {
  rec->setMousePosition(5, 5);
  Mouse::getInstance()->update();
  rec->setMousePosition(9, 9);
  Mouse::getInstance()->update();
  auto b = std::make_shared<SelectBalloon>(640, 360, std::map<int, std::wstring>{{0, L"a"}, {1, L"b"}});
  EXPECT_EQ(b->getCursorIndex(), -1);
  for (int i = 0; i < 7; ++i) b->updateState();
  tapKey(kEnter);
  EXPECT_EQ(b->updateState(), 0);
  releaseKeys();
  EXPECT_FALSE(b->decided);
  tapKey(kEscape);
  EXPECT_EQ(b->updateState(), 1);
  releaseKeys();
  EXPECT_EQ(b->getResult(), SelectBalloon::kCancelled);
}

TEST_F(ChoiceTest, ChoicesAppearOnlyWhenShownAndFadeInOverTenSteps) {
  idleMouse();
  auto b = std::make_shared<SelectBalloon>(640, 360, std::map<int, std::wstring>{{0, L"a"}});
  std::shared_ptr<FontText> choice = (*b->choiceList)[0]->text;
  for (int i = 0; i < 6; ++i) b->updateState();
  rec->clearCalls();
  b->draw();
  EXPECT_EQ(rec->count("drawString") + rec->count("drawStringToHandle"), 0);
  b->updateState();
  b->draw();
  EXPECT_EQ(choice->getAlpha(), 178);
  for (int i = 0; i < 3; ++i) b->updateState();
  b->draw();
  EXPECT_EQ(choice->getAlpha(), 255);
}

// ---------------------------------------------------------------------------
// The system and note balloons

TEST_F(ChoiceTest, ASystemBalloonCentresItsFrameAndMarkOnItsAnchor) {
  auto b = std::make_shared<SystemBalloon>();
  EXPECT_TRUE(b->isClosed());
  b->x = 640;
  b->y = 360;
  b->showText(0, L"ABCDEFGHIJ\nABCDEFGHIJ", true);
  EXPECT_EQ(b->getState(), Balloon::kOpening);
  b->updateState();
  // Opening step 0: a point at the anchor, transparent.
  EXPECT_EQ(b->frame->topLeft.x, 640);
  EXPECT_EQ(b->frame->alpha, 0);
  for (int i = 0; i < 6; ++i) b->updateState();
  ASSERT_EQ(b->getState(), Balloon::kShown);
  b->update();
  b->updateState();
  EXPECT_EQ(b->frame->topLeft.x, 520);
  EXPECT_EQ(b->frame->topLeft.y, 320);
  EXPECT_EQ(b->frame->topRight.x, 760);
  EXPECT_EQ(b->frame->bottomLeft.y, 400);
  EXPECT_EQ(b->frame->alpha, 200);
  ASSERT_TRUE(b->mark);
  EXPECT_EQ(b->mark->screenX, 745);
  EXPECT_EQ(b->mark->screenY, 385);
  EXPECT_EQ(b->text->getX(), 540);
  EXPECT_EQ(b->text->getY(), 340);
}

// An anchor a script placed at the edge of the int range keeps the box and
// its text on that side, held to the range rather than wrapped around it.
TEST_F(ChoiceTest, ASystemBalloonAnchoredAtTheEdgeOfTheIntRangeIsHeldToIt) {
  auto b = std::make_shared<SystemBalloon>();
  b->x = static_cast<float>(INT_MAX);
  b->y = static_cast<float>(INT_MIN);
  b->showText(0, L"ABCDEFGHIJ", true);
  for (int i = 0; i < 7; ++i) b->updateState();
  ASSERT_EQ(b->getState(), Balloon::kShown);
  b->update();
  b->updateState();
  EXPECT_GT(b->frame->topLeft.x, 0);
  EXPECT_EQ(b->frame->topRight.x, INT_MAX);
  EXPECT_EQ(b->frame->topLeft.y, INT_MIN);
  EXPECT_GT(b->text->getX(), 2147483000);
  EXPECT_EQ(b->text->getY(), INT_MIN);
}

TEST_F(ChoiceTest, TheGameReplacesTheTextOfAnOpenIdAndItsLayerOnlyForALayerOfZeroOrMore) {
  gameMain.showSystemBalloon(4, 100, 200, 0, -1, L"one", false);
  auto b = gameMain.getSystemBalloon(4);
  const int ownLayer = b->layer;
  EXPECT_EQ(ownLayer / 10, 95);
  for (int i = 0; i < 7; ++i) b->updateState();
  gameMain.showSystemBalloon(4, 300, 400, 0, -1, L"two", false);
  EXPECT_EQ(gameMain.getSystemBalloon(4), b);
  EXPECT_EQ(b->layer, ownLayer);
  EXPECT_EQ(b->getState(), Balloon::kShown);
  EXPECT_EQ(b->text->getLines(), std::vector<std::wstring>{L"two"});
  EXPECT_EQ(b->x, 300);
  gameMain.showSystemBalloon(4, 300, 400, 0, 0, L"three", false);
  EXPECT_EQ(b->layer, 0);
}

TEST_F(ChoiceTest, ANoteOpensInSevenStepsClosesItselfOnStep62AndIsGoneAfterStep67) {
  std::weak_ptr<NoteBalloon> note = NoteBalloon::show(L"note");
  std::shared_ptr<NoteBalloon> b = note.lock();
  ASSERT_TRUE(b);
  std::vector<int> states;
  for (int i = 1; i <= 67; ++i) {
    b->stepOverlay(false);
    states.push_back(b->getState());
  }
  EXPECT_EQ(states[5], Balloon::kOpening);
  EXPECT_EQ(states[6], Balloon::kShown);
  EXPECT_EQ(states[60], Balloon::kShown);
  EXPECT_EQ(states[61], Balloon::kClosing);
  EXPECT_EQ(states[65], Balloon::kClosing);
  EXPECT_EQ(states[66], Balloon::kClosed);
  EXPECT_TRUE(played("talk_end.ogg"));
  EXPECT_TRUE(b->overlayDone());
}

// ---------------------------------------------------------------------------
// The commands

TEST_F(ChoiceTest, SelectWaitsForTheChoiceThenCloseWithASecondArgumentWaitsForTheClosing) {
  idleMouse();
  auto event = run("C_select(0, 2, 0, 0, 0, 2, {3, 'three', 1, 'one'}) coroutine.yield()\n"
                   "setFlag('chosen', getSelectInfo(2, CLICK))\n"
                   "C_closeSelect(2, 1) coroutine.yield() setFlag('closed', 1)");
  step();
  auto b = gameMain.getSelectBalloon(2);
  ASSERT_TRUE(b);
  EXPECT_EQ((*b->choiceList)[0]->index, 1);
  step(8);
  EXPECT_EQ(flag("chosen"), -1);
  lua_State* L = event->getMainState();
  const auto asks = [L](const char* query) {
    if (luaL_dostring(L, (std::string("return ") + query).c_str()) != 0) return -100.0;
    const double v = lua_tonumber(L, -1);
    lua_settop(L, 0);
    return v;
  };
  EXPECT_EQ(asks("getSelectInfo(2, CLICK)"), SelectBalloon::kNoChoice);
  EXPECT_EQ(asks("getSelectInfo(2, CURSOR)"), -1);  // the pointer has not reached a choice yet
  EXPECT_EQ(asks("getSelectInfo(2, 7)"), 0);
  EXPECT_EQ(asks("getSelectInfo(9, CURSOR)"), 0);
  // A cancelled choice, then cancel() makes it wait again.
  b->cancelled = true;
  EXPECT_EQ(asks("getSelectInfo(2, CLICK)"), SelectBalloon::kCancelled);
  b->cancelled = false;
  rec->clearCalls();
  // The pointer reaches the preselected choice at this mouse read.
  tapKey(kEnter);
  step();
  releaseKeys();
  EXPECT_TRUE(b->decided);
  EXPECT_EQ(asks("getSelectInfo(2, CLICK)"), 1);
  EXPECT_EQ(asks("getSelectInfo(2, CURSOR)"), 1);
  asks("cancel(2)");
  EXPECT_FALSE(b->decided);
  EXPECT_EQ(asks("getSelectInfo(2, CLICK)"), SelectBalloon::kNoChoice);
  b->decided = true;
  step();
  EXPECT_TRUE(played("a_key.ogg"));
  step();
  EXPECT_EQ(flag("chosen"), 1);
  // The balloon closes itself; the close command waits for the end.
  step();
  EXPECT_EQ(flag("closed"), -1);
  EXPECT_TRUE(gameMain.getSelectBalloon(2));
  for (int i = 0; i < 10 && flag("closed") != 1; ++i) step();
  EXPECT_EQ(flag("closed"), 1);
  EXPECT_FALSE(gameMain.getSelectBalloon(2));
}

TEST_F(ChoiceTest, TheNoWaitSelectRunsOnAndCloseWithTheNumberAloneDoesNotWait) {
  idleMouse();
  auto event = run("C_select(1, 5, 0, 0, 0, 1, {0, 'a'}) setFlag('ran', 1) coroutine.yield()\n"
                   "C_closeSelect(5) coroutine.yield() setFlag('ran', 2)");
  step();
  EXPECT_EQ(flag("ran"), 1);
  ASSERT_TRUE(gameMain.getSelectBalloon(5));
  EXPECT_EQ(gameMain.getSelectBalloon(5)->getResult(), SelectBalloon::kNoChoice);
  step();
  step();
  EXPECT_EQ(flag("ran"), 2);
  // The closing goes on without the script.
  EXPECT_TRUE(gameMain.getSelectBalloon(5));
  step(8);
  EXPECT_FALSE(gameMain.getSelectBalloon(5));
}

TEST_F(ChoiceTest, ACountBeyondTheTableAddsNoEmptyChoicesAndARepeatedKeyKeepsItsFirstText) {
  idleMouse();
  run("C_select(1, 6, 0, 0, 0, 1000000000, {2, 'x', 2, 'y', 0, 'z'})");
  step();
  auto b = gameMain.getSelectBalloon(6);
  ASSERT_TRUE(b);
  ASSERT_EQ(b->choiceList->size(), 2u);
  EXPECT_EQ((*b->choiceList)[0]->text->getLines()[0], L"z");
  EXPECT_EQ((*b->choiceList)[1]->text->getLines()[0], L"x");
}

TEST_F(ChoiceTest, ASystemMessageWaitsForTheConfirmThenItsCloseWaitsForTheClosing) {
  auto event = run("C_systemMessage(1, 640, 360, 0, 'Saved.', 1, 1) coroutine.yield() setFlag('read', 1)\n"
                   "C_closeSystemMessage(1) coroutine.yield() setFlag('closed', 1)");
  step();
  auto b = gameMain.getSystemBalloon(1);
  EXPECT_EQ(b->x, 640);
  // Stepped by the game and by its command: the opening takes four steps.
  step(4);
  EXPECT_EQ(b->getState(), Balloon::kShown);
  b->update();
  step(3);
  EXPECT_EQ(flag("read"), -1);
  ASSERT_TRUE(b->text->isAllShown());
  tapKey(kZ);
  step();
  releaseKeys();
  EXPECT_TRUE(played("a_key.ogg"));
  step();
  EXPECT_EQ(flag("read"), 1);
  // Confirmed, it waits for the script's close.
  EXPECT_EQ(b->getState(), Balloon::kClosing);
  for (int i = 0; i < 10 && flag("closed") != 1; ++i) step();
  EXPECT_EQ(flag("closed"), 1);
  EXPECT_EQ(gameMain.systemBalloonCount(), 0u);
}

TEST_F(ChoiceTest, ANoteBlocksUntilItHasClosedItselfAndMissingBalloonsFinishAtOnce) {
  auto event = run("C_noteBalloon('note') coroutine.yield() setFlag('noted', 1)\n"
                   "C_closeSelect(9, 1) C_closeSystemMessage(9) coroutine.yield() setFlag('noted', 2)");
  step();
  for (int i = 0; i < 66; ++i) {
    Drawer::getInstance()->draw(true);
    step();
  }
  EXPECT_EQ(flag("noted"), -1);
  Drawer::getInstance()->draw(true);
  step();
  step();
  EXPECT_EQ(flag("noted"), 1);
  step();
  EXPECT_EQ(flag("noted"), 2);
}

// ---------------------------------------------------------------------------
// The number input balloon

class NumInputTest : public ChoiceTest {
 protected:
  std::shared_ptr<NumInputBalloon> open(int maxValue) {
    auto b = std::make_shared<NumInputBalloon>(640, 360, L"いくつ？", maxValue);
    for (int i = 0; i < 7; ++i) b->updateState();
    EXPECT_EQ(b->getState(), Balloon::kShown);
    return b;
  }
  std::wstring shown(const NumInputBalloon& b) { return b.valueElement.lock()->getLines().at(0); }
};

TEST_F(NumInputTest, CountingWrapsAtBothEndsAndShowsFullWidthDigits) {
  struct Case {
    int maxValue;
    int key;
    int taps;
    const wchar_t* digits;
  };
  const Case cases[] = {
      {5, kDown, 1, L"5"}, {5, kUp, 6, L"0"}, {0, kUp, 1, L"0"}, {0, kDown, 1, L"0"}, {99, kUp, 12, L"12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.taps);
    auto b = open(c.maxValue);
    for (int i = 0; i < c.taps; ++i) {
      tapKey(c.key);
      b->updateState();
      releaseKeys();
    }
    EXPECT_EQ(b->digits, c.digits);
    EXPECT_EQ(shown(*b), toFullWidth(c.digits));
  }
  // A stack of the int's end sold: counting past it wraps to 0.
  auto b = open(INT_MAX);
  for (int key : {kDown, kUp}) {
    tapKey(key);
    b->updateState();
    releaseKeys();
    EXPECT_EQ(b->digits, key == kDown ? L"2147483647" : L"0");
  }
}

TEST_F(NumInputTest, HoldingUpForThreeHundredFramesCounts153Times) {
  auto b = open(99);
  for (int i = 0; i < 300; ++i) {
    holdKey(kUp, true);
    b->updateState();
  }
  releaseKeys();
  EXPECT_EQ(b->digits, L"53");
}

TEST_F(NumInputTest, AConfirmWinsOverACancelOfTheSameStepAndTheBalloonThenCloses) {
  auto b = open(99);
  tapKey(kUp);
  b->updateState();
  releaseKeys();
  rec->setKey(kEnter, true);
  rec->setKey(kEscape, true);
  Keyboard::getInstance()->update();
  EXPECT_EQ(b->updateState(), 1);
  // The press is used up for anything after the balloon in this frame.
  EXPECT_NE(Keyboard::getInstance()->getHeldFrames(kEnter), 1);
  releaseKeys();
  EXPECT_TRUE(b->decided);
  EXPECT_FALSE(b->cancelled);
  EXPECT_EQ(b->getValue(), 1);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(b->updateState(), 0);
  EXPECT_EQ(b->updateState(), 1);
  EXPECT_TRUE(b->isClosed());
  EXPECT_EQ(b->getValue(), 1);
}

TEST_F(NumInputTest, InputBeforeTheBalloonIsShownIsIgnoredAndACancelKeepsTheValueUnset) {
  auto b = std::make_shared<NumInputBalloon>(640, 360, L"いくつ？", 9);
  tapKey(kEnter);
  b->updateState();
  EXPECT_EQ(Keyboard::getInstance()->getHeldFrames(kEnter), 1);
  releaseKeys();
  EXPECT_FALSE(b->decided);
  for (int i = 0; i < 6; ++i) b->updateState();
  tapKey(kEscape);
  EXPECT_EQ(b->updateState(), 1);
  releaseKeys();
  EXPECT_TRUE(b->cancelled);
  EXPECT_EQ(b->getValue(), -1);
}

// A scene whose body fails goes back to the field and closes at once what
// it left on the screen: the talk balloon it spoke in, its choice and system
// message, the dream text, its screen text, its effect and its black
// screen, in either event state. What another event shows stays.
TEST_F(ChoiceTest, AFailedSceneClosesWhatItLeftOnTheScreen) {
  auto mura = addTalker("mura", 300, 0);
  auto other = addTalker("other", 500, 0);
  for (const char* state : {"EVENT_MAIN", "EVENT_SUB"}) {
    SCOPED_TRACE(state);
    script("scene", std::string("function cause() return 1 end\nfunction load() end\nfunction result()\n"
                                "  changeGameState(") +
                        state +
                        ")\n"
                        "  C_subSpeech('mura', 'Hello', 0) C_select(1, 2, 0, 0, 0, 1, {0, 'a'})\n"
                        "  C_systemMessage(1, 640, 360, 0, 'Saved.', 1, 1, 0) C_dreamSpeech('', 'dream', 0, 0)\n"
                        "  C_text(1, 'F', 0, 0, 10, 1, 'text', 0) C_black(1, 100, 0)\n"
                        "  effect('spark.png', 3, 600, 1, 1, 1, 1, 100, 0, ADD)\n"
                        "  C_wait(2) coroutine.yield()\n"
                        "  error('boom')\nend\n");
    GameMainProbe::countAsIn(GameMain::FIELD);
    GameMainProbe::runState(gameMain.getFieldState());
    auto event = makeEvent("scene");
    event->update();
    ASSERT_NE(gameMain.getStateKind(), GameMain::FIELD);
    other->speak(0, L"not the scene's", false);
    gameMain.showSystemBalloon(9, 0, 0, 0, -1, L"not the scene's", false);
    std::weak_ptr<TalkBalloon> talk = mura->talkBalloon;
    std::weak_ptr<SelectBalloon> choice = gameMain.getSelectBalloon(2);
    std::weak_ptr<SystemBalloon> message = gameMain.getSystemBalloon(1);
    std::shared_ptr<FontText> dream = DreamContent::dreamText();
    std::shared_ptr<TextContent> text = event->texts.at(1).lock();
    std::weak_ptr<EffectImage> spark = event->effects.at(3);
    ASSERT_TRUE(!talk.expired() && !choice.expired() && !message.expired() && dream && text);
    EXPECT_TRUE(text->drawable->isRegistered());
    EXPECT_TRUE(gameMain.getBlackScreen());

    for (int i = 0; i < 3; ++i) event->update();
    EXPECT_EQ(gameMain.getStateKind(), GameMain::FIELD);
    EXPECT_TRUE(log.contains("event/scene.lua:10: boom")) << ::testing::PrintToString(log.lines());
    EXPECT_FALSE(mura->talkBalloon);
    EXPECT_TRUE(talk.expired() && choice.expired() && message.expired() && spark.expired());
    EXPECT_FALSE(DreamContent::dreamText());
    EXPECT_FALSE(dream->isRegistered());
    EXPECT_FALSE(text->drawable->isRegistered());
    EXPECT_FALSE(gameMain.getBlackScreen());
    EXPECT_TRUE(other->talkBalloon);
    EXPECT_TRUE(gameMain.getSystemBalloon(9));

    // The next case starts from nothing shown.
    gameMain.getMapMediator()->closeTalkBalloons();
    gameMain.clearSystemBalloons();
    forgetScriptReports();
    log.clear();
  }
}
