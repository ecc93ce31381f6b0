// The budgets every script call runs under (core/ScriptBudget.h): a
// runaway stopped once and switched off alone, budgets shared by nested
// calls and coroutines, the end request, one frame's budget.
#include <gtest/gtest.h>

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <algorithm>
#include <climits>
#include <csignal>
#include <ctime>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ScriptHostFixture.h"
#include "platform/System.h"

namespace {

using namespace scripthosttest;

class ScriptBudget : public ScriptHostFixture {};

}  // namespace

// A script that runs away: a loop that never ends (in all its disguises),
// work inside one string call that would take hours, memory without end.
// Each is stopped once and reported like any failing script, and its
// interpreter is then switched off with one line: later calls run nothing
// and write nothing. The budget is the real one where the case needs it (a
// memory case must reach the memory limit first); the loops run under a
// small outer budget, which the call shares, to keep the test quick.
TEST_F(ScriptBudget, ARunawayIsStoppedOnceAndSwitchedOffWithOneLine) {
  struct Case {
    const char* what;
    const char* chunk;
    bool memory = false;
  };
  const Case cases[] = {
      {"a loop", "while true do end"},
      {"a loop that catches every stop", "while true do pcall(function() while true do end end) end"},
      {"a loop whose error handler loops too",
       "while true do xpcall(function() while true do end end, function() while true do end end) end"},
      {"a loop in a coroutine", "coroutine.wrap(function() while true do end end)()"},
      {"a pattern that backtracks without end", "string.find(string.rep('a', 40), string.rep('a*', 40) .. 'b')"},
      {"the same in match", "string.match(string.rep('a', 40), string.rep('a-', 40) .. 'b')"},
      {"the same in gmatch", "for w in string.gmatch(string.rep('a', 40), string.rep('a?', 40) .. 'b') do end"},
      {"the same in gsub", "string.gsub(string.rep('a', 40), string.rep('.*', 40) .. 'b', '')"},
      {"balanced parts over a long text", "string.find(string.rep('(', 200000), '%b()')"},
      {"a plain search that almost matches everywhere",
       "string.find(string.rep('a', 4000000), string.rep('a', 100000) .. 'b', 1, true)"},
      {"a string that doubles itself", "local s = 'x' while true do s = s .. s end", true},
      {"a table that grows", "local t = {} for i = 1, 1e9 do t[i] = i end", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log.clear();
    // Each case's stop is its own first report.
    forgetScriptReports();
    LuaState named("loop.lua");
    ASSERT_EQ(luaL_loadstring(named, c.chunk), 0);
    if (c.memory) {
      EXPECT_FALSE(callScript(named, 0, 0, {"loop.luaの中身が不正です"}));
    } else {
      ScriptCallBudget budget(2'000'000);
      EXPECT_FALSE(callScript(named, 0, 0, {"loop.luaの中身が不正です"}));
    }
    ASSERT_EQ(log.lines().size(), 3u) << ::testing::PrintToString(log.lines());
    EXPECT_EQ(log.lines()[1], "loop.luaの中身が不正です");
    if (!c.memory) {
      EXPECT_NE(log.lines()[0].find("instruction budget"), std::string::npos) << log.lines()[0];
      EXPECT_EQ(log.lines()[2], "loop.luaは命令数の上限を超えても終わらないので、以後は呼びません");
    } else if (log.lines()[0].find("time budget") == std::string::npos) {
      EXPECT_NE(log.lines()[0].find("not enough memory"), std::string::npos) << log.lines()[0];
      // Both reach the largest block before the interpreter's limit.
      EXPECT_EQ(log.lines()[2], "loop.luaは文字列か表の一つの大きさの上限(16MiB)を超えたので、以後は呼びません");
    } else {
      // A machine whose page faults are slow: the clock stopped it first.
      EXPECT_EQ(log.lines()[2], "loop.luaは時間の上限を超えても終わらないので、以後は呼びません");
    }
    EXPECT_TRUE(scriptSwitchedOff(named));
    EXPECT_EQ(lua_gettop(named), 0);

    log.clear();
    ASSERT_EQ(luaL_loadstring(named, "ran = true"), 0);
    lua_pushnumber(named, 1);  // an argument, taken away with the function
    EXPECT_FALSE(callScript(named, 1, 0, {"loop.luaの中身が不正です"}));
    EXPECT_TRUE(log.lines().empty()) << ::testing::PrintToString(log.lines());
    EXPECT_EQ(lua_gettop(named), 0);
    lua_getglobal(named, "ran");
    EXPECT_TRUE(lua_isnil(named, -1));
    lua_settop(named, 0);
  }
}

// An ordinary error is written (once: core/ScriptReport.h) and leaves the
// interpreter on; so does a stop of a call that shared a budget another call
// ran away with.
TEST_F(ScriptBudget, OnlyTheCallThatRanAwayIsSwitchedOff) {
  EXPECT_FALSE(call("error('not yet')", 0));
  EXPECT_FALSE(call("error('not yet')", 0));
  EXPECT_EQ(log.lines().size(), 2u);
  EXPECT_FALSE(scriptSwitchedOff(lua));
  log.clear();

  // A host function of one interpreter calls into another, as a summoning
  // AI runs the new enemy's load().
  static LuaState* inner = nullptr;
  LuaState innerState("inner.lua");
  inner = &innerState;
  const lua_CFunction callInner = [](lua_State*) -> int {
    lua_getglobal(*inner, "step");
    callScript(*inner, 0, 0, {"inner.luaの中身が不正です"});
    return 0;
  };
  struct Case {
    const char* what;
    const char* inner;
    const char* outer;
    bool innerOff;
    bool outerOff;
  };
  const Case cases[] = {
      // The inner call spends it; the outer is stopped with its lines and
      // stays on.
      {"the inner call loops", "while true do end", "callInner() for i = 1, 1e9 do end", true, false},
      {"the outer call loops after the inner returned", "", "callInner() while true do end", false, true},
      // Many short calls inside a loop: the loop is to blame.
      {"the outer call loops calling the inner", "for i = 1, 5000 do end", "while true do callInner() end", false,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LuaState outer("outer.lua");
    innerState = LuaState("inner.lua");
    lua_register(outer, "callInner", callInner);
    ASSERT_EQ(luaL_dostring(innerState, (std::string("function step() ") + c.inner + " end").c_str()), 0);
    ASSERT_EQ(luaL_loadstring(outer, c.outer), 0);
    {
      ScriptCallBudget budget(3'000'000);
      EXPECT_FALSE(callScript(outer, 0, 0, {"outer.luaの中身が不正です"}));
    }
    EXPECT_EQ(scriptSwitchedOff(innerState), c.innerOff);
    EXPECT_EQ(scriptSwitchedOff(outer), c.outerOff);
    EXPECT_EQ(log.contains("inner.luaは命令数の上限"), c.innerOff);
    EXPECT_EQ(log.contains("outer.luaは命令数の上限"), c.outerOff);
    log.clear();
  }
  inner = nullptr;
}

TEST_F(ScriptBudget, InstructionBudgetCoversCoroutinesAndNestedCalls) {
  // A coroutine made from the interpreter inherits the hook; its resume is
  // held to a budget by the caller.
  lua_State* thread = lua_newthread(lua);
  ASSERT_EQ(luaL_loadstring(thread, "wait() while true do end"), 0);
  {
    ScriptCallBudget budget(200'000);
    EXPECT_EQ(lua_resume(thread, 0), LUA_YIELD);
    EXPECT_EQ(lua_resume(thread, 0), LUA_ERRRUN);
  }
  EXPECT_NE(std::string(lua_tostring(thread, -1)).find("instruction budget"), std::string::npos);
  lua_settop(lua, 0);

  // A call made inside a budget shares it rather than starting a fresh one:
  // the inner loops together exhaust the outer budget.
  {
    ScriptCallBudget outer(500'000);
    int stopped = 0;
    for (int i = 0; i < 100 && stopped == 0; ++i) {
      ASSERT_EQ(luaL_loadstring(lua, "for i = 1, 20000 do end"), 0);
      if (!callScript(lua, 0, 0, {"inner"})) stopped = i + 1;
    }
    EXPECT_GT(stopped, 1);
    EXPECT_LT(stopped, 100);
  }
  // Outside any budget nothing is stopped.
  log.clear();
  ASSERT_EQ(luaL_loadstring(lua, "for i = 1, 300000 do end"), 0);
  EXPECT_EQ(lua_pcall(lua, 0, 0, 0), 0);
}

// What costs far more time than its instructions is charged for it: an
// error a script catches (its message built, the stack unwound: a loop of
// them took a tenth of a second per budget unit counted before) and each new
// block it makes (a number written out as text, a table, a closure). Each
// loop counts its turns until the budget stops it.
TEST_F(ScriptBudget, CaughtErrorsAndNewBlocksCostTheirShare) {
  struct Case {
    const char* what;
    const char* loop;
    double mostTurns;
  };
  constexpr long kBudget = 2'000'000;
  const Case cases[] = {
      {"errors caught by pcall", "while true do n = n + 1 pcall(error, 'x') end", kBudget / kScriptErrorUnits},
      {"a library's argument errors caught",
       "while true do n = n + 1 pcall(function() loadstring(-1, print) end) end", kBudget / kScriptErrorUnits},
      {"errors caught by xpcall", "while true do n = n + 1 xpcall(error, function(e) return e end) end",
       kBudget / kScriptErrorUnits},
      {"a dead coroutine resumed", "local co = coroutine.create(function() end) coroutine.resume(co) "
                                   "while true do n = n + 1 coroutine.resume(co) end",
       kBudget / kScriptErrorUnits},
      {"numbers written out as new strings", "while true do n = n + 1 local s = n .. '' end",
       kBudget / kScriptUnitsPerBlock},
      {"new tables", "while true do n = n + 1 local t = {} end", kBudget / kScriptUnitsPerBlock},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LuaState loop("loop.lua");
    ASSERT_EQ(luaL_dostring(loop, "n = 0"), 0);
    ASSERT_EQ(luaL_loadstring(loop, c.loop), 0);
    {
      ScriptCallBudget budget(kBudget);
      EXPECT_FALSE(callScript(loop, 0, 0, {"loop.luaの中身が不正です"}));
    }
    lua_getglobal(loop, "n");
    const double turns = lua_tonumber(loop, -1);
    lua_settop(loop, 0);
    EXPECT_GT(turns, 10);
    EXPECT_LE(turns, c.mostTurns);
  }
  // A protected call that does not fail costs only its instructions.
  ASSERT_EQ(luaL_loadstring(lua, "local ok = pcall(type, 1) return ok"), 0);
  ScriptCallBudget budget(100);
  EXPECT_TRUE(callScript(lua, 0, 1, {"ok"}));
  EXPECT_TRUE(lua_toboolean(lua, -1));
  lua_settop(lua, 0);
}

// A stop leaves the count hook at every instruction for the rest of its call
// (so that pcall cannot hold on to it); the next call puts the cheap rate
// back at its first instruction, or everything the interpreter runs from
// then on would run several times slower.
TEST_F(ScriptBudget, AfterAStopTheNextCallCountsAtTheCheapRateAgain) {
  {
    ScriptCallBudget budget(100'000);
    ASSERT_EQ(luaL_loadstring(lua, "while true do pcall(function() while true do end end) end"), 0);
    EXPECT_NE(lua_pcall(lua, 0, 0, 0), 0);
    lua_settop(lua, 0);
    EXPECT_EQ(lua_gethookcount(lua), 1);
  }
  ScriptCallBudget budget;
  ASSERT_EQ(luaL_loadstring(lua, "local n = 0 for i = 1, 100 do n = n + i end return n"), 0);
  ASSERT_EQ(lua_pcall(lua, 0, 1, 0), 0);
  EXPECT_EQ(lua_tonumber(lua, -1), 5050);
  EXPECT_EQ(lua_gethookcount(lua), 10'000);
  lua_settop(lua, 0);
}

// Once the game is told to end, every script call stops at the hook's next
// look (or the string call's next charge) rather than after a whole budget,
// so the loop gets to answer; the stop is no script's fault: no line, and
// nothing is switched off.
TEST_F(ScriptBudget, AGameThatIsEndingStopsEveryScriptAtOnceWithoutALine) {
  platform::raiseEndRequest(SIGTERM);
  struct Clear {
    ~Clear() { platform::clearEndRequest(); }
  } clear;
  for (const char* chunk : {"n = 0 while true do n = n + 1 end",
                            "string.find(string.rep('a', 40), string.rep('a*', 40) .. 'b')"}) {
    SCOPED_TRACE(chunk);
    ASSERT_EQ(luaL_loadstring(lua, chunk), 0);
    EXPECT_FALSE(callScript(lua, 0, 0, {"test.luaの中身が不正です"}));
  }
  EXPECT_TRUE(log.lines().empty()) << ::testing::PrintToString(log.lines());
  EXPECT_FALSE(scriptSwitchedOff(lua));
  lua_getglobal(lua, "n");
  EXPECT_LE(lua_tonumber(lua, -1), 10'000);
  lua_settop(lua, 0);
}

// The end request reaches a script inside one long call of the libraries
// (a pattern whose set is megabytes long walks it at every step) at once,
// whatever budget the call has left. The request comes from another thread
// once the call has worked a while, and what the call spends after it is
// read on the game thread's own processor clock, which a busy machine does
// not stretch.
TEST_F(ScriptBudget, TheEndRequestStopsALongLibraryCall) {
  ASSERT_EQ(luaL_loadstring(lua, "string.find(string.rep('c', 4096), '[' .. string.rep('a', 4000000) .. ']')"), 0);
  struct Clear {
    ~Clear() { platform::clearEndRequest(); }
  } clear;
  clockid_t callClock{};
  ASSERT_EQ(pthread_getcpuclockid(pthread_self(), &callClock), 0);
  const auto spentMs = [callClock] {
    timespec t{};
    clock_gettime(callClock, &t);
    return t.tv_sec * 1e3 + t.tv_nsec * 1e-6;
  };
  const double start = spentMs();
  std::atomic<bool> over{false};
  std::atomic<double> raisedAt{-1};
  std::thread signal([&] {
    while (!over && spentMs() - start < 50) usleep(1000);
    if (over) return;
    raisedAt = spentMs();
    platform::raiseEndRequest(SIGTERM);
  });
  bool forTheEnd = false;
  {
    // Far more than the call needs: only the request or the backstop in
    // time can stop it.
    ScriptCallBudget budget(LONG_MAX / 2);
    EXPECT_FALSE(callScript(lua, 0, 0, {"test.luaの中身が不正です"}));
    forTheEnd = budget.stoppedForEnd();
  }
  const double after = spentMs() - raisedAt;
  over = true;
  signal.join();
  ASSERT_GE(raisedAt, 0) << "the call ended before the request came";
  // The request, not the backstop (which would have stopped it after
  // kScriptCallTimeMs of processor time), and soon: the whole call would
  // take minutes.
  EXPECT_TRUE(forTheEnd);
  EXPECT_LT(after, kScriptCallTimeMs / 10.0) << "ms of the call's processor time after the request";
  EXPECT_TRUE(log.lines().empty()) << ::testing::PrintToString(log.lines());
  EXPECT_FALSE(scriptSwitchedOff(lua));
}

// A frame's every-frame calls share the frame's budget: once it is spent,
// the rest wait for the next frame (one line says so, the first time), and
// no script is blamed; calls that happen once still run.
TEST_F(ScriptBudget, AFrameSpentDefersTheRestAndBlamesNoOne) {
  std::vector<std::unique_ptr<LuaState>> scripts;
  for (int i = 0; i < 5; ++i) {
    scripts.push_back(std::make_unique<LuaState>("step.lua"));
    ASSERT_EQ(luaL_dostring(*scripts.back(), "runs = 0 function step() runs = runs + 1 for i = 1, 80000 do end end"),
              0);
  }
  const auto runs = [](lua_State* L) {
    lua_getglobal(L, "runs");
    const int n = static_cast<int>(lua_tonumber(L, -1));
    lua_pop(L, 1);
    return n;
  };
  std::vector<ScriptCall> calls;
  {
    // Three steps' worth.
    ScriptFrame frame(240'000);
    for (auto& s : scripts) calls.push_back(callGlobal(*s, "step", 0, 0, {"step.luaの中身が不正です"}));
    EXPECT_TRUE(scriptFrameSpent());
    EXPECT_EQ(callGlobal(*scripts[4], "step", 0, 0, {"step.luaの中身が不正です"}, ScriptCallKind::Once),
              ScriptCall::Returned);
  }
  EXPECT_EQ(calls, (std::vector<ScriptCall>{ScriptCall::Returned, ScriptCall::Returned, ScriptCall::Returned,
                                            ScriptCall::Deferred, ScriptCall::Deferred}));
  EXPECT_EQ(runs(*scripts[3]), 0);
  {
    ScriptFrame next(240'000);
    EXPECT_FALSE(scriptFrameSpent());
    EXPECT_EQ(callGlobal(*scripts[3], "step", 0, 0, {"step.luaの中身が不正です"}), ScriptCall::Returned);
  }
  EXPECT_EQ(runs(*scripts[3]), 1);
  for (auto& s : scripts) EXPECT_FALSE(scriptSwitchedOff(*s));
  // Outside a frame nothing waits.
  EXPECT_EQ(callGlobal(*scripts[4], "step", 0, 0, {"step.luaの中身が不正です"}), ScriptCall::Returned);
  int deferLines = 0;
  for (const std::string& line : log.lines()) deferLines += line.find("次のフレームに回します") != std::string::npos;
  EXPECT_LE(deferLines, 1);
  for (const std::string& line : log.lines()) EXPECT_EQ(line.find("stopped"), std::string::npos) << line;
}

namespace {

// Script work the count cannot see: comparing two long strings that differ
// at their end is one instruction. step(n) makes n comparisons; what one
// costs in processor time is measured here, on this machine, now (the
// strings are short enough to stay in the processor's cache, so that a
// busy machine's memory changes the measure little).
constexpr const char* kHiddenWork =
    "local a = string.rep('x', 250000) .. 'a' local b = string.rep('x', 250000) .. 'b'\n"
    "function step(n) for i = 1, n do local _ = a < b end end\n";

double threadMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

std::unique_ptr<LuaState> hiddenWorker(const char* name) {
  auto lua = std::make_unique<LuaState>(name);
  EXPECT_EQ(luaL_dostring(*lua, kHiddenWork), 0);
  return lua;
}

ScriptCall step(lua_State* L, int comparisons) {
  lua_pushnumber(L, comparisons);
  return callGlobal(L, "step", 1, 0, {"step.luaの中身が不正です"});
}

// How many comparisons take `ms` of processor time (at least one).
int comparisonsFor(double ms) {
  static const double msEach = [] {
    std::unique_ptr<LuaState> probe = hiddenWorker("probe.lua");
    step(*probe, 20);
    double start = threadMs();
    step(*probe, 100);
    const double guess = std::max(1e-4, (threadMs() - start) / 100);
    // Again over about a tenth of a second.
    const int n = std::max(100, static_cast<int>(100 / guess));
    start = threadMs();
    step(*probe, n);
    return (threadMs() - start) / n;
  }();
  return std::max(1, static_cast<int>(ms / msEach));
}

// A lower backstop for a test, and with it the share's line and window.
struct Backstop {
  explicit Backstop(long ms) { setScriptCallTimeLimitMs(ms); }
  ~Backstop() { setScriptCallTimeLimitMs(kScriptCallTimeMs); }
  Backstop(const Backstop&) = delete;
  Backstop& operator=(const Backstop&) = delete;
};

// A frame of the game at its pace: a quiet frame waits out its sixtieth
// of a second.
void quietFrame(long windowMs) {
  ScriptFrame frame;
  const timespec pace{0, windowMs * 1'000'000L / 60};
  nanosleep(&pace, nullptr);
}

std::vector<std::string> linesHolding(const std::vector<std::string>& lines, const std::string& part) {
  std::vector<std::string> found;
  for (const std::string& line : lines)
    if (line.find(part) != std::string::npos) found.push_back(line);
  return found;
}

}  // namespace

// A script whose calls each stay under the backstop but keep taking more
// than its tenth a frame is switched off with one line naming it, when a
// window of frames closes: every frame, or every few frames with calls
// near the backstop (the frame's own backstop defers the rest). One costly
// call among quiet frames, or calls under the line, are not. Each case runs
// a few windows at most; a quiet script beside it is never blamed.
TEST_F(ScriptBudget, AScriptThatKeepsTakingTheFramesIsSwitchedOff) {
  constexpr long kBackstopMs = 1000;
  constexpr long kLineMs = kBackstopMs * kScriptShareLineMs / kScriptCallTimeMs;
  constexpr long kWindowMs = kBackstopMs * kScriptShareWindowMs / kScriptCallTimeMs;
  struct Case {
    const char* what;
    double callMs;   // the processor time of each call
    int every;       // one call every this many frames
    int calls;       // how many calls at most
    bool off;
  };
  const Case cases[] = {
      {"twice the line every frame", 2.0 * kLineMs, 1, 12, true},
      {"most of the backstop every third frame", 0.6 * kBackstopMs, 3, 4, true},
      {"a quarter of the backstop once", 0.25 * kBackstopMs, 1, 1, false},
      {"under half the line every frame", 0.4 * kLineMs, 1, 12, false},
  };
  Backstop backstop(kBackstopMs);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log.clear();
    std::unique_ptr<LuaState> spender = hiddenWorker("spend.lua");
    std::unique_ptr<LuaState> quiet = hiddenWorker("quiet.lua");
    const int comparisons = comparisonsFor(c.callMs);
    // Enough frames after the last call for its window to close.
    const int frames = c.calls * c.every + 60 * 3;
    for (int f = 0; f < frames && !scriptSwitchedOff(*spender); ++f) {
      if (f % c.every == 0 && f / c.every < c.calls) {
        ScriptFrame frame;
        EXPECT_EQ(step(*spender, comparisons), ScriptCall::Returned);
        EXPECT_EQ(step(*quiet, 0), ScriptCall::Returned);
      } else {
        quietFrame(kWindowMs);
      }
    }
    EXPECT_EQ(scriptSwitchedOff(*spender), c.off);
    EXPECT_FALSE(scriptSwitchedOff(*quiet));
    const std::vector<std::string> off = linesHolding(log.lines(), "以後は呼びません");
    if (c.off) {
      ASSERT_EQ(off.size(), 1u) << ::testing::PrintToString(log.lines());
      EXPECT_EQ(off[0].rfind("spend.luaは1フレームに平均", 0), 0u) << off[0];
      EXPECT_NE(off[0].find("ミリ秒の処理時間を使い続けたので(上限" + std::to_string(kLineMs) + "ミリ秒)"),
                std::string::npos)
          << off[0];
    } else {
      EXPECT_TRUE(off.empty()) << ::testing::PrintToString(off);
    }
    // No call was stopped: each stayed under the backstop.
    EXPECT_TRUE(linesHolding(log.lines(), "stopped").empty()) << ::testing::PrintToString(log.lines());
  }
}

// Many scripts, each under the line, that together keep every frame past
// it: those that take the most are switched off, the most first, until
// the rest are under the line; each with one line that says why.
TEST_F(ScriptBudget, ScriptsThatTogetherKeepTheFramesSlowGoTheMostFirst) {
  // The release build's backstop in both: the line 200 ms, the window a
  // second of two frames at least.
  constexpr long kBackstopMs = 2000;
  constexpr double kLineMs = kBackstopMs * kScriptShareLineMs / kScriptCallTimeMs;
  // 2.8 lines together; once the four that take the most are off, the
  // rest are under the line, and the last can never go (each stays under
  // the line, whatever the measure's noise).
  const double shares[] = {0.6, 0.6, 0.5, 0.5, 0.4, 0.2};
  std::vector<std::unique_ptr<LuaState>> scripts;
  std::vector<int> comparisons;
  for (std::size_t i = 0; i < std::size(shares); ++i) {
    scripts.push_back(hiddenWorker(("crowd" + std::to_string(i) + ".lua").c_str()));
    comparisons.push_back(comparisonsFor(shares[i] * kLineMs));
  }
  Backstop backstop(kBackstopMs);
  const auto offCount = [&] {
    int n = 0;
    for (auto& s : scripts) n += scriptSwitchedOff(*s);
    return n;
  };
  for (int f = 0; f < 12 && offCount() == 0; ++f) {
    ScriptFrame frame;
    for (std::size_t i = 0; i < scripts.size(); ++i) step(*scripts[i], comparisons[i]);
  }
  const std::vector<std::string> off = linesHolding(log.lines(), "以後は呼びません");
  EXPECT_EQ(static_cast<int>(off.size()), offCount()) << ::testing::PrintToString(log.lines());
  // At least two go whatever the measure's noise (the watcher misses the
  // start of each call); the last stays.
  EXPECT_GE(offCount(), 2);
  EXPECT_FALSE(scriptSwitchedOff(*scripts.back()));
  for (const std::string& line : off)
    EXPECT_NE(line.find("は、スクリプト全体が1フレームに平均"), std::string::npos) << line;
  // The first to go took the most.
  EXPECT_TRUE(scriptSwitchedOff(*scripts[0]) || scriptSwitchedOff(*scripts[1]));
  EXPECT_TRUE(linesHolding(log.lines(), "stopped").empty()) << ::testing::PrintToString(log.lines());
}

// Where one call's sort stops, as sandbox.md gives it in entries: 30,000
// numbers or strings, 20,000 records by an order function fit in a call of
// their own; 50,000 records do not, and the stop says it was the sort and
// where sorts stop.
TEST_F(ScriptBudget, OneCallSortsTheEntriesTheSandboxPageGives) {
  struct Case {
    const char* what;
    const char* build;
    const char* sort;
    bool fits;
  };
  const Case cases[] = {
      {"30,000 numbers", "for i = 1, 30000 do t[i] = (i * 7919) % 30011 end", "table.sort(t)", true},
      {"30,000 strings", "for i = 1, 30000 do t[i] = 'k' .. (i * 7919) % 30011 end", "table.sort(t)", true},
      {"20,000 records", "for i = 1, 20000 do t[i] = {key = (i * 7919) % 20011} end",
       "table.sort(t, function(a, b) return a.key < b.key end)", true},
      {"50,000 records", "for i = 1, 50000 do t[i] = {key = (i * 7919) % 50021} end",
       "table.sort(t, function(a, b) return a.key < b.key end)", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log.clear();
    forgetScriptReports();
    LuaState sorter("sort.lua");
    ASSERT_EQ(luaL_dostring(sorter, (std::string("t = {} ") + c.build).c_str()), 0);
    ASSERT_EQ(luaL_loadstring(sorter, c.sort), 0);
    EXPECT_EQ(callScript(sorter, 0, 0, {"sort.luaの中身が不正です"}), c.fits) << ::testing::PrintToString(log.lines());
    EXPECT_EQ(scriptSwitchedOff(sorter), !c.fits);
    if (!c.fits) {
      ASSERT_FALSE(log.lines().empty());
      EXPECT_NE(log.lines()[0].find("stopped: the script ran past its instruction budget without returning, in "
                                    "table.sort (one call sorts about 30,000 numbers or strings, or 20,000 records"),
                std::string::npos)
          << log.lines()[0];
    }
  }
}
