// The event host: starting, resuming, waiting, re-arming, the load pass,
// separate interpreters, the menu pause and script errors.
#include <lua.hpp>

#include "support/EventsFixture.h"
#include "data/SaveDataManager.h"
#include "game/events/EventContent.h"
#include "game/events/EventScript.h"
#include "game/GameState.h"
#include "support/ScriptCases.h"
#include "support/GameMainProbe.h"

namespace {


// A state whose menu is open or shut at the test's word.
class MenuState : public GameState {
 public:
  void update() override {}
  void enter() override {}
  void leave() override {}
  bool isMenuOpen() override { return open; }
  bool open = false;
};

}  // namespace

TEST(EventScriptModules, EachNameRegisteredOnceAndEveryCommandOfTheQueueIsThere) {
  expectEachNameRegisteredOnce(eventScriptModules);
  expectEachNameRegisteredOnce(eventLoadModules);
  std::vector<std::string> names = registeredNames(eventScriptModules);
  for (const char* name :
       {"C_wait", "C_black", "C_unblack", "C_cameraMove", "C_zoom", "C_playSE", "C_fadeoutBGM", "C_changeBGMVolume",
        "C_waitEffect", "C_fadeoutEnemy", "C_motion", "C_inputKey", "C_shop", "C_compose", "C_text", "deleteText",
        "C_mainSpeech", "C_subSpeech", "C_closeTalkBalloon", "C_dreamSpeech", "C_closeDream", "changeGameState",
        "loadGlue", "getFlag", "setFlag", "EVENT_SUB", "EVENT_MAIN", "FIELD", "HOME_MENU"})
    EXPECT_EQ(std::count(names.begin(), names.end(), name), 1) << name;
  EXPECT_EQ(registeredNames(eventLoadModules), std::vector<std::string>{"loadGlue"});
}

TEST(EventScriptModules, FunctionsOfNoLiveEventSayItAndDoNothing) {
  const ScriptCase cases[] = {
      {"a command", "C_wait(3)", {}, {"該当するEventは存在しません。"}},
      {"a speech", "C_mainSpeech('a', 'b')", {}, {"該当するEventは存在しません。"}},
      {"the state", "changeGameState(FIELD)", {}, {"該当するEventは存在しません。"}},
  };
  runScriptCases(eventScriptModules, cases);
}

TEST_F(EventTest, OnlyTheNumberOneStartsAndTheBodyRunsInThatSameStep) {
  script("start", "answers = {2, true, '1', 1}\nfunction load() end\n"
                  "n = 0\n"
                  "function cause() n = n + 1 return answers[n] end\n"
                  "function result() setFlag('ran', n) C_wait(2) coroutine.yield() setFlag('after', n) end\n");
  auto event = makeEvent("start");
  for (int i = 0; i < 3; ++i) event->update();
  EXPECT_FALSE(event->isStarted());
  EXPECT_EQ(flag("ran"), -1);
  event->update();
  EXPECT_TRUE(event->isStarted());
  EXPECT_EQ(flag("ran"), 4);
  // The wait was stepped once in the step that queued it: one more step
  // finishes it, and the body resumes on the step after.
  ASSERT_EQ(event->contents.size(), 1u);
  EXPECT_EQ(std::static_pointer_cast<WaitContent>(event->contents.front())->count, 1);
  event->update();
  EXPECT_TRUE(event->contents.empty());
  EXPECT_EQ(flag("after"), -1);
  event->update();
  EXPECT_EQ(flag("after"), 4);
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(EventTest, ThePositiveNumberOfTheBodyReArmsItWithANewThreadWhileItsCommandsRunOn) {
  script("again", "function cause() return 1 end\nfunction load() end\n"
                  "function result() setFlag('runs', getFlag('runs') + 1) C_unblack(5, 0) return 1 end\n");
  auto event = makeEvent("again");
  lua_State* first = event->getThread();
  gameMain.setSkipEnabled(false);
  event->update();
  EXPECT_EQ(flag("runs"), 0);  // -1 + 1
  EXPECT_FALSE(event->isStarted());
  EXPECT_NE(event->getThread(), first);
  EXPECT_TRUE(gameMain.isSkipEnabled());
  EXPECT_EQ(event->contents.size(), 1u);
  // The new thread is anchored: a full collection leaves it to resume.
  lua_gc(event->getMainState(), LUA_GCCOLLECT, 0);
  event->update();
  EXPECT_EQ(flag("runs"), 1);
  EXPECT_EQ(event->contents.size(), 2u);
  // A function called from the new thread still finds its event.
  EXPECT_EQ(Event::find(event->getThread(), false), event);
}

// A failing body writes its error once, under the author's file and line,
// and is never resumed again.
TEST_F(EventTest, AFinishedOrFailedBodyIsNeverResumed) {
  script("ends", "function cause() return 1 end\nfunction load() end\n"
                 "function result() setFlag('n', getFlag('n') + 1) if getFlag('n') == 0 then error('boom') end end\n");
  auto event = makeEvent("ends");
  for (int i = 0; i < 4; ++i) event->update();
  EXPECT_EQ(flag("n"), 0);
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"event/ends.lua:3: boom", "ends.luaのresultの中身が不正です"}));

  script("plain", "function cause() return 1 end\nfunction result() setFlag('m', getFlag('m') + 1) end\n");
  auto plain = makeEvent("plain");
  for (int i = 0; i < 4; ++i) plain->update();
  EXPECT_EQ(flag("m"), 0);
}

// A scene whose body fails (an error, a typo in a function's name, a body
// that runs away) ends: the game goes back to the field and plays on. A
// failing event that runs no scene leaves the state alone.
TEST_F(EventTest, ASceneWhoseBodyFailsEndsInTheField) {
  struct Case {
    const char* what;
    const char* after;
    const char* line;
  };
  const Case cases[] = {
      {"an error", "local n = nil\nn = n + 1", "event/scene.lua:4: attempt to perform arithmetic on local 'n'"},
      {"a misspelt function", "\nC_mainSpeach('村長', 'a')", "event/scene.lua:4: attempt to call global 'C_mainSpeach'"},
      {"a runaway", "\nwhile true do end", "event/scene.luaは命令数の上限を超えても終わらないので、以後は呼びません"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    script("scene", std::string("function cause() return 1 end\nfunction result() changeGameState(EVENT_MAIN) "
                                "C_wait(2) coroutine.yield()\n") +
                        c.after + " end\n");
    GameMainProbe::countAsIn(GameMain::FIELD);
    GameMainProbe::runState(gameMain.getFieldState());
    auto event = makeEvent("scene");
    event->update();
    EXPECT_EQ(gameMain.getStateKind(), GameMain::EVENT_MAIN);
    {
      ScriptCallBudget budget(2'000'000);
      for (int i = 0; i < 3; ++i) event->update();
    }
    EXPECT_EQ(gameMain.getStateKind(), GameMain::FIELD);
    EXPECT_TRUE(log.contains(c.line)) << ::testing::PrintToString(log.lines());
  }

  script("field", "function cause() return 1 end\nfunction result() error('boom') end\n");
  GameMainProbe::countAsIn(GameMain::EVENT_MAIN);
  auto other = makeEvent("field");
  other->update();
  EXPECT_EQ(gameMain.getStateKind(), GameMain::EVENT_MAIN);
}

// A cause() that fails is reported once and polled on: one that fails for
// seconds (it reads what another script has yet to make) and then answers 1
// starts its event.
TEST_F(EventTest, ACauseThatFailsForAWhileAndThenAnswersStartsItsEvent) {
  script("late", "function cause() setFlag('polls', getFlag('polls') + 1)\n"
                 "  if getFlag('ready') < 1 then return getFlagg('x') end return 1 end\n"
                 "function result() setFlag('ran', 1) end\n");
  auto event = makeEvent("late");
  for (int i = 0; i < 300; ++i) event->update();  // five seconds of play
  EXPECT_FALSE(event->isStarted());
  EXPECT_EQ(flag("polls"), 299);  // from -1
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"event/late.lua:2: attempt to call global 'getFlagg' (a nil value)",
                                                   "late.luaのcauseの中身が不正です",
                                                   " 原因: event/late.lua:2: attempt to call global 'getFlagg' (a nil "
                                                   "value)"}));
  SaveDataManager::setFlag("ready", 1);
  event->update();
  EXPECT_TRUE(event->isStarted());
  EXPECT_EQ(flag("ran"), 1);
}

TEST_F(EventTest, NothingAdvancesWhileTheMenuIsOpen) {
  script("paused", "function cause() setFlag('asked', getFlag('asked') + 1) return 1 end\n"
                   "function result() C_wait(3) coroutine.yield() setFlag('done', 1) end\n");
  auto menu = std::make_shared<MenuState>();
  GameMainProbe::runState(menu);
  auto event = makeEvent("paused");
  event->update();  // asked once, the wait counts 1
  menu->open = true;
  for (int i = 0; i < 5; ++i) event->update();
  EXPECT_EQ(flag("asked"), 0);
  EXPECT_EQ(std::static_pointer_cast<WaitContent>(event->contents.front())->count, 1);
  menu->open = false;
  event->update();
  event->update();
  EXPECT_EQ(flag("done"), -1);
  event->update();
  EXPECT_EQ(flag("done"), 1);
}

TEST_F(EventTest, EachEventHasItsOwnInterpreter) {
  script("twin", "function cause() return 1 end\n"
                 "function result() if seen then setFlag('seen', 1) end seen = true end\n");
  auto a = makeEvent("twin");
  owner->startEvent(2, "twin", owner, gameMain.getMapMediator().get());
  auto b = std::dynamic_pointer_cast<Event>(owner->childEvents[2]);
  a->update();
  b->update();
  EXPECT_NE(a->getMainState(), b->getMainState());
  EXPECT_EQ(flag("seen"), -1);
}

TEST_F(EventTest, TheTopLevelSeesNoHostFunctionAndLoadSeesOnlyLoadGlue) {
  script("early", "defined = 1\n"
                  "function cause() return defined end\n"
                  "function load() C_wait(1) end\n"
                  "function result() setFlag('later', later or 0) end\n"
                  "C_wait(1)\nlater = 1\n");
  auto event = makeEvent("early");
  // Named as the author wrote it, not by its stored name.
  const std::string file = "event/early.lua";
  ASSERT_EQ(log.lines().size(), 2u);
  EXPECT_EQ(log.lines()[0], file + "の中身が間違っています");
  EXPECT_NE(log.lines()[1].find(" 原因: "), std::string::npos);
  log.clear();
  event->update();
  // The load pass runs the file again in its scratch interpreter (the same
  // top-level failure), then load() fails: it has no C_wait.
  EXPECT_TRUE(log.contains(file + "のloadの中身が間違っています"));
  EXPECT_EQ(log.lines().back(), "early.luaにload()がありません");
  EXPECT_TRUE(event->isLoaded());
  EXPECT_EQ(flag("later"), 0);
  log.clear();
  event->update();
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(EventTest, AMissingScriptCostsItsLinesAndNeverStarts) {
  auto event = makeEvent("nowhere");
  EXPECT_EQ(log.lines().size(), 2u);
  log.clear();
  event->update();
  ASSERT_EQ(log.lines().size(), 3u);
  EXPECT_EQ(log.lines()[1], "nowhere.luaのcauseの中身が不正です");
  EXPECT_EQ(log.lines()[2].rfind(" 原因: ", 0), 0u);
  EXPECT_FALSE(event->isStarted());
}

// A cause or a body that never returns is stopped once: the cause as a
// failing cause (its three lines, not started), the body as a failing body
// (it ends without a line of its own), each then switched off with the one
// line that says so. The event's script never runs again, so the game goes
// on at full speed.
TEST_F(EventTest, ACauseOrBodyThatNeverReturnsIsStoppedAndSwitchedOff) {
  script("spin", "n = 0\nfunction cause() n = n + 1 if n == 1 then while true do end end return 1 end\n"
                 "function load() end\nfunction result() setFlag('spun', 1) end\n");
  auto event = makeEvent("spin");
  log.clear();
  event->update();
  ASSERT_EQ(log.lines().size(), 4u);
  EXPECT_NE(log.lines()[0].find("instruction budget"), std::string::npos) << log.lines()[0];
  EXPECT_EQ(log.lines()[1], "spin.luaのcauseの中身が不正です");
  EXPECT_EQ(log.lines()[3], "event/spin.luaは命令数の上限を超えても終わらないので、以後は呼びません");
  EXPECT_FALSE(event->isStarted());
  log.clear();
  // Its cause would answer 1 now: switched off, it is not asked.
  event->update();
  EXPECT_FALSE(event->isStarted());
  EXPECT_EQ(flag("spun"), -1);
  EXPECT_TRUE(log.lines().empty()) << ::testing::PrintToString(log.lines());

  script("body", "function cause() return 1 end\nfunction load() end\n"
                 "function result() setFlag('spun', 1) while true do end end\n");
  auto body = makeEvent("body");
  log.clear();
  body->update();
  EXPECT_TRUE(body->isStarted());
  EXPECT_EQ(flag("spun"), 1);
  EXPECT_EQ(log.lines(),
            std::vector<std::string>{"event/body.luaは命令数の上限を超えても終わらないので、以後は呼びません"});
  log.clear();
  body->restart();
  body->update();
  EXPECT_FALSE(body->isStarted());
  EXPECT_TRUE(log.lines().empty()) << ::testing::PrintToString(log.lines());
}

TEST_F(EventTest, AScriptThatReplacesItsOwnEventRunsToTheEndOfItsStep) {
  // What addLua with the event's own number does: the owner drops the event
  // while its body runs.
  script("self", "function cause() return 1 end\n"
                 "function result() replaceMe() setFlag('after', 1) C_wait(1, 0) end\n");
  auto event = makeEvent("self");
  std::weak_ptr<Event> watched = event;
  event.reset();
  static std::shared_ptr<PlainOwner> current;
  current = owner;
  lua_register(watched.lock()->getMainState(), "replaceMe", [](lua_State*) -> int {
    current->startEvent(1, "self", current, gameMain.getMapMediator().get());
    return 0;
  });
  owner->update();
  current.reset();
  EXPECT_EQ(flag("after"), 1);
  EXPECT_TRUE(watched.expired());
  EXPECT_NE(owner->childEvents[1], nullptr);
}

TEST_F(EventTest, ChangeGameStateEntersAndLeavesTheEventStates) {
  script("state", "function cause() return 1 end\n"
                  "function result() changeGameState(EVENT_MAIN) coroutine.yield() changeGameState(0)"
                  " coroutine.yield() changeGameState(FIELD) end\n");
  GameMainProbe::countAsIn(GameMain::FIELD);
  GameMainProbe::runState(gameMain.getFieldState());
  auto event = makeEvent("state");
  event->update();
  EXPECT_EQ(gameMain.getStateKind(), GameMain::EVENT_MAIN);
  EXPECT_EQ(gameMain.getMainEvent(), event);
  event->update();
  EXPECT_EQ(log.lines().back(),
            "event/state.lua:2: [イベントスクリプトエラー @ state] changeGameState()でFIELD,EVENT,HOME_MENU以外の引数が使われました");
  event->update();
  EXPECT_EQ(gameMain.getStateKind(), GameMain::FIELD);
}

TEST_F(EventTest, AnItemUseResumesWithoutCauseAndEachOneRunsTheBodyAfresh) {
  script("consume/flute", "function cause() return 0 end\nfunction load() setFlag('x', 1) end\n"
                          "function result() setFlag('blown', getFlag('blown') + 1) return 1 end\n");
  auto use = std::make_shared<Event>(gameMain.plays(), std::weak_ptr<EventOwner>(), "consume/flute", -1);
  use->registerLuaStates(use);
  EXPECT_EQ(use->resume(), 1);
  EXPECT_TRUE(use->isLoaded());
  EXPECT_EQ(use->resume(), 1);
  EXPECT_EQ(flag("blown"), 1);  // -1, 0, 1
  // load() ran in its own interpreter, without the flags.
  EXPECT_EQ(flag("x"), -1);
  EXPECT_TRUE(log.contains("consume/flute.luaにload()がありません"));
}
