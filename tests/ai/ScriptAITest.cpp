// Script AIs: the key bank over several steps, the four results, the load
// hook, the failures, the id registry and the host functions with their
// getInfo keys, on a live hub with the heroine.
#include <gtest/gtest.h>

#include <fstream>

#include "game/world/actors/Chara.h"
#include "game/world/actors/Player.h"
#include "game/world/ai/AIFunctions.h"
#include "game/world/ai/ScriptAI.h"
#include "data/Scrambler.h"
#include "support/CharaInside.h"
#include "support/CharaQueryCases.h"
#include "support/GameRoot.h"
#include "support/MapFixture.h"
#include "support/ScriptCases.h"

namespace {

using maptest::groundData;

constexpr int kUp = 200, kDown = 208, kLeft = 203, kRight = 205, kZ = 44, kX = 45, kC = 46, kS = 31, kD = 32;
constexpr int kNineteen[] = {kUp, kDown, kLeft, kRight, kZ, kX, kC, kS, kD, 11, 2, 3, 4, 5, 6, 7, 8, 9, 10};

class ScriptAITest : public maptest::MapTest {
 protected:
  void SetUp() override {
    root = std::make_unique<ScratchGameRoot>();
    MapTest::SetUp();
    makeHub(2000, 1000);
    hub->setPlayer(heroine = std::make_shared<Player>());
    chara = std::make_shared<Chara>();
    chara->setHub(hub);
    chara->setName("kaeru");
    takeLog();
  }
  void TearDown() override {
    ai.reset();
    MapTest::TearDown();
    root.reset();
  }
  // The script under its stored name, and a registered AI running it. (The
  // AI before it goes first: the characters of one script share what was
  // compiled of its file while any of them lives.)
  std::shared_ptr<ScriptAI> makeAI(const std::string& source, const std::string& func = "ai") {
    ai.reset();
    std::ofstream(root->root() / "GameData" / scrambleResourceName("ai/test.lua"), std::ios::binary)
        << source;
    ai = std::make_shared<ScriptAI>(chara, "ai/test.lua", func);
    ScriptAI::registerInstance(ai);
    return ai;
  }
  // Runs `chunk` in the AI's interpreter; its results as text.
  std::vector<std::string> eval(const std::string& chunk) {
    lua_State* L = ai->getLuaState();
    lua_settop(L, 0);
    std::vector<std::string> out;
    if (luaL_dostring(L, chunk.c_str()) != 0) return {std::string("error: ") + lua_tostring(L, -1)};
    for (int i = 1; i <= lua_gettop(L); ++i)
      out.push_back(lua_type(L, i) == LUA_TSTRING ? lua_tostring(L, i)
                    : lua_isnil(L, i)             ? "nil"
                                                  : std::to_string(lua_tonumber(L, i)));
    lua_settop(L, 0);
    return out;
  }
  std::string idText() const { return std::to_string(ai->getInstanceId()); }

  std::unique_ptr<ScratchGameRoot> root;
  std::shared_ptr<Player> heroine;
  std::shared_ptr<Chara> chara;
  std::shared_ptr<ScriptAI> ai;
};

TEST_F(ScriptAITest, TheKeyBankCountsHeldAndReleasedStepsOverThreeUpdates) {
  makeAI("function ai(id) return L_CUR, U_CUR, Z_KEY, X_KEY end");
  for (int step = 1; step <= 3; ++step) {
    ai->update();
    for (int key : {kLeft, kUp, kZ, kX}) EXPECT_EQ(ai->getKeyInputFrame(key), step) << key;
    for (int key : kNineteen) {
      if (key == kLeft || key == kUp || key == kZ || key == kX) continue;
      EXPECT_EQ(ai->getKeyInputFrame(key), 0) << key;
      // Released since the first step: every released key ends on step 1.
      EXPECT_EQ(ai->getIsKeyInputEnd(key), step == 1) << key;
    }
    EXPECT_EQ(ai->getIsKeyInputStart(kZ), step == 1);
    EXPECT_EQ(ai->getPrevKeyInputFrame(kZ), step - 1);
    EXPECT_EQ(ai->getPrevKeyInputFrame(kLeft), step - 1);
  }
  // Only the arrows, Z, X, C and D keep their previous counts.
  EXPECT_EQ(ai->getPrevKeyInputFrame(kS), 0);
  EXPECT_EQ(ai->getPrevKeyInputFrame(2), 0);
  // Keys outside the bank.
  for (int key : {256, -1}) {
    EXPECT_EQ(ai->getKeyInputFrame(key), -1);
    EXPECT_EQ(ai->getPrevKeyInputFrame(key), -1);
    EXPECT_FALSE(ai->getIsKeyInputStart(key));
    EXPECT_FALSE(ai->getIsKeyInputEnd(key));
  }
  EXPECT_TRUE(takeLog().empty());
}

TEST_F(ScriptAITest, EachResultPressesOnlyItsOwnKind) {
  const struct {
    const char* returns;
    std::vector<int> held;
  } cases[] = {
      {"4, 3, 0, 0", {kRight}},  // 3 is no vertical code
      {"0, 0, 5, 5", {kZ}},      // one button, held once
      {"3, 2, 9, 19", {kLeft, kDown, kD, 10}},
      {"1, 4, 1, 4", {}},                      // arrows press nothing as buttons
      {"3, 1, 7, nil", {}},                    // the last result is no number
      {"2.9, 1.2, 6.7, 0", {kLeft, kUp, kC}},  // rounded
  };
  for (const auto& c : cases) {
    makeAI(std::string("function ai(id) return ") + c.returns + " end");
    ai->update();
    for (int key : kNineteen) {
      const bool held = std::find(c.held.begin(), c.held.end(), key) != c.held.end();
      EXPECT_EQ(ai->getKeyInputFrame(key), held ? 1 : 0) << c.returns << " key " << key;
    }
  }
}

TEST_F(ScriptAITest, FailuresAreReportedAndReleaseEveryKey) {
  makeAI("function ai(id) return L_CUR, 0, 0, 0 end\nsetPos(1, 2, 3)");
  auto lines = takeLog();
  ASSERT_EQ(lines.size(), 2u);
  // The script's path in the author's sources, not its stored name.
  EXPECT_EQ(lines[0], "ai/test.luaの_aiNameの中身が間違っています");
  EXPECT_TRUE(lines[1].starts_with(" 原因: ")) << lines[1];
  // The chunk defined the function before it failed: the AI goes on.
  ai->update();
  EXPECT_EQ(ai->getKeyInputFrame(kLeft), 1);

  makeAI("function ai(id) error('boom') end");
  ai->update();
  lines = takeLog();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("boom"), std::string::npos);
  EXPECT_EQ(lines[1], "ai.luaの中身が不正です");
  EXPECT_EQ(ai->getKeyInputFrame(kLeft), 0);
  EXPECT_EQ(ai->getIsKeyInputEnd(kLeft), true);
}

TEST_F(ScriptAITest, TheLoadHookRunsLoadWithThePreloadFunctions) {
  makeAI(
      "function load() loaded = type(loadSE) .. type(loadBGM) .. type(loadChara) end\n"
      "function ai(id) return 0, 0, 0, 0 end");
  EXPECT_EQ(eval("return type(loadSE)"), (std::vector<std::string>{"nil"}));
  ai->runLoadHook();
  EXPECT_EQ(eval("return loaded"), (std::vector<std::string>{"functionfunctionfunction"}));

  makeAI("function load() error('no load') end");
  ai->runLoadHook();
  auto lines = takeLog();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], "ai/test.lua.luaのload()の中身が不正です");
}

TEST_F(ScriptAITest, HostFunctionsActOnTheAIsCharacter) {
  makeAI("function ai(id) return 0, 0, 0, 0 end");
  const std::string id = idText();
  chara->resizeBody(40, 30, 5);
  eval("changeBodySize(" + id + ", NULL_POS, 80, NULL_POS)");
  EXPECT_EQ(std::make_tuple(chara->body().bodyWidth, chara->body().bodyHeight, chara->body().bodyShiftY),
            std::make_tuple(40, 80, 5));
  eval("setPos(" + id + ", 120.5, 300)");
  EXPECT_EQ(chara->physics().pos, Coordinates(120.5, 300));
  eval("cancelKB(" + id + ")");
  EXPECT_TRUE(chara->knockbackCancelRequested());
  eval("setMapMessage(0, 'door', 3.7)");
  EXPECT_EQ(eval("return getMapMessage(0, 'door'), getMapMessage(0, 'none')"),
            (std::vector<std::string>{"3.000000", "-1.000000"}));
  EXPECT_EQ(eval("return getIntersection(0, 0, 900, 10, 900)"),
            (std::vector<std::string>{"2147483647.000000", "2147483647.000000"}));
  addGround(groundData({{0, 500}, {2000, 500}}, false));
  EXPECT_EQ(eval("return getIntersection(0, 100, 600, 100, 400)"),
            (std::vector<std::string>{"100.000000", "500.000000"}));
  EXPECT_EQ(eval("return checkAlive(" + id + ", 1)"), (std::vector<std::string>{"0.000000"}));
  EXPECT_TRUE(takeLog().empty());
}

TEST_F(ScriptAITest, GetInfoAnswersItsKeys) {
  makeAI("function ai(id) return 0, 0, 0, 0 end");
  const std::string id = idText();
  heroine->motion().placeAt(Coordinates(300, 400));
  rememberLanding(heroine, Coordinates(250, 380));
  chara->motion().placeAt(Coordinates(10, 20));
  figuresOf(chara).hp = 7;
  figuresOf(chara).maxHP = 9;
  chara->motion().face(true);
  auto q = [&](const std::string& key) { return eval("return getInfo(" + id + ", " + key + ")"); };
  using V = std::vector<std::string>;
  EXPECT_EQ(q("P_POS"), (V{"300.000000", "400.000000"}));
  EXPECT_EQ(q("P_LAST_LAND_POS"), (V{"250.000000", "380.000000"}));
  EXPECT_EQ(q("MY_POS"), (V{"10.000000", "20.000000"}));
  EXPECT_EQ(q("MY_HP"), (V{"7.000000"}));
  EXPECT_EQ(q("MY_MAXHP"), (V{"9.000000"}));
  EXPECT_EQ(q("MY_NAME"), (V{"kaeru"}));
  EXPECT_EQ(q("MY_ISLEFT"), (V{"1.000000"}));
  EXPECT_EQ(q("USING_SKILL_NAME"), (V{"null"}));
  EXPECT_EQ(q("18"), (V{"test_map"}));
  EXPECT_EQ(eval("return get(" + id + ", 18)"), (V{"test_map"}));
  for (const char* none : {"9", "37", "0", "-1"}) EXPECT_EQ(q(none), V{}) << none;
  // In the air: no ground line, but the last one is remembered.
  EXPECT_EQ(q("GND_BEGIN"), (V{"2147483647.000000", "2147483647.000000"}));
  EXPECT_EQ(q("GND_SLIP"), (V{"0.000000"}));
  auto ground = addGround(groundData({{100, 500}, {400, 500}, {700, 600}}, false));
  const auto second = *std::next(ground->lines.begin());
  chara->motion().setGroundLine(second);
  chara->motion().setGroundLine(nullptr);
  auto pair = [](const Coordinates& p) { return V{std::to_string(p.x), std::to_string(p.y)}; };
  EXPECT_EQ(q("GND_BEGIN"), (V{"2147483647.000000", "2147483647.000000"}));
  EXPECT_EQ(q("LAST_GND_BEGIN"), pair(ground->lines.front()->begin));  // the chain's start
  EXPECT_EQ(q("LAST_GND_LINE_END"), pair(second->getEnd()));
}

TEST_F(ScriptAITest, TheKeysSharedWithTheSkillHostReachTheirOwnQuestions) {
  makeAI("function ai(id) return 0, 0, 0, 0 end");
  auto chain = addGround(groundData({{0, 100}, {1000, 100}, {2000, 300}, {3000, 300}}, false));
  CharaQueryHost host{[&](const std::string& key) { return eval("return getInfo(" + idText() + ", " + key + ")"); },
                      [](double v) { return std::to_string(v); }, [](const std::string& text) { return text; }};
  expectSharedKeysReachTheirQuestions(host, *chara, *heroine, *std::next(chain->lines.begin()));
}

TEST_F(ScriptAITest, AnIdWithoutAnAIIsReportedAndAnswersTheFallback) {
  makeAI("function ai(id) return 0, 0, 0, 0 end");
  const std::string gone = idText();
  makeAI("function ai(id) return 0, 0, 0, 0 end");  // the first AI is destroyed
  takeLog();
  using V = std::vector<std::string>;
  EXPECT_EQ(eval("return checkAlive(" + gone + ", 1)"), (V{"-1.000000"}));
  EXPECT_EQ(eval("return summonEnemy(" + gone + ", 'x', 0, 0, 0, 0, 0, 0, 0)"), (V{"-1.000000"}));
  EXPECT_EQ(eval("return getInfo(" + gone + ", MY_POS)"), V{});
  auto lines = takeLog();
  ASSERT_EQ(lines.size(), 3u);
  // Said with the calling script's place.
  EXPECT_EQ(lines[0], "[string \"return checkAlive(" + gone + ", 1)\"]:1: スクリプトが存在しない実体「" + gone +
                          "」番にアクセスしました");
  // An AI whose character is gone answers the fallback without a line.
  chara.reset();
  EXPECT_EQ(eval("return checkAlive(" + idText() + ", 1)"), (V{"-1.000000"}));
  EXPECT_TRUE(takeLog().empty());
  EXPECT_EQ(ScriptAI::instances().count(std::stoi(gone)), 0u);
}

// The characters of one script share its interpreter, each with globals and
// chunk locals of its own, and the host's names over whatever its chunk set
// under them; a switch-off stops them together, and a character made after
// it gets a fresh interpreter.
TEST_F(ScriptAITest, CharactersOfOneScriptShareItsInterpreterNotTheirGlobals) {
  makeAI(
      "local steps = 0\n"
      "function getInfo() return 'mine' end\n"
      "function ai(id) steps = steps + 1; count = (count or 0) + 10\n"
      "  if hog then while true do hog[#hog + 1] = string.rep('x', 1000000) .. #hog end end\n"
      "  return L_CUR, 0, 0, 0 end\n"
      "function probe(id) return steps, count, type(getInfo(id, MY_POS)) end");
  auto makeOther = [this] {
    auto other = std::make_shared<Chara>();
    other->setHub(hub);
    auto made = std::make_shared<ScriptAI>(other, "ai/test.lua", "ai");
    ScriptAI::registerInstance(made);
    return std::make_pair(other, made);
  };
  auto [otherChara, other] = makeOther();
  ai->update();
  ai->update();
  other->update();
  using V = std::vector<std::string>;
  EXPECT_EQ(eval("return probe(" + idText() + ")"), (V{"2.000000", "20.000000", "number"}));
  std::swap(ai, other);
  EXPECT_EQ(eval("return probe(" + idText() + ")"), (V{"1.000000", "10.000000", "number"}));
  std::swap(ai, other);
  EXPECT_EQ(scriptMemoryBytes(ai->getLuaState()), scriptMemoryBytes(other->getLuaState()));

  // A crowd of them holds a little each, not an interpreter each.
  const std::size_t before = scriptMemoryBytes(ai->getLuaState());
  std::vector<std::pair<std::shared_ptr<Chara>, std::shared_ptr<ScriptAI>>> crowd;
  for (int i = 0; i < 50; ++i) crowd.push_back(makeOther());
  for (auto& [c, made] : crowd) made->update();
  EXPECT_LT((scriptMemoryBytes(ai->getLuaState()) - before) / 50, std::size_t{16} << 10);
  takeLog();

  // Past its memory (the pool made small, so that this is soon): emptied
  // once the call is over, its characters' threads with it; they answer no
  // keys, and none touches what went.
  struct SmallPool {
    SmallPool() { setScriptPoolLimit(scriptPoolBytes() + (std::size_t{8} << 20)); }
    ~SmallPool() { setScriptPoolLimit(kScriptPoolLimit); }
  } small;
  eval("hog = {}");
  ai->update();
  EXPECT_EQ(ai->getKeyInputFrame(kLeft), 0);
  other->update();
  EXPECT_EQ(other->getKeyInputFrame(kLeft), 0);
  EXPECT_EQ(other->getLuaState(), nullptr);
  other->runLoadHook();
  crowd.clear();
  auto [lateChara, late] = makeOther();
  late->update();
  EXPECT_EQ(late->getKeyInputFrame(kLeft), 1);
  const auto lines = takeLog();
  // The failure, the step's report and the switch-off: one character's.
  ASSERT_EQ(lines.size(), 3u) << ::testing::PrintToString(lines);
  EXPECT_EQ(lines[2], "ai/test.luaはメモリの上限を超えたので、以後は呼びません");
}

// However its interpreter is shared, a character's globals look as its own
// interpreter's would to whatever looks at them: every library and host name
// in them, raw, no metatable but the script's own, the host's names over the
// chunk's, and a top level that cannot call the host.
TEST_F(ScriptAITest, EachCharactersGlobalsLookLikeAnInterpretersOwn) {
  struct Case {
    const char* what;
    const char* chunk;
    const char* probe;
    std::vector<std::string> answers;
  } const cases[] = {
      {"rawget", "", "return type(rawget(_G, 'print')), type(rawget(_G, 'getInfo')), rawget(_G, 'L_CUR')",
       {"function", "function", "3.000000"}},
      {"pairs", "",
       "local n, host = 0, 0 for k, v in pairs(_G) do n = n + 1 if k == 'checkAlive' or k == 'NULL_POS' then host = "
       "host + 1 end end return tostring(n > 100), host",
       {"true", "2.000000"}},
      {"next", "", "local k = next(_G) local seen = 0 while k do seen = seen + 1 k = next(_G, k) end return tostring(seen > 100)",
       {"true"}},
      {"getmetatable", "", "return getmetatable(_G)", {"nil"}},
      {"rawset of nil", "", "rawset(_G, 'print', nil) return type(print), type(string)", {"nil", "table"}},
      {"the chunk's metatable", "setmetatable(_G, {__index = function(t, k) return 'missing' end})",
       "return nothingHere, type(getInfo), type(math.floor)", {"missing", "function", "function"}},
      {"the host's names over the chunk's", "function checkAlive() return 'mine' end L_CUR = 99",
       "return L_CUR, type(checkAlive(0))", {"3.000000", "number"}},
      {"a top level that calls the host", "topLevel = pcall(function() return getInfo(0, MY_POS) end)",
       "return tostring(topLevel)", {"false"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    makeAI(std::string(c.chunk) + "\nfunction ai(id) return 0, 0, 0, 0 end");
    EXPECT_EQ(eval(c.probe), c.answers);
    // The next character of the script is linked afresh.
    auto other = std::make_shared<Chara>();
    other->setHub(hub);
    auto second = std::make_shared<ScriptAI>(other, "ai/test.lua", "ai");
    std::swap(ai, second);
    EXPECT_EQ(eval(c.probe), c.answers);
    std::swap(ai, second);
  }
  takeLog();
}

}  // namespace

namespace {

TEST(ScriptAIModules, SixteenFunctionNamesAndFiftyFourConstantsEachOnce) {
  expectEachNameRegisteredOnce(aiScriptModules());
  const std::vector<std::string> names = registeredNames(aiScriptModules());
  EXPECT_EQ(names.size(), 16u + 54u);
  for (const char* name :
       {"getInfo", "get", "printVar", "printString", "playSE", "replaceImage", "cancelKB", "changeBodySize",
        "getMapMessage", "setMapMessage", "summonEnemy", "checkAlive", "setPos", "setFlag", "getFlag",
        "getIntersection", "KEY_9", "NULL_POS", "IS_UKEMI"})
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
  expectEachNameRegisteredOnce(aiPreloadModules());
}

}  // namespace
