// The script sandbox, case by case, against every host: a game's scripts
// come with its data from whoever made the game, so whatever a script does,
// the game goes on. Each case is one row of kCases, run in the callback of
// each host it names (an event's cause() and body, an enemy's step, a
// skill's step, a sword's main, a picture's isOn(), a portal's canEnter()):
// what the script may not reach is absent or refused, what would run long is
// stopped within the frame's bound and switched off with one line, and an
// interpreter's own troubles never end the process.
//
// Beside the rows, every function of every host is swept with odd values
// (EveryFunctionOfEveryHostTakesOddValues), the sanitizer build judging.
//
// To add a case, add a row. A probe reports what it sees with say (print,
// marked: the game's own lines are not the probe's). The rows run under a small outer budget, which the
// host's call shares, to keep the table quick; the budget's real figures are
// held by tests/core/ScriptHostTest.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/world/actors/CharaObject.h"
#include "game/world/actors/Enemy.h"
#include "game/world/actors/EnemyFactory.h"
#include "game/world/ai/AIFunctions.h"
#include "game/world/ai/ScriptAI.h"
#include "core/ScriptArguments.h"
#include "core/ScriptBudget.h"
#include "core/ScriptHost.h"
#include "data/SaveDataManager.h"
#include "data/records/CharaRecords.h"
#include "data/records/ItemRecords.h"
#include "data/records/Items.h"
#include "data/records/SkillButton.h"
#include "game/events/Event.h"
#include "game/events/EventScript.h"
#include "game/GameMain.h"
#include "services/graphics/Image.h"
#include "services/graphics/ImageScript.h"
#include "game/world/items/WeaponScript.h"
#include "game/world/map/MapMediator.h"
#include "game/world/map/Portal.h"
#include "game/world/map/PortalScript.h"
#include "game/world/skills/Skill.h"
#include "game/world/skills/SkillScript.h"
#include "platform/Log.h"
#include "support/BuildPaths.h"
#include "support/CharaInside.h"
#include "support/MapObjectsFixture.h"
#include "support/ScriptHostsFixture.h"
#include "support/Records.h"

namespace {

enum class Outcome {
  // The probe's prints, and nothing else, at every call.
  Prints,
  // Reported (a line holds `fragment`) once and left on: an ordinary
  // failure; its later calls fail without a line.
  Fails,
  // Stopped (a line holds `fragment`), switched off with one line, and
  // silent at every later call.
  StoppedAndOff,
};

struct SandboxCase {
  const char* what;
  // The callback's body.
  std::string body;
  Outcome outcome;
  // Prints: the lines each call prints. Fails, StoppedAndOff: part of the
  // failure's line.
  std::vector<std::string> printed = {};
  std::string fragment = {};
  // The script's top level, after the callback is defined.
  std::string top = {};
  // The callback is left undefined (its host looks up a missing name).
  bool undefined = false;
  unsigned hosts = kEveryHost;
  // Calls after the one the host may make as it is built.
  int calls = 2;
  // Fails: the different reports the calls may write (a message that
  // changes at every call is written a few times, then counted).
  int mostReports = 1;
  // Work only the backstop in time sees: the row lowers the backstop from
  // kScriptCallTimeMs to this many milliseconds, to keep the table quick.
  long backstopMs = 0;
  // What the row checks besides, after the calls, given the lines written.
  std::function<void(const std::vector<std::string>& lines)> check = {};
};

// How many of `lines` hold `fragment`.
long countHolding(const std::vector<std::string>& lines, const std::string& fragment) {
  return std::count_if(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.find(fragment) != std::string::npos; });
}

// Every name of the standard libraries a script must not reach.
const std::string kClosedNames =
    "{'io', 'debug', 'package', 'require', 'module', 'dofile', 'loadfile', 'newproxy', 'string.dump', "
    "'os.execute', 'os.exit', 'os.remove', 'os.rename', 'os.tmpname', 'os.getenv', 'os.setlocale'}";
// What the game's scripts use (the demo's and what the Parts give them).
const std::string kKeptNames =
    "{'coroutine.yield', 'coroutine.wrap', 'math.random', 'math.randomseed', 'math.sin', 'math.cos', 'math.abs', "
    "'math.max', 'math.floor', 'math.pi', 'string.format', 'table.sort', 'ipairs', 'pairs', 'next', 'tostring', "
    "'tonumber', 'pcall', 'print', 'os.time', 'os.clock', 'os.date'}";
const std::string kLookUp =
    "local function lookUp(name) local v = _G for part in name:gmatch('[^.]+') do v = v and v[part] end return v "
    "end ";

// A name or text of 128 KiB, names just past the bound of a board's (64
// bytes) and one as long as they may be.
const std::string kLongNames =
    "local long = string.rep('\\130\\160', 2^16) local longest = string.rep('k', 64) "
    "local function past(i) return string.rep('k', 64 + i) end ";

const std::string kOff = "の上限を超えても終わらないので、以後は呼びません";

const SandboxCase kCases[] = {
    {"every closed name is absent",
     kLookUp + "for _, n in ipairs(" + kClosedNames + ") do if lookUp(n) ~= nil then say('open: ' .. n) end end",
     Outcome::Prints},
    {"what the game's scripts use is there",
     kLookUp + "for _, n in ipairs(" + kKeptNames + ") do if lookUp(n) == nil then say('closed: ' .. n) end end",
     Outcome::Prints},
    {"a precompiled chunk is refused by loadstring",
     "say(loadstring('\\27Lua\\81\\0\\1\\4\\8\\4\\8\\0return'))", Outcome::Prints,
     {"nil\tbinary chunks are not loaded"}},
    {"and by load",
     "local gave = false "
     "say(load(function() if gave then return nil end gave = true return '\\27Lua\\81\\0' end))",
     Outcome::Prints, {"nil\tbinary chunks are not loaded"}},
    {"source text still loads", "say(loadstring('return 1 + 1')())", Outcome::Prints, {"2"}},
    {"unpack over the whole int range", "say(pcall(unpack, {}, -2^31, 2^31 - 1))", Outcome::Prints,
     {"false\ttoo many results to unpack"}},
    {"select at the int's end", "say((pcall(select, -2^31, 1, 2)), select(-1, 1, 2))", Outcome::Prints,
     {"false\t2"}},
    {"table.insert past the int range", "say((pcall(table.insert, {}, 2^31, 1)))", Outcome::Prints, {"false"}},
    {"string.format of an integer no integer holds",
     "say((pcall(string.format, '%d', 1e308)), (pcall(string.format, '%x', 0/0)), string.format('%d', -7))",
     Outcome::Prints, {"false\tfalse\t-7"}},
    {"the locale is out of reach",
     "say(os.setlocale, tostring(0.5), tonumber('0.5'), string.format('%.1f', 0.5))", Outcome::Prints,
     {"nil\t0.5\t0.5\t0.5"}},
    {"the strings' metatable is locked", "say(getmetatable('')) say(('x'):rep(2))", Outcome::Prints,
     {"false", "xx"}},
    {"a seeded generator repeats itself",
     "math.randomseed(9) local a = math.random(1000) math.randomseed(9) say(a == math.random(1000))",
     Outcome::Prints, {"true"}},
    {"a huge os.date format", "os.date(string.rep('%c', 300000))", Outcome::StoppedAndOff, {}, kOff},
    {"table.insert far before the front", "table.insert({}, -2^31 + 1, 1)", Outcome::StoppedAndOff, {}, kOff},
    // Each long call in C, in a loop, is stopped where the count alone would
    // not see it.
    {"a loop of collections", "local t = {} for i = 1, 20000 do t[i] = {} end while true do collectgarbage() end",
     Outcome::StoppedAndOff, {}, kOff},
    {"a loop of sorts",
     "local t = {} for i = 1, 30000 do t[i] = (i * 7919) % 30000 end "
     "while true do table.sort(t) table.sort(t, function(a, b) return a > b end) end",
     Outcome::StoppedAndOff, {}, kOff},
    {"a loop of unpacks", "local t = {} for i = 1, 7000 do t[i] = i end while true do unpack(t) end",
     Outcome::StoppedAndOff, {}, kOff},
    {"inserting and removing at the front",
     "local t = {} for i = 1, 20000 do t[i] = i end while true do table.insert(t, 1, 0) table.remove(t, 1) end",
     Outcome::StoppedAndOff, {}, kOff},
    {"a loop of concats", "local t = {} for i = 1, 20000 do t[i] = 'ab' end while true do table.concat(t, ',') end",
     Outcome::StoppedAndOff, {}, kOff},
    {"loading a long source", "local s = string.rep('local a = 1\\n', 30000) while true do loadstring(s) end",
     Outcome::StoppedAndOff, {}, kOff},
    {"a loop over a long string", "local s = string.rep('x', 300000) while true do s:upper() s:reverse() end",
     Outcome::StoppedAndOff, {}, kOff},
    // A set of megabytes, walked whole at every step of the matcher.
    {"a pattern whose set is megabytes long",
     "string.find(string.rep('c', 4096), '[' .. string.rep('a', 1000000) .. ']')", Outcome::StoppedAndOff, {},
     kOff},
    {"a frontier of such a set in gsub",
     "string.gsub(string.rep('c', 4096), '%f[' .. string.rep('a', 1000000) .. ']', '')", Outcome::StoppedAndOff, {},
     kOff},
    {"the set in gmatch", "for w in string.gmatch(string.rep('c', 4096), '[^' .. string.rep('c', 1000000) .. ']') do end",
     Outcome::StoppedAndOff, {}, kOff},
    {"comparing long strings (which the count does not see)",
     "local s = string.rep('a', 3000000) while true do local _ = s < s end", Outcome::StoppedAndOff, {}, kOff, {},
     false, kEveryHost, 2, 1, 100},
    {"a loop of host calls", "while true do getFlag('x') end", Outcome::StoppedAndOff, {}, kOff, {}, false,
     kFlagHosts},
    {"a coroutine that loops", "coroutine.wrap(function() while true do end end)()", Outcome::StoppedAndOff, {},
     kOff},
    // The host's own look-up of its callback, through a metatable on the
    // globals.
    {"an __index on the globals that fails", "", Outcome::Fails, {}, "no global here",
     "setmetatable(_G, {__index = function() error('no global here') end})", true},
    {"an __index on the globals that loops", "", Outcome::StoppedAndOff, {}, kOff,
     "setmetatable(_G, {__index = function() while true do end end})", true},
    {"an __newindex on the globals that fails (the host registers raw)", "say('ran')", Outcome::Prints, {"ran"},
     {}, "setmetatable(_G, {__newindex = function() error('no') end})"},
    {"an __newindex on the globals that loops", "say('ran')", Outcome::Prints, {"ran"}, {},
     "setmetatable(_G, {__newindex = function() while true do end end})"},
    // What an event's script makes through the game's own objects, call
    // after call, stops at its bound (tests/events/HostBoundsTest.cpp holds
    // the bounds): a flood costs no frame its time.
    {"a flood of gains", "for i = 1, 600 do gainItem('sword' .. i, SWORD, 1) end", Outcome::Prints, {}, {}, {},
     false, kCause | kBody},
    {"a flood of heals with their numbers and glows", "for i = 1, 600 do recover(1, 0) end", Outcome::Prints, {},
     {}, {}, false, kCause | kBody},
    {"a flood of system messages", "for i = 1, 600 do C_systemMessage(i, 640, 180, 0, 'x', 0, 0, 1) end",
     Outcome::Prints, {}, {}, {}, false, kCause | kBody},
    {"a flood of choices", "for i = 1, 600 do C_select(1, i, 0, 0, 0, 2, {1, 'a', 2, 'b'}) end", Outcome::Prints,
     {}, {}, {}, false, kCause | kBody},
    {"a flood of notes", "for i = 1, 600 do C_noteBalloon('x', 1) end", Outcome::Prints, {}, {}, {}, false,
     kCause | kBody},
    {"a flood of effects", "for i = 1, 600 do effect('spark', i, 600, 1, 1, 0, 1, 100, 0, ADD) end", Outcome::Prints,
     {}, {}, {}, false, kCause | kBody},
    {"a flood of queued commands", "for i = 1, 600 do C_wait(600) end", Outcome::Prints, {}, {}, {}, false,
     kCause | kBody},
    {"the map's message board holds its bound of names",
     "for i = 1, 5000 do setMapMessage(0, 'k' .. i, 1) end say(getMapMessage(0, 'k1'), getMapMessage(0, 'k5000'))",
     Outcome::Prints, {"1\t-1"}, {}, {}, false, kCause | kBody},
    {"money owes nothing", "addMoney(-2147483647) addMoney(-1) say(get(MONEY))", Outcome::Prints, {"0"}, {}, {},
     false, kCause | kBody},
    // What a failing script writes is bounded: each line, and each report
    // (once, then counted) however long it keeps failing.
    {"an error of a megabyte at every call", "error(string.rep('x', 1000000))", Outcome::Fails, {}, "xxxxxxxx", {},
     false, kEveryHost, 65},
    {"an error that differs at every call", "n = (n or 0) + 1 error('again ' .. n)", Outcome::Fails, {}, "again ", {},
     false, kEveryHost, 30, kMostMessagesPerReport},
    {"printString of a megabyte", "printString(1, string.rep('y', 1000000))", Outcome::Prints, {}, {}, {}, false,
     kAI | kSkill},
    // What a script leaves in the save and the game's objects is bounded
    // in length as well as in number, and the console says so once (2,000
    // flags with 64 KiB names once took the save from 687 bytes to 131 MB):
    // a flag's name at 255 bytes, as every name a script hands the game,
    // said once where it is set.
    {"flags with long names", kLongNames + "setFlag(long, 1) for i = 1, 200 do setFlag(string.rep('k', 255 + i), 1) end "
     "setFlag(string.rep('k', 255), 2) say(getFlag(long), getFlag(string.rep('k', 256)), getFlag(string.rep('k', 255)))",
     Outcome::Prints, {"-1\t-1\t2"}, {}, {}, false, kFlagHosts, 2, 1, 0,
     [](const std::vector<std::string>& lines) {
       for (const auto& [name, value] : SaveDataManager::getPlayingData()->flagData.flags)
         EXPECT_LE(name.size(), SaveDataManager::kLongestFlagName);
       EXPECT_EQ(countHolding(lines, "255バイトを超えるので設定しません"), 1);
     }},
    {"message-board names that are long",
     kLongNames + "setMapMessage(0, long, 1) for i = 1, 200 do setMapMessage(0, past(i), 1) end "
     "setMapMessage(0, longest, 2) say(getMapMessage(0, long), getMapMessage(0, past(1)), getMapMessage(0, longest))",
     Outcome::Prints, {"-1\t-1\t2"}, {}, {}, false, kCause | kBody | kAI | kSkill, 2, 1, 0,
     [](const std::vector<std::string>& lines) {
       EXPECT_EQ(countHolding(lines, "map messages: a name past 64 bytes is not written"), 1);
     }},
    // (Texts and names just past their bounds: a shown text costs its
    // caller by its size.)
    {"long texts shown", "local long = string.rep('\\130\\160', 4100) "
     "for i = 1, 3 do C_systemMessage(i, 640, 180, 0, long, 0, 1, 1) C_noteBalloon(long, 1) "
     "C_text(i, 'F', 0, 0, 1, 1, long, 1) C_mainSpeech('mura', long, 1) C_select(1, i, 0, 0, 0, 1, {1, long}) "
     "C_dreamSpeech('', long, 0, 1) end",
     Outcome::Prints, {}, {}, {}, false, kCause | kBody, 2, 1, 0,
     [](const std::vector<std::string>& lines) {
       EXPECT_EQ(countHolding(lines, "event probe: a text past 8192 bytes is cut there"), 1);
     }},
    {"long names of items and pictures", "local long = string.rep('\\130\\160', 200) "
     "for i = 1, 50 do gainItem(long, SWORD, 1) loseItem(long, ETC, 1) "
     "effect(long, i, 600, 1, 1, 0, 1, 100, 0, 0, long) C_playSE(long, 1) end",
     Outcome::Prints, {}, {}, {}, false, kCause | kBody, 2, 1, 0,
     [](const std::vector<std::string>& lines) {
       for (const std::string& line : lines) EXPECT_LT(line.size(), 2 * kLongestScriptName);
       EXPECT_LE(countHolding(lines, "scripts: a name past 255 bytes is cut there"), 1);
     }},
};


// The instructions each step of a row may spend (shared with the host's own
// call), far below the game's.
constexpr long kRowBudget = 2'000'000;


class SandboxTest : public ScriptHostsTest {
 protected:
  // Plays `calls` (entries of a Lua table, each a function(id) that makes
  // one call) in the host's script in a field of its own, after `makes`:
  // one call a step and a frame (a load(), called once, makes them all at
  // once). Every call returns: the script says so at the end.
  void sweep(const Host& host, const std::string& makes, const std::string& calls) {
    TearDown();
    SetUp();
    startHub("here", 500, 300);
    addFullMap("here");
    sweepFixture();
    std::string text = "local function say(...) print('probe', ...) end\n"
                       "local huge = string.rep('\\130\\160', 32768)\n"
                       "local calls = {\nfunction(id)\n" +
                       makes + "end,\n" + calls + "}\nlocal n = 0\n" + host.head + "\n";
    if (host.bit == kEventLoad || host.bit == kAILoad)
      text += "for _, call in ipairs(calls) do call() end say('swept')\n";
    else
      text += "n = n + 1 if calls[n] then calls[n](id) else say('swept') end\n";
    text += host.tail + "\nend\n";
    std::function<void()> call = host.make(*this, text);
    ASSERT_TRUE(call);
    // The host may have made its first calls already.
    for (int i = 0; i < 5000 && said().empty(); ++i) {
      // What a call queued does not hold the next (a wait of 2^31 frames
      // would hold them all).
      if (host.bit == kBody) releaseProbeEvent();
      call();
      playFrame();
    }
    for (int frame = 0; frame < 8; ++frame) playFrame();
    EXPECT_FALSE(log.contains("Lua panic"));
    // A host that calls again says it again.
    const std::vector<std::string> lines = said();
    EXPECT_FALSE(lines.empty());
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "swept"), static_cast<long>(lines.size()));
  }


  // Runs `step` under the row's budget and answers the game thread's
  // processor time it took.
  static double timed(const std::function<void()>& step) {
    const double start = threadCpuSeconds();
    {
      ScriptCallBudget budget(kRowBudget);
      step();
    }
    return threadCpuSeconds() - start;
  }

  // The line that switches the host's script off.
  int switchOffLines(const Host& host) const {
    int n = 0;
    for (const std::string& line : log.lines())
      n += line.rfind(host.scriptName + "は", 0) == 0 && line.find(kOff) != std::string::npos;
    return n;
  }

  int linesHolding(const std::string& fragment) const {
    int n = 0;
    for (const std::string& line : log.lines()) n += line.find(fragment) != std::string::npos;
    return n;
  }

  // What the probe said, without its mark.
  std::vector<std::string> said() const {
    const std::string mark = "probe\t";
    std::vector<std::string> lines;
    for (const std::string& line : log.lines())
      if (line.rfind(mark, 0) == 0) lines.push_back(line.substr(mark.size()));
    return lines;
  }

  // The probe said `printed` at each of the row's calls.
  void expectPrintedEachCall(const std::vector<std::string>& printed) {
    const std::vector<std::string> lines = said();
    ASSERT_FALSE(lines.empty()) << ::testing::PrintToString(log.lines());
    for (std::size_t i = 0; i < lines.size(); ++i)
      EXPECT_EQ(lines[i], printed[i % printed.size()]) << ::testing::PrintToString(lines);
    EXPECT_EQ(lines.size() % printed.size(), 0u);
  }

  void runCase(const SandboxCase& c, const Host& host) {
    // Measured before the row lowers the backstop.
    const double most = mostSecondsPerStep();
    TearDown();
    SetUp();
    startHub("here", 500, 300);
    addFullMap("here");
    // Each probe that prints nothing prints one line at its end, so that
    // every call is seen.
    std::string body = c.body;
    if (c.outcome == Outcome::Prints && c.printed.empty()) body += " say('done')";
    std::string text = "local function say(...) print('probe', ...) end\n";
    if (!c.undefined) text += host.head + "\n" + body + "\n" + host.tail + "\nend\n";
    text += c.top + "\n";
    std::function<void()> call;
    struct Backstop {
      explicit Backstop(long ms) : set(ms > 0) {
        if (set) setScriptCallTimeLimitMs(ms * kScriptTimeScale);
      }
      ~Backstop() {
        if (set) setScriptCallTimeLimitMs(kScriptCallTimeMs);
      }
      bool set;
    } backstop(c.backstopMs);
    const double making = timed([&] { call = host.make(*this, text); });
    ASSERT_TRUE(call);
    double longest = making;
    for (int i = 0; i < c.calls; ++i) longest = std::max(longest, timed(call));
    // No frame of the game spends more than a quarter of a second in one
    // script, whatever the script does (mostSecondsPerStep), but for work
    // only the backstop in time sees. That stops when the watcher thread
    // next looks at the clock, which a busy machine may keep waiting while
    // the script works on: such a row is held under the game's own
    // backstop (kScriptCallTimeMs), far above the row's lowered one.
    EXPECT_LT(longest, c.backstopMs > 0 ? kScriptCallTimeMs / 1000.0 : most);
    EXPECT_FALSE(log.contains("Lua panic"));
    // No console line is longer than a line may be.
    for (const std::string& line : log.lines()) EXPECT_LE(line.size(), kMostLogLineBytes);
    if (c.check) c.check(log.lines());
    switch (c.outcome) {
      case Outcome::Prints:
        expectPrintedEachCall(c.printed.empty() ? std::vector<std::string>{"done"} : c.printed);
        break;
      case Outcome::Fails: {
        // A cause()'s report holds the message twice.
        const int mostLines = (host.bit == kCause ? 2 : 1) * c.mostReports;
        EXPECT_GE(linesHolding(c.fragment), 1) << ::testing::PrintToString(log.lines());
        EXPECT_LE(linesHolding(c.fragment), mostLines) << ::testing::PrintToString(log.lines());
        EXPECT_EQ(switchOffLines(host), 0);
        break;
      }
      case Outcome::StoppedAndOff: {
        EXPECT_EQ(switchOffLines(host), 1) << ::testing::PrintToString(log.lines());
        if (host.reports) {
          EXPECT_GE(linesHolding("stopped: the script ran past its"), 1) << ::testing::PrintToString(log.lines());
        }
        // Switched off: later calls run nothing and write nothing.
        log.clear();
        timed(call);
        timed(call);
        EXPECT_EQ(linesHolding("stopped"), 0) << ::testing::PrintToString(log.lines());
        EXPECT_TRUE(said().empty()) << ::testing::PrintToString(log.lines());
        break;
      }
    }
  }
};

TEST_F(SandboxTest, EveryCaseInEveryHost) {
  for (const SandboxCase& c : kCases) {
    for (const Host& host : hosts()) {
      if ((c.hosts & host.bit) == 0) continue;
      SCOPED_TRACE(std::string(c.what) + " in " + host.name);
      runCase(c, host);
    }
  }
}

// ---------------------------------------------------------------------------
// Every function of every host, with odd values in each argument: one at a
// time among plain ones (so that the call reaches the thing it names), and
// in all at once. One call a frame, and the field plays and is drawn after
// each, so that what a call stored is used before the next call changes
// it. The sanitizer build is the judge; here every call must only return.

// What a script may pass by mistake or on purpose, as Lua source (`huge` is
// a long text the script makes).
const char* const kOddValues[] = {
    "nil", "0/0", "1/0", "-1/0", "-0", "2^31", "-2^31", "2^53", "1e308", "huge", "'\\255\\129'", "{}",
};

// The calls of one function: with each odd value in every argument, then in
// each argument alone, then the plain call.
std::string oddCallsOf(const std::string& function, const std::vector<std::string>& plain) {
  std::string calls;
  for (const char* odd : kOddValues) calls += sweptCall(function, std::vector<std::string>(plain.size(), odd));
  for (std::size_t i = 0; i < plain.size(); ++i) {
    for (const char* odd : kOddValues) {
      std::vector<std::string> args = plain;
      args[i] = odd;
      calls += sweptCall(function, args);
    }
  }
  return calls + sweptCall(function, plain);
}

TEST_F(SandboxTest, EveryFunctionOfEveryHostTakesOddValues) {
  const std::vector<Host> all = hosts();
  for (const SweptHost& swept : sweptHosts()) {
    const auto host = std::find_if(all.begin(), all.end(), [&](const Host& h) { return h.bit == swept.bit; });
    ASSERT_NE(host, all.end());
    const std::map<std::string, std::vector<std::string>> pages = documentedParameters(swept.page);
    // Each function in a field of its own.
    for (const ScriptModule* module : swept.modules) {
      for (const LuaFunction& f : module->functions) {
        SCOPED_TRACE(std::string(f.name) + " in " + host->name);
        sweep(*host, swept.makes, oddCallsOf(f.name, plainArguments(pages, f.name)));
      }
    }
    // Then, for each odd value, every function in one field, twice over,
    // with the value in every argument but those that name a thing: what
    // one call left (a character far away, a huge zoom) meets what the
    // others do with it (a balloon over her, a picture drawn there).
    static const std::set<std::string> naming = {"id", "name", "speaker", "charaName", "font", "directory", "mapName"};
    for (const char* odd : kOddValues) {
      SCOPED_TRACE(std::string("every function with ") + odd + " in " + host->name);
      std::string calls;
      for (const ScriptModule* module : swept.modules) {
        for (const LuaFunction& f : module->functions) {
          if (endsTheProbe(f.name)) continue;
          auto found = pages.find(f.name);
          const std::vector<std::string> params = found == pages.end() ? std::vector<std::string>(8) : found->second;
          std::vector<std::string> args;
          for (const std::string& p : params) args.push_back(naming.count(p) ? plainArgument(f.name, p) : odd);
          calls += sweptCall(f.name, args);
        }
      }
      sweep(*host, swept.makes, calls + calls);
    }
  }
}

}  // namespace

namespace {

struct SmallPool {
  explicit SmallPool(std::size_t bytes) { setScriptPoolLimit(bytes); }
  ~SmallPool() { setScriptPoolLimit(kScriptPoolLimit); }
};

TEST_F(SandboxTest, AFullInterpreterAskingForARestartIsSwitchedOffNotAPanic) {
  startHub("here", 500, 300);
  addFullMap("here");
  // The game's pool made small, so that the event fills it quickly.
  SmallPool small(std::size_t{8} << 20);
  auto event = startEvent(
      "keep = {}\n"
      "local function piece() keep[#keep + 1] = string.rep('x', 200000) .. #keep end\n"
      "local function crumb() keep[#keep + 1] = {} end\n"
      "function cause() return 1 end\n"
      "function result()\n"
      "  while pcall(piece) do coroutine.yield() end\n"
      "  while pcall(crumb) do end\n"
      "  return 1\n"
      "end\n");
  ASSERT_TRUE(event);
  lua_State* L = event->getMainState();
  const std::size_t before = scriptPoolBytes();
  for (int i = 0; i < 100 && !scriptSwitchedOff(L); ++i) event->update();
  EXPECT_TRUE(scriptSwitchedOff(L));
  EXPECT_FALSE(log.contains("Lua panic"));
  int lines = 0;
  for (const std::string& line : log.lines()) lines += line == "event/probe.luaはメモリの上限を超えたので、以後は呼びません";
  EXPECT_EQ(lines, 1) << ::testing::PrintToString(log.lines());
  // Emptied: its memory is back in the pool.
  EXPECT_LT(scriptMemoryBytes(L), std::size_t{1} << 20) << ::testing::PrintToString(log.lines());
  EXPECT_LT(scriptPoolBytes(), before + (std::size_t{1} << 20));
  log.clear();
  event->update();
  event->restart();
  event->update();
  EXPECT_TRUE(log.lines().empty()) << ::testing::PrintToString(log.lines());
}

// An enemy whose step summons one of its own kind: the newcomer's file and
// load() run inside that call, in the interpreter the two share, each with
// globals and file locals of its own, and the caller's step goes on.
TEST_F(SandboxTest, AnEnemysStepSummonsOneOfItsOwnKind) {
  startHub("here", 500, 300);
  addFullMap("here");
  auto enemy = makeEnemy(
      "local steps = 0\n"
      "function load() loads = (loads or 0) + 1 end\n"
      "function probeai(id)\n"
      "  steps = steps + 1\n"
      "  local x = getInfo(id, MY_POS)\n"
      "  if steps == 1 and x < 650 then summonEnemy(id, 'prober', 100, 0, 0, 0, 0, 0, 0) end\n"
      "  print('at ' .. math.floor(x / 100) .. ': step ' .. steps .. ', loads ' .. loads)\n"
      "  return 0, 0, 0, 0\n"
      "end\n",
      "function probe() return 0 end");
  ASSERT_TRUE(enemy);
  for (int i = 0; i < 2; ++i) playFrame();
  for (const char* line : {"at 6: step 1, loads 1", "at 7: step 1, loads 1", "at 6: step 2, loads 1",
                           "at 7: step 2, loads 1"})
    EXPECT_TRUE(log.contains(line)) << line << " " << ::testing::PrintToString(log.lines());
  EXPECT_FALSE(log.contains("loads 2"));
  EXPECT_FALSE(log.contains("以後は呼びません"));
}

// A skill made inside an event's call (a summoned enemy's) shares the
// event's budget. Its top level that never returns is stopped and switched
// off inside its own protected call, and the event is stopped with it but not
// blamed; a metatable its top level put on its globals does not reach the
// host's registration, and the event goes on.
TEST_F(SandboxTest, AScriptMadeInsideAnotherScriptsCallRunsAwayAlone) {
  struct Case {
    const char* what;
    const char* skillTop;
    bool skillOff;
  };
  const Case cases[] = {
      {"a top level that loops", "while true do end", true},
      {"an __newindex that loops", "setmetatable(_G, {__newindex = function() while true do end end})", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    startHub("here", 500, 300);
    addFullMap("here");
    writeScript("ai/probe.lua", "function probeai(id) return 0, 0, 0, 0 end");
    writeScript("skill/probe.lua", c.skillTop);
    addScriptedEnemy("prober", "ai/probe.lua", "probeai", "probeskill", "probe");
    auto event = startEvent("function cause() return 1 end\n"
                            "function result() summonEnemy(1, 'prober', 600, 300, 0) print('after') end\n");
    ASSERT_TRUE(event);
    EXPECT_LT(timed([&] { event->update(); }), mostSecondsPerStep());
    EXPECT_FALSE(log.contains("Lua panic"));
    EXPECT_FALSE(scriptSwitchedOff(event->getMainState()));
    int skillOff = 0;
    for (const std::string& line : log.lines())
      skillOff += line.rfind("skill/probe.luaは", 0) == 0 && line.find(kOff) != std::string::npos;
    EXPECT_EQ(skillOff, c.skillOff ? 1 : 0) << ::testing::PrintToString(log.lines());
    EXPECT_FALSE(log.contains("event/probe.luaは"));
    // Stopped with the skill, or on to its end.
    EXPECT_EQ(log.contains("after"), !c.skillOff);
  }
}

}  // namespace
