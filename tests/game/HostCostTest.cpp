// Every host function is charged by the work it is asked: each one, in every
// host that gives it, is called in a loop until the call's budget stops the
// loop, with plain arguments that succeed and with arguments at its bounds
// (the longest text, names of 255 bytes, big tables of choices and goods,
// many points). Whatever a loop asks, the call stays far inside a quarter
// of a second of processor time (the sanitizer build's limits are scaled),
// the frames after it stay cheap, what it made is bounded (the heap comes
// back near where it was), and the console stays small.
//
// What is timed is the game thread's processor time, not the wall clock: a
// busy machine's queue does not count, the bounds stand far past what the
// loops take on our machine (a few hundredths of a second), and a machine
// slower than ours gets as much more (mostSecondsPerStep).
// LAKESONG_HOST_COST_REPORT=1 prints every row's figures (calls, time per call, units per call).
#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/ScriptBudget.h"
#include "core/ScriptPolicy.h"
#include "data/SolidDataFacade.h"
#include "data/SolidDataTables.h"
#include "support/HostWorkScale.h"
#include "support/ScriptHostsFixture.h"

extern "C" std::size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

namespace {

// The heap in use: the sanitizer's count where it allocates, else malloc's.
std::size_t heapBytes() {
  if (&__sanitizer_get_current_allocated_bytes != nullptr) return __sanitizer_get_current_allocated_bytes();
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}


// What a loop may leave on the heap once it is over: the game's bounded
// collections full (effects, grounds, balloons, queued commands) and the
// pictures and glyphs it cached.
constexpr std::size_t kMostKeptBytes = std::size_t{24} << 20;
// The sanitizer build's loops are held to what the release build's quarter
// second is in it (kHostWorkScale). The faults this sweep is for take
// seconds in the release build, minutes there.
double mostSecondsPerLoop() { return kHostWorkScale * mostSecondsPerStep(); }

// The console one loop may fill.
constexpr std::size_t kMostConsoleBytes = 64 * 1024;

// Names a parameter gives a thing by: at their bound, 255 bytes.
const std::set<std::string> kNameParams = {
    "name",      "speaker",    "charaName", "font",       "directory",  "mapName",      "skillName",
    "imageName", "fileName",   "effectName", "motionName", "shopName",  "scriptName",   "footSound",
    "name2",     "fallbackName", "key",     "target",     "material",   "motion",
};

// The Lua the loops share: the longest text an event shows (8 KiB of
// two-byte characters), a name of 255 bytes, big tables of choices, goods
// and points.
const char* const kPrelude =
    "local function say(...) print('probe', ...) end\n"
    "local longText = string.rep('\\130\\160', 4096)\n"
    "local longName = string.rep('n', 255)\n"
    "local bigChoices = {} for i = 1, 2000 do bigChoices[2 * i - 1] = i bigChoices[2 * i] = longName end\n"
    "local bigGoods = {} for i = 1, 2000 do bigGoods[3 * i - 2] = longName bigGoods[3 * i - 1] = 5 "
    "bigGoods[3 * i] = 1 end\n"
    "local points = {} for i = 1, 400 do points[i] = (i % 2) * 10 + i end\n"
    "local probeCalls = 0\n"
    "local function counted() probeCalls = probeCalls + 1 "
    "if probeCalls < 64 or probeCalls % (probeCalls < 1024 and 16 or 1024) == 0 then say(probeCalls) end end\n";

// A bound value for a parameter, as Lua source; the plain one where the
// parameter has no bound of its own.
std::string boundArgument(const std::string& param, const std::string& plain) {
  if (param == "text") return "longText";
  if (param == "choices") return "bigChoices";
  if (param == "goods") return "bigGoods";
  if (param == "count") return "4000";
  if (kNameParams.count(param)) return "longName";
  return plain;
}

// The protected call of `function` with `args` (a call that fails does not
// end the loop), the points of a ground at their bound (200 points) where
// the function takes them.
std::string callOf(const std::string& function, const std::vector<std::string>& params,
                   const std::vector<std::string>& args, bool atBound) {
  std::string call = "pcall(" + function;
  const auto count = std::find(params.begin(), params.end(), "n");
  if (function == "addGround2" && count != params.end()) {
    // ..., isClosed, n, x1, y1, ...
    for (std::size_t i = 0; i < static_cast<std::size_t>(count - params.begin()) && i < args.size(); ++i)
      call += ", " + args[i];
    return call + (atBound ? ", 200, unpack(points))" : ", 2, 0, 0, 100, 0)");
  }
  for (const std::string& a : args) call += ", " + a;
  return call + ")";
}

// Calls whose work is behind a name the plain and bound arguments do not
// reach: a character of 200 pictures preloaded, one picture loaded.
const std::multimap<unsigned, std::string> kNamedWork = {
    {kEventLoad, "pcall(loadGlue, 2, 'many')"},
    {kEventLoad, "pcall(loadGlue, 3, 'image/C/many/', 'p1')"},
    {kAILoad, "pcall(loadChara, 'many')"},
};

struct Figures {
  std::string row;
  long calls = 0;
  double seconds = 0;
  double laterFrame = 0;
  long keptKiB = 0;
  std::size_t console = 0;
};

class HostCostTest : public ScriptHostsTest {
 protected:
  // What the probe counted of its calls: the last count it said.
  long countedCalls() const {
    long calls = 0;
    for (const std::string& line : log.lines())
      if (line.rfind("probe\t", 0) == 0) calls = std::max(calls, std::atol(line.c_str() + 6));
    return calls;
  }

  // The console's bytes but the probe's counts.
  std::size_t consoleBytes() const {
    std::size_t bytes = 0;
    for (const std::string& line : log.lines())
      if (line.rfind("probe\t", 0) != 0) bytes += line.size() + 1;
    return bytes;
  }

  // One loop of `call` in the host's callback, after `makes`, and the frames
  // after it.
  Figures loop(const Host& host, const std::string& makes, const std::string& call, const std::string& row) {
    // Measured before the row's own console is captured.
    mostSecondsPerStep();
    TearDown();
    SetUp();
    startHub("here", 500, 300);
    addFullMap("here");
    sweepFixture();
    CharaData& many = SolidDataFacade::getInstance()->tables().charaData["many"];
    many.name = "many";
    many.imageDirName = "image/C/many/";
    for (int i = 1; i <= 200; ++i) addPicture("image/C/many/", "p" + std::to_string(i));
    for (int frame = 0; frame < 3; ++frame) playFrame();
    std::string text = std::string(kPrelude) + "local made = false\n" + host.head + "\n" +
                       "if not made then made = true\n" + makes + "\nwhile true do counted() " + call +
                       " end end\n" + host.tail + "\nend\n";
    Figures f;
    f.row = row;
    rec->clearCalls();
    // The recording platform answers the calls without keeping them: what it
    // would keep of a loop's hundred thousand calls is not the game's work.
    rec->keepCalls(false);
    const std::size_t before = heapBytes();
    const double start = threadCpuSeconds();
    std::function<void()> step = host.make(*this, text);
    if (!step) {
      ADD_FAILURE() << "the host was not made";
      return f;
    }
    // An enemy's load() has looped as its host was made; the others loop at
    // their first call.
    f.seconds = threadCpuSeconds() - start;
    if (host.bit != kAILoad) {
      const double again = threadCpuSeconds();
      step();
      f.seconds = std::max(f.seconds, threadCpuSeconds() - again);
    }
    f.calls = countedCalls();
    // What the loop queued and made plays out.
    for (int frame = 0; frame < 20; ++frame) {
      const double at = threadCpuSeconds();
      step();
      playFrame();
      f.laterFrame = std::max(f.laterFrame, threadCpuSeconds() - at);
    }
    rec->keepCalls(true);
    f.keptKiB = (static_cast<long>(heapBytes()) - static_cast<long>(before)) / 1024;
    f.console = consoleBytes();
    return f;
  }

  void judge(const Figures& f) {
    SCOPED_TRACE(f.row);
    EXPECT_GT(f.calls, 0) << "the loop made no call";
    EXPECT_LT(f.seconds, mostSecondsPerLoop()) << f.calls << " calls";
    EXPECT_LT(f.console, kMostConsoleBytes);
    EXPECT_FALSE(log.contains("Lua panic"));
    EXPECT_LT(f.laterFrame, mostSecondsPerLoop());
    EXPECT_LT(static_cast<std::size_t>(std::max(f.keptKiB, 0L)) * 1024, kMostKeptBytes);
  }

  void sweepHost(unsigned bit) {
    const std::vector<Host> all = hosts();
    const bool report = std::getenv("LAKESONG_HOST_COST_REPORT") != nullptr;
    for (const SweptHost& swept : sweptHosts()) {
      if (swept.bit != bit) continue;
      const auto host = std::find_if(all.begin(), all.end(), [&](const Host& h) { return h.bit == bit; });
      ASSERT_NE(host, all.end());
      const std::map<std::string, std::vector<std::string>> pages = documentedParameters(swept.page);
      std::vector<Figures> rows;
      for (const ScriptModule* module : swept.modules) {
        for (const LuaFunction& fn : module->functions) {
          const std::vector<std::string> plain = plainArguments(pages, fn.name);
          auto found = pages.find(fn.name);
          const std::vector<std::string> params = found != pages.end() ? found->second : std::vector<std::string>{};
          std::vector<std::string> bound = plain;
          for (std::size_t i = 0; i < bound.size() && i < params.size(); ++i)
            bound[i] = boundArgument(params[i], plain[i]);
          for (const bool atBound : {false, true}) {
            const std::string call = callOf(fn.name, params, atBound ? bound : plain, atBound);
            const std::string row = std::string(host->name) + ": " + call.substr(0, 120);
            const Figures f = loop(*host, swept.makes, call, row);
            judge(f);
            rows.push_back(f);
            if (report)
              std::printf("%-100s calls %7ld  %8.2f ms  %8.2f us/call  %7.0f units/call  frame %6.2f ms  kept %6ld KiB  "
                          "console %5zu%s\n",
                          row.c_str(), f.calls, f.seconds * 1e3, f.calls ? f.seconds * 1e6 / f.calls : 0.0,
                          f.calls ? static_cast<double>(kScriptInstructionBudget) / f.calls : 0.0,
                          f.laterFrame * 1e3, f.keptKiB, f.console, "");
          }
        }
      }
      for (auto [at, end] = kNamedWork.equal_range(bit); at != end; ++at) {
        const std::string row = std::string(host->name) + ": " + at->second;
        const Figures f = loop(*host, swept.makes, at->second, row);
        judge(f);
        rows.push_back(f);
        if (report)
          std::printf("%-100s calls %7ld  %8.2f ms  %8.2f us/call  frame %6.2f ms  kept %6ld KiB  console %5zu\n",
                      row.c_str(), f.calls, f.seconds * 1e3, f.calls ? f.seconds * 1e6 / f.calls : 0.0,
                      f.laterFrame * 1e3, f.keptKiB, f.console);
      }
      // The longest loops, for the record.
      std::sort(rows.begin(), rows.end(), [](const Figures& a, const Figures& b) { return a.seconds > b.seconds; });
      for (std::size_t i = 0; i < rows.size() && i < 3; ++i)
        std::printf("longest: %s: %.1f ms, %ld calls\n", rows[i].row.c_str(), rows[i].seconds * 1e3, rows[i].calls);
    }
  }
};

TEST_F(HostCostTest, EventFunctions) { sweepHost(kBody); }
TEST_F(HostCostTest, EventLoadFunctions) { sweepHost(kEventLoad); }
TEST_F(HostCostTest, AIFunctions) { sweepHost(kAI); }
TEST_F(HostCostTest, AIPreloadFunctions) { sweepHost(kAILoad); }
TEST_F(HostCostTest, SkillFunctions) { sweepHost(kSkill); }
TEST_F(HostCostTest, WeaponFunctions) { sweepHost(kWeapon); }
TEST_F(HostCostTest, PictureFunctions) { sweepHost(kImage); }
TEST_F(HostCostTest, PortalFunctions) { sweepHost(kPortal); }

}  // namespace
