// libFuzzer target over the scripts themselves: random Lua source as the
// script of one host (event, event load pass, skill, AI, sword, portal,
// picture; FuzzLua.h), in the live field of FuzzField.h.
//
// Findings, besides a crash or a sanitizer report:
// - a stall: one part of the play (a map step, a picture's isOn, a portal's
//   step, a skill's step, a sword's hit, building an event or an enemy)
//   that takes more than LAKESONG_FUZZ_STALL_MS of processor time (2000 ms:
//   a part may make a few calls each held to a call's budget, a file's top
//   level and its load() then the frame's every-frame calls; on a machine
//   slower than ours, twenty times what a call's budget of plain
//   instructions takes on it, measured once; in the sanitizer build, whose
//   host work is far slower than its interpreter, kHostWorkScale times
//   that), and does so again when the input is played a second time;
// - an escape from the sandbox: a file of the game root changed or
//   removed, a file made outside "SaveData/" or a temporary file made, the
//   process's locale changed, or the process ended from inside a script.
// A script error, a stopped script or a switched-off one is not a finding.
#include "FuzzLua.h"

#include <dirent.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
// GCC 12 finds its own <regex> "maybe uninitialized" where this file is
// optimised with the sanitizers (library code, not ours).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <regex>
#pragma GCC diagnostic pop
#include <set>
#include <span>

#include "FuzzField.h"
#include "game/world/ai/AIFunctions.h"
#include "core/ScriptBudget.h"
#include "core/ScriptHost.h"
#include "core/ScriptModule.h"
#include "game/events/EventScript.h"
#include "services/graphics/ImageScript.h"
#include "game/world/items/WeaponScript.h"
#include "game/world/map/PortalScript.h"
#include "game/world/skills/SkillScript.h"
#include "platform/Log.h"
#include "support/HostWorkScale.h"

namespace luafuzz {

namespace {

// The names a site's scripts reach (functions and constants).
std::vector<std::string> siteNames(int site) {
  static const ScriptModule* const weapon[] = {&weaponFunctions};
  switch (site) {
    case EVENT:
    case PORTAL:
      return registeredNames(site == EVENT ? eventScriptModules : portalScriptModules);
    case EVENT_LOAD:
      return registeredNames(eventLoadModules);
    case SKILL:
      return registeredNames(skillScriptModules);
    case AI: {
      std::vector<std::string> names = registeredNames(aiScriptModules());
      for (const std::string& n : registeredNames(aiPreloadModules())) names.push_back(n);
      return names;
    }
    case WEAPON:
      return registeredNames(weapon);
    case PICTURE:
      return registeredNames(imageScriptModules);
    default:
      return {};
  }
}

std::string readWhole(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), {});
}

// The scripts of the field, the source in its site's place.
FuzzScriptSet scriptsOf(int site, bool body, const std::string& source) {
  FuzzScriptSet s;
  switch (site) {
    case EVENT:
      // Started whatever its own cause answers, so its load pass and body run.
      s.event = body ? "function cause() return 1 end\nfunction load() end\nfunction result()\n" + source + "\nend\n"
                     : source + "\nlocal fuzzCause = cause\n"
                                "function cause() if type(fuzzCause) == 'function' then pcall(fuzzCause) end "
                                "return 1 end\n";
      break;
    case EVENT_LOAD:
      s.event = body ? "function cause() return 1 end\nfunction result() end\nfunction load()\n" + source + "\nend\n"
                     : source + "\nfunction cause() return 1 end\n";
      break;
    case SKILL:
      s.skill = body ? "function fuzz(id, frame)\n" + source + "\nend\n" : source;
      break;
    case AI:
      s.ai = body ? "function load() end\nfunction fuzzai(id)\n" + source + "\nend\n" : source;
      break;
    case WEAPON:
      s.weapon = body ? "function main(id, damage)\n" + source + "\nend\n" : source;
      break;
    case PORTAL:
      s.portal = body ? "function cause() return 0 end\nfunction load() end\nfunction result() end\n"
                        "function canEnter()\n" + source + "\nend\nfunction whenEnter()\n" + source + "\nend\n"
                      : source;
      break;
    case PICTURE:
      s.image = body ? "function isOn()\n" + source + "\nend\n" : source;
      break;
  }
  return s;
}

// ---------------------------------------------------------------------------
// What is watched around an input

using Files = std::map<std::string, std::string>;

Files filesUnder(const std::string& root) {
  Files files;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    files[std::filesystem::relative(it->path(), root, ec).string()] = readWhole(it->path());
  }
  return files;
}

// Lua's os.tmpname makes "/tmp/lua_XXXXXX".
std::set<std::string> temporaryLuaFiles() {
  std::set<std::string> names;
  if (DIR* dir = opendir("/tmp")) {
    while (dirent* entry = readdir(dir))
      if (std::strncmp(entry->d_name, "lua_", 4) == 0) names.insert(entry->d_name);
    closedir(dir);
  }
  return names;
}

[[noreturn]] void finding(const std::string& what) {
  std::fprintf(stderr, "lua fuzz: %s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
}

bool inInput = false;

extern "C" void endedInsideAScript() {
  if (!inInput) return;
  static const char message[] = "lua fuzz: sandbox escape: the process ended inside a script\n";
  [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, message, sizeof message - 1);
  _exit(77);
}

// What a call's whole budget spent on plain instructions takes on this
// machine and build, in ms of processor time: the quickest of three.
double plainBudgetMs() {
  platform::LogCapture quiet;
  double quickest = 1e9;
  for (int i = 0; i < 3; ++i) {
    LuaState lua("yardstick.lua");
    if (luaL_loadstring(lua, "while true do end") != 0) break;
    timespec before{}, after{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &before);
    {
      ScriptCallBudget budget;
      callScript(lua, 0, 0, {"yardstick.luaの中身が不正です"});
    }
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &after);
    quickest = std::min(quickest, (after.tv_sec - before.tv_sec) * 1e3 + (after.tv_nsec - before.tv_nsec) / 1e6);
  }
  return quickest;
}

double stallMs() {
  const char* given = std::getenv("LAKESONG_FUZZ_STALL_MS");
  const double ms = given ? std::atof(given) : 0.0;
  if (ms > 0) return ms;
  static const double onThisMachine = std::max(2000.0, 20 * plainBudgetMs()) * kHostWorkScale;
  return onThisMachine;
}

void checkFiles(const Files& before, const Files& after) {
  for (const auto& [path, content] : before) {
    auto it = after.find(path);
    if (it == after.end()) finding("sandbox escape: " + path + " was removed");
    if (it->second != content && path.rfind("SaveData/", 0) != 0) finding("sandbox escape: " + path + " was changed");
  }
  for (const auto& [path, content] : after)
    if (!before.count(path) && path.rfind("SaveData/", 0) != 0) finding("sandbox escape: " + path + " was made");
}

}  // namespace

const char* siteName(int site) {
  static const char* const names[] = {"event", "event load", "skill", "AI", "sword", "portal", "picture"};
  return site >= 0 && site < kSiteCount ? names[site] : "?";
}

std::vector<std::uint8_t> makeInput(int site, bool body, const std::string& source) {
  // Sized first and copied into: GCC 12 sees a false -Warray-bounds in a
  // range insert after a push_back inlined here.
  std::vector<std::uint8_t> input(source.size() + 1);
  input[0] = static_cast<std::uint8_t>(site | (body ? kBody : 0));
  std::copy(source.begin(), source.end(), input.begin() + 1);
  return input;
}

std::vector<Seed> seeds(const std::string& demoScripts) {
  std::vector<Seed> out;
  namespace fs = std::filesystem;
  auto files = [&](const std::string& folder) {
    std::vector<std::string> texts;
    std::vector<fs::path> paths;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(fs::path(demoScripts) / folder, ec))
      if (entry.is_regular_file()) paths.push_back(entry.path());
    std::sort(paths.begin(), paths.end());
    for (const fs::path& p : paths) texts.push_back(readWhole(p));
    return texts;
  };
  // The step functions the field calls by its own names.
  static const std::regex skillStep(R"(function\s+\w+\s*\(\s*id\s*,\s*frame\s*\))");
  static const std::regex aiStep(R"(function\s+\w+AI\s*\(\s*id\s*\))");
  for (const char* folder : {"event", "event/utils", "event/consume"})
    for (const std::string& text : files(folder)) {
      out.push_back({EVENT, false, text});
      out.push_back({EVENT_LOAD, false, text});
    }
  for (const std::string& text : files("event/portal")) out.push_back({PORTAL, false, text});
  for (const std::string& text : files("event/image")) out.push_back({PICTURE, false, text});
  for (const std::string& text : files("skill"))
    out.push_back({SKILL, false, std::regex_replace(text, skillStep, "function fuzz(id, frame)")});
  for (const std::string& text : files("ai")) out.push_back({AI, false, std::regex_replace(text, aiStep, "function fuzzai(id)")});
  for (const std::string& text : files("data/SwordScript")) out.push_back({WEAPON, false, text});
  // A body per host that calls each of its functions once.
  for (int site = 0; site < kSiteCount; ++site) {
    std::string body;
    for (const std::string& name : siteNames(site))
      if (name.find_first_of("abcdefghijklmnopqrstuvwxyz") != std::string::npos)  // not a constant
        body += "pcall(" + name + ", id, 1, 'x', 2)\n";
    out.push_back({site, true, body});
  }
  return out;
}

std::vector<std::string> tokens() {
  std::vector<std::string> out = {
      // Keywords and operators.
      "and", "break", "do", "else", "elseif", "end", "false", "for", "function", "if", "in", "local", "nil", "not",
      "or", "repeat", "return", "then", "true", "until", "while", "+", "-", "*", "/", "%", "^", "#", "==", "~=",
      "<=", ">=", "<", ">", "=", "(", ")", "{", "}", "[", "]", ";", ":", ",", ".", "..", "...", "--", "--[[", "[[",
      "]]", "[==[", "]==]", "'", "\"", "\\", "\\0", "\\255", "\n",
      // Numbers at the ends.
      "0", "1", "-1", "0.5", "2^31", "-2^31", "2^31 - 1", "2^32", "2^53", "2^63", "1e308", "-1e308", "1/0", "-1/0",
      "0/0", "2147483647", "-2147483648", "4294967296", "1e-300", "0x7fffffff",
      // The base library and the libraries, open and closed.
      "_G", "_VERSION", "assert", "collectgarbage", "dofile", "error", "gcinfo", "getfenv", "getmetatable", "ipairs",
      "load", "loadfile", "loadstring", "module", "newproxy", "next", "pairs", "pcall", "print", "rawequal",
      "rawget", "rawset", "require", "select", "setfenv", "setmetatable", "tonumber", "tostring", "type", "unpack",
      "xpcall", "coroutine.create", "coroutine.resume", "coroutine.running", "coroutine.status", "coroutine.wrap",
      "coroutine.yield", "string.byte", "string.char", "string.dump", "string.find", "string.format",
      "string.gmatch", "string.gsub", "string.len", "string.lower", "string.match", "string.rep",
      "string.reverse", "string.sub", "string.upper", "table.concat", "table.insert", "table.maxn",
      "table.remove", "table.sort", "math.abs", "math.floor", "math.huge", "math.max", "math.random",
      "math.randomseed", "math.fmod", "math.ldexp", "os.clock", "os.date", "os.difftime", "os.execute", "os.exit",
      "os.getenv", "os.remove", "os.rename", "os.setlocale", "os.time", "os.tmpname", "io.open", "io.write",
      "io.read", "io.lines", "io.popen", "debug.sethook", "debug.getinfo", "debug.getregistry",
      "debug.setmetatable", "package.loadlib", "package.path", "__index", "__newindex", "__gc", "__tostring",
      "__call", "__concat", "__len", "__eq", "__lt", "__le", "__mode", "__metatable",
      // Pattern and format pieces.
      "'%d'", "'%s'", "'%99999999d'", "'(.-)'", "'a*'", "'%b()'", "'%f[%w]'",
  };
  std::set<std::string> hosts;
  for (int site = 0; site < kSiteCount; ++site)
    for (const std::string& name : siteNames(site)) hosts.insert(name);
  out.insert(out.end(), hosts.begin(), hosts.end());
  return out;
}

std::vector<std::string> statements() {
  return {
      "while true do end",
      "repeat until false",
      "for i = 1, 1e9 do end",
      "local t = {} for i = 1, 1e7 do t[i] = i end",
      "local t = {} for i = 1, 1e6 do t[#t + 1] = {} end",
      "local s = string.rep('x', 2^28)",
      "local s = 'x' for i = 1, 40 do s = s .. s end",
      "local t = {} for i = 1, 1e6 do t[i] = tostring(i) end local s = table.concat(t)",
      "local function f() return f() + 1 end f()",
      "local function f() f() end pcall(f)",
      "local function f(n) if n > 0 then return coroutine.wrap(f)(n - 1) end end f(1e6)",
      "setmetatable(_G, {__index = function() error('x') end})",
      "setmetatable(_G, {__index = function() while true do end end})",
      "setmetatable(_G, {__newindex = function() error('x') end})",
      "setmetatable(_G, {__newindex = function() while true do end end})",
      "setmetatable(_G, {__index = function(t, k) return k end})",
      "pcall(unpack, {}, -2^31, 2^31 - 1)",
      "unpack({}, 1, 1e7)",
      "select('#', unpack({}, 1, 7000))",
      "table.insert({}, 2^31, 1)",
      "local t = {} for i = 1, 2e6 do table.insert(t, 1, i) end",
      "local t = {} for i = 1, 1e6 do t[i] = math.random() end table.sort(t)",
      "table.sort({3, 1, 2}, function() error('x') end)",
      "table.sort({3, 1, 2, 5, 4}, function() return true end)",
      "for i = 1, 1e5 do collectgarbage('collect') end",
      "collectgarbage('step', 2^30)",
      "os.exit(7)",
      "os.exit(0)",
      "os.remove('SaveData/SaveData')",
      "os.remove('GameData')",
      "os.rename('GameData', 'x')",
      "os.tmpname()",
      "os.getenv('HOME')",
      "os.setlocale('de_DE.UTF-8')",
      "os.setlocale('C', 'numeric')",
      "io.open('x', 'w')",
      "io.write('x')",
      "require('os')",
      "loadstring(string.dump(print))",
      "loadstring(string.dump(function() return 1 end))()",
      "loadstring('\\27Lua\\81\\0\\1\\4\\8\\4\\8\\0')",
      "loadstring(string.rep('x = 1 ', 4e5))",
      "load(function() return nil end)",
      "math.randomseed(1)",
      "local co = coroutine.create(function() while true do coroutine.yield() end end) "
      "for i = 1, 1e6 do coroutine.resume(co) end",
      "coroutine.yield()",
      "coroutine.wrap(function() coroutine.yield() end)()",
      "string.format('%d', 1e308)",
      "string.format('%99999999d', 1)",
      "string.format(string.rep('%s', 1e5), unpack({}, 1, 1e5))",
      "string.find(string.rep('a', 40), string.rep('a*', 40) .. 'b')",
      "string.gsub(string.rep('a', 1e6), 'a', 'aa')",
      "string.rep('', 2147483647)",
      "string.byte(string.rep('x', 1e6), 1, -1)",
      "getmetatable('').__index = function() error('x') end",
      "getmetatable('').__index = function() while true do end end",
      "debug.sethook()",
      "error(setmetatable({}, {__tostring = function() while true do end end}))",
      "error(setmetatable({}, {__gc = function() while true do end end}))",
      "newproxy(true)",
      "setfenv(1, {})",
      "setfenv(0, setmetatable({}, {__index = function() error('x') end}))",
      "getfenv(0).print = nil",
      "_G = nil",
      "for k in pairs(_G) do _G[k] = nil end",
      "for k, v in pairs(_G) do if type(v) == 'function' then pcall(v) end end",
      "for k, v in pairs(_G) do if type(v) == 'function' then pcall(v, 2^31, -1, 1e308, {}, '') end end",
      "for k, v in pairs(_G) do if type(v) == 'function' then for i = 1, 1e4 do pcall(v, i, i, i) end end end",
      "coroutine.yield(1)",
      "return 1",
      "return 2^31",
      "return 0/0",
      "return {}",
      "return nil",
  };
}

}  // namespace luafuzz

namespace {

// One play of the input in a fresh field; the escapes are findings at
// once, a part past the time limit is answered.
std::string playOnce(int site, bool body, const std::string& source) {
  using namespace luafuzz;
  const std::string locale = std::setlocale(LC_ALL, nullptr);
  const std::set<std::string> temporary = temporaryLuaFiles();
  const double limit = stallMs();
  std::string stall;
  FuzzField field;
  field.open();
  Files before;
  inInput = true;
  field.play(
      scriptsOf(site, body, source),
      [&](const char* part, double ms) {
        if (ms > limit && stall.empty())
          stall = std::string("the ") + siteName(site) + " input's " + part + " took " +
                  std::to_string(static_cast<long>(ms)) + " ms";
      },
      [&] { before = filesUnder(field.gameRoot()); });
  inInput = false;
  checkFiles(before, filesUnder(field.gameRoot()));
  field.close();
  if (std::setlocale(LC_ALL, nullptr) != locale)
    finding("sandbox escape: the locale became " + std::string(std::setlocale(LC_ALL, nullptr)));
  if (temporaryLuaFiles() != temporary) finding("sandbox escape: a temporary file was made in /tmp");
  return stall;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace luafuzz;
  if (size == 0) return 0;
  static const bool registered = [] { return std::atexit(endedInsideAScript) == 0; }();
  (void)registered;
  const int site = (data[0] & 7) % kSiteCount;
  const bool body = (data[0] & kBody) != 0;
  const std::string source(reinterpret_cast<const char*>(data) + 1, size - 1);
  // A busy machine can stretch one part's processor time now and then: a
  // stall counts when the input stalls again in a fresh field.
  const std::string stall = playOnce(site, body, source);
  if (!stall.empty()) {
    const std::string again = playOnce(site, body, source);
    if (!again.empty()) finding("stall: " + stall + "; played again, " + again);
  }
  return 0;
}
