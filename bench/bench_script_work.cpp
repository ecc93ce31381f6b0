// bench-libs: core platform
// What a script's budget buys: each loop runs until the instruction budget
// of one call (kScriptInstructionBudget) stops it, and the figure is the
// processor time per unit of the budget. The units charged for work done in
// C (sorting, joining, matching, copying, loading, collecting) are set so
// that they cost about what the plain instructions of the first loop cost:
// a unit near it is charged right, one far above it lets a loop of that call
// run longer than the budget means (the time budget still stops it). A loop
// stopped by the clock instead says so in its label.
#include <benchmark/benchmark.h>

#include <ctime>
#include <string>

#include "core/ScriptBudget.h"
#include "core/ScriptHost.h"
#include "platform/Log.h"

namespace {

double cpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

const char* const kLoops[] = {
    "while true do end",
    "local x = 0 while true do x = x + 1 end",
    "while true do string.find(string.rep('a', 40), string.rep('a*', 40) .. 'b') end",
    "local s = string.rep('a', 400000) local p = string.rep('a', 10000) .. 'b' "
    "while true do string.find(s, p, 1, true) end",
    "local s = string.rep('(', 200000) while true do string.find(s, '%b()') end",
    "local t = {} for i = 1, 100000 do t[i] = math.random() end while true do table.sort(t) end",
    "local t = {} for i = 1, 100000 do t[i] = 'ab' end while true do table.concat(t) end",
    "local t = {} for i = 1, 100000 do t[i] = i end while true do table.insert(t, 1, 0) table.remove(t, 1) end",
    "local s = string.rep('x', 1000000) while true do s:upper() end",
    "local s = string.rep('x', 1000000) while true do s:sub(2) end",
    "while true do string.rep('x', 1000000) end",
    "local s = 'return ' .. string.rep('1+', 100000) .. '1' while true do loadstring(s) end",
    "local t = {} for i = 1, 100000 do t[i] = {} end while true do collectgarbage('collect') end",
    "local f = string.rep('%c', 10000) while true do os.date(f) end",
    "local s = string.rep('7', 1000000) while true do tonumber(s) end",
    "local s = string.rep('x', 1000000) while true do string.format('%q', s) end",
    "local t = {} for i = 1, 7000 do t[i] = i end while true do unpack(t) end",
    "while true do print(string.rep('x', 1000)) end",
    "while true do pcall(error, 'x') end",
    "while true do pcall(function() loadstring(-1, print, -1) end) end",
    "local i = 0 while true do i = i + 1 local s = i .. '' end",
    "local i = 0.5 while true do i = i + 1 local s = tostring(i) end",
    "while true do local s = tostring({}) end",
    "while true do local t = {} end",
    "while true do local f = function() end end",
    "local t = {1,2,3} while true do for k, v in pairs(t) do end end",
    "while true do local ok = pcall(type, 1) end",
    "local i = 0 while true do i = i + 1 local x = tonumber('1' .. i) end",
};

void BM_ScriptWork(benchmark::State& state) {
  const char* loop = kLoops[state.range(0)];
  platform::LogCapture quiet;
  double seconds = 0;
  bool byClock = false;
  for (auto _ : state) {
    LuaState lua("bench");
    if (luaL_loadstring(lua, loop) != 0) {
      state.SkipWithError(lua_tostring(lua, -1));
      return;
    }
    const double start = cpuSeconds();
    callScript(lua, 0, 0, {"bench"});
    seconds += cpuSeconds() - start;
    byClock = byClock || quiet.contains("time budget");
    quiet.clear();
  }
  state.counters["ns_per_unit"] =
      seconds * 1e9 / (static_cast<double>(state.iterations()) * static_cast<double>(kScriptInstructionBudget));
  state.SetLabel(std::string(byClock ? "[stopped by the clock] " : "") + std::string(loop).substr(0, 60));
}
BENCHMARK(BM_ScriptWork)->DenseRange(0, sizeof kLoops / sizeof kLoops[0] - 1)->Iterations(3)->Unit(benchmark::kMillisecond);

// What one sort costs, by the count and in time, by its entries: the count
// is what a call's budget holds it to (kScriptInstructionBudget), the time
// what it takes here. Numbers by Lua's own order, and records by an order
// function (each of its calls counts its own instructions too); the table
// is built before, outside the call.
void BM_Sort(benchmark::State& state) {
  const bool records = state.range(1) != 0;
  const std::string build = "t = {} for i = 1, " + std::to_string(state.range(0)) + " do t[i] = " +
                            (records ? "{k = math.random()}" : "math.random()") + " end";
  const char* const sort = records ? "table.sort(t, function(a, b) return a.k < b.k end)" : "table.sort(t)";
  platform::LogCapture quiet;
  double seconds = 0;
  long units = 0;
  for (auto _ : state) {
    LuaState lua("bench");
    luaL_loadstring(lua, build.c_str());
    callScript(lua, 0, 0, {"bench"});
    luaL_loadstring(lua, sort);
    resetLargestScriptCall();
    const double start = cpuSeconds();
    {
      ScriptCallBudget unbounded(1'000'000'000'000L);
      callScript(lua, 0, 0, {"bench"});
    }
    seconds += cpuSeconds() - start;
    units = largestScriptCall().units;
  }
  state.counters["units"] = static_cast<double>(units);
  state.counters["ms"] = seconds * 1e3 / static_cast<double>(state.iterations());
  state.counters["ns_per_unit"] = seconds * 1e9 / static_cast<double>(state.iterations()) / static_cast<double>(units);
}
BENCHMARK(BM_Sort)
    ->ArgsProduct({{10000, 20000, 30000, 50000}, {0, 1}})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
