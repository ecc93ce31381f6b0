// What scripts get of the standard libraries: the closed names are gone,
// the ones the game's scripts use are there, and the bounded string
// functions answer exactly as Lua 5.1's own do.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <algorithm>

#include "core/ScriptHost.h"
#include "core/ScriptLibraries.h"
#include "platform/Log.h"
#include "support/ScriptCases.h"

namespace {

// What the chunk returned, each value described; "error: ..." when it failed.
std::vector<std::string> runChunk(lua_State* L, const std::string& chunk) {
  lua_settop(L, 0);
  std::vector<std::string> out;
  if (luaL_loadbuffer(L, chunk.data(), chunk.size(), "=case") != 0 || lua_pcall(L, 0, LUA_MULTRET, 0) != 0) {
    out.push_back(std::string("error: ") + lua_tostring(L, -1));
  } else {
    for (int i = 1; i <= lua_gettop(L); ++i) out.push_back(describeScriptValue(L, i));
  }
  lua_settop(L, 0);
  return out;
}

}  // namespace

// A script reaches nothing that could run past its budget or wait for good;
// what the game's scripts use stays.
TEST(ScriptLibraries, WhatCouldLiftTheBudgetIsClosedAndTheRestStays) {
  LuaState lua;
  for (const char* closed : {"debug", "newproxy", "require", "module", "package", "io", "dofile", "loadfile",
                             "os.execute", "os.exit", "os.remove", "os.rename", "os.tmpname", "os.getenv",
                             "os.setlocale", "string.dump"}) {
    EXPECT_EQ(runChunk(lua, std::string("return type(") + closed + ")"), std::vector<std::string>{"'nil'"})
        << closed;
  }
  for (const char* kept : {"coroutine.yield", "coroutine.create", "math.sin", "math.random", "math.floor",
                           "string.format", "string.sub", "table.sort", "table.concat", "pairs", "ipairs", "next",
                           "pcall", "tostring", "tonumber", "loadstring", "setmetatable", "os.time", "os.clock",
                           "print"}) {
    EXPECT_EQ(runChunk(lua, std::string("return type(") + kept + ")"), std::vector<std::string>{"'function'"})
        << kept;
  }
  // Taking the hook away is an ordinary error now.
  platform::LogCapture log;
  ASSERT_EQ(luaL_loadstring(lua, "debug.sethook() while true do end"), 0);
  EXPECT_FALSE(callScript(lua, 0, 0, {"hook.luaの中身が不正です"}));
  ASSERT_EQ(log.lines().size(), 2u);
  EXPECT_NE(log.lines()[0].find("attempt to index global 'debug'"), std::string::npos) << log.lines()[0];
  EXPECT_FALSE(scriptSwitchedOff(lua));
}

// Each chunk runs in the game's interpreter and in a plain one with Lua's
// own libraries: the answers (errors included) are the same.
TEST(ScriptLibraries, StringFunctionsAnswerAsLuasOwn) {
  const char* const chunks[] = {
      // find: plain and pattern searches, start positions, anchors
      "return string.find('hello world', 'o w')",
      "return string.find('hello world', 'o', 6)",
      "return string.find('hello', 'l', -2)",
      "return string.find('hello', 'l', -10)",
      "return string.find('hello', 'x', 10)",
      "return string.find('hello', '', 10)",
      "return string.find('hello', '', 6)",
      "return string.find('hello', '', 0)",
      "return string.find('a.b', '.', 1, true)",
      "return string.find('a+b', '+', 1, true)",
      "return string.find('a+b', 'a+')",
      "return string.find('  key = value', '(%w+)%s*=%s*(%w+)')",
      "return string.find('abc', '()b()')",
      "return string.find('abc', '^b')",
      "return string.find('abc', '^a')",
      "return string.find('abc', 'c$')",
      "return string.find('a$c', '$c')",
      "return string.find('a\\0b', 'b')",
      "return ('xxx'):find('x+', 2)",
      // match: captures, classes, sets, quantifiers, balance, frontier, back-references
      "return string.match('2024-01-05', '(%d+)-(%d+)-(%d+)')",
      "return string.match('  trim  ', '^%s*(.-)%s*$')",
      "return string.match('THE (quick) fox', '%((%a+)%)')",
      "return string.match('f(a(b)c)d', '%b()')",
      "return string.match('f(a(b c)d', '%b()')",
      "return string.match('THE (quick) fox', '%f[%a]%a+', 5)",
      "return string.match('hello', '(l)%1')",
      "return string.match('abab', '(ab)%1')",
      "return string.match('a()a', '()a%1')",
      "return string.match('[]x', '[]]')",
      "return string.match('a]b', '[^]]+')",
      "return string.match('a-b', '[a%-]+')",
      "return string.match('x9_!', '[%w_]+')",
      "return string.match('abcxyz', '[b-dx-y]+')",
      "return string.match('a-z', '[z-]+')",
      "return string.match('a\\0b', '%z')",
      "return string.match('a\\0b', '[%z]')",
      "return string.match('hello', '.-l')",
      "return string.match('hello', '.*l')",
      "return string.match('hello', 'l+')",
      "return string.match('hello', 'x?h')",
      "return string.match('hello', 'he?l*o?')",
      "return string.match('key=val', '()=()')",
      "return string.match('%d', '%%d')",
      "return string.match('abc1', '%A')",
      "return string.match('AbCD', '%u+')",
      "return string.match('tab\\there', '%c')",
      "return string.match('x!y', '%p')",
      "return string.match('ffz', '%x+')",
      "return string.match('Ab1 ', '%W')",
      "return string.match('Ab1 ', '%S+')",
      "return string.match('\\130\\160abc', '[\\128-\\255]+')",
      "return string.match('hello', '')",
      "return string.match('hello', '()', 3)",
      "return string.match('hello', 'l', 10)",
      // the end of the subject, where Lua's own reads the string's terminating zero
      "return string.find('ab', '%bab', 3)",
      "return string.find('ab(', '%b()', 3)",
      "return string.find('THE', '%f[%z]')",
      "return string.find('\\0', '%f[%z]')",
      "return string.match('one two', '%f[%w]%w+$')",
      // gmatch (and its old name), empty matches, '^' taken as it is
      "local t = {} for k, v in string.gmatch('a=1, b=2', '(%w+)=(%w+)') do t[#t + 1] = k .. v end "
      "return table.concat(t, ',')",
      "local t = {} for w in string.gmatch('one two', '%a*') do t[#t + 1] = '<' .. w .. '>' end "
      "return table.concat(t)",
      "local t = {} for w in string.gfind('a b', '%a') do t[#t + 1] = w end return table.concat(t)",
      "local t = {} for w in string.gmatch('^a^b', '^%a') do t[#t + 1] = w end return table.concat(t, ',')",
      "local t = {} for a, b in ('abc'):gmatch('()(.)') do t[#t + 1] = a .. b end return table.concat(t)",
      // gsub: every kind of replacement, counts and anchors
      "return string.gsub('hello world', 'o', '0')",
      "return string.gsub('hello', '', '-')",
      "return string.gsub('hello world', '(%w+)', '<%1>')",
      "return string.gsub('abc', '%w', '%0%0')",
      "return string.gsub('abc', 'b', '%%')",
      "return string.gsub('abc', 'b', '%')",
      "return string.gsub('abc', 'b', '%x')",
      "return string.gsub('hello world', '%w+', {hello = 'HI', world = false})",
      "return string.gsub('abc', '%w', function(c) if c == 'b' then return nil end return c:upper() end)",
      "return string.gsub('abc', '(%w)', function(c) return c .. c end, 2)",
      "return string.gsub('aaa', 'a', 'b', 2)",
      "return string.gsub('aaa', '^a', 'b')",
      "return string.gsub('abc', '', '-', 2)",
      "return string.gsub('abc', 'b', 5)",
      "return string.gsub('x = 1', '(%w+) = (%w+)', '%2 = %1')",
      "return string.gsub('abc', '()', '%1')",
      // errors, message for message
      "return pcall(string.find, 'a', '%')",
      "return pcall(string.find, 'a', '[a')",
      "return pcall(string.find, 'a', '[')",
      "return pcall(string.find, 'a', '%b')",
      "return pcall(string.find, 'a', '%f')",
      "return pcall(string.find, 'a', '%fa')",
      "return pcall(string.find, 'a', 'a%1')",
      "return pcall(string.find, 'a', '%0')",
      "return pcall(string.find, 'a', 'a)')",
      "return pcall(string.match, 'a', '(a')",
      "return pcall(string.find, 'a', string.rep('(', 33))",
      "return pcall(string.gsub, 'abc', '(a)', '%2')",
      "return pcall(string.gsub, 'abc', 'a', true)",
      "return pcall(string.gsub, 'abc', 'a', function() return {} end)",
      "return pcall(string.find)",
      "return pcall(string.match, 'a')",
      "return pcall(string.gmatch, 'a')",
      "return pcall(string.rep, 'a')",
      "return pcall(string.rep, 'a', {})",
      // xpcall, whose handler runs after the unwinding here
      "return xpcall(function() return 1, 2 end, print)",
      "return xpcall(function() error('x', 0) end, function(m) return 'handled: ' .. m end)",
      "return xpcall(function() error({}) end, function(m) return type(m) end)",
      "return xpcall(function() error('x') end, function(m) error('y') end)",
      "return pcall(xpcall, print)",
      // rep
      "return string.rep('ab', 3)",
      "return string.rep('ab', 0)",
      "return string.rep('ab', -1)",
      "return string.rep('ab', 2.7)",
      "return string.rep('ab', '2')",
      "return string.rep('', 5)",
      "return string.rep(12, 2)",
  };
  LuaState game;
  std::unique_ptr<lua_State, void (*)(lua_State*)> plain(luaL_newstate(), lua_close);
  ASSERT_TRUE(plain);
  luaL_openlibs(plain.get());
  for (const char* chunk : chunks) EXPECT_EQ(runChunk(game, chunk), runChunk(plain.get(), chunk)) << chunk;
}


// Each kind of host's interpreter holds exactly the names its row of the
// allow-list gives it, no more and no fewer.
TEST(ScriptLibraries, EachHostGetsExactlyItsAllowList) {
  for (ScriptHostKind kind : {ScriptHostKind::Event, ScriptHostKind::Skill, ScriptHostKind::AI,
                              ScriptHostKind::Weapon, ScriptHostKind::Image, ScriptHostKind::Portal}) {
    SCOPED_TRACE(static_cast<int>(kind));
    LuaState lua("names", kind);
    ASSERT_EQ(luaL_dostring(lua,
                            "local out = {}\n"
                            "for k, v in pairs(_G) do\n"
                            "  if type(v) == 'table' and k ~= '_G' then\n"
                            "    for k2 in pairs(v) do out[#out + 1] = k .. '.' .. k2 end\n"
                            "  else\n"
                            "    out[#out + 1] = k\n"
                            "  end\n"
                            "end\n"
                            "return unpack(out)"),
              0);
    std::vector<std::string> present;
    for (int i = 1; i <= lua_gettop(lua); ++i) present.emplace_back(lua_tostring(lua, i));
    lua_settop(lua, 0);
    std::vector<std::string> allowed = allowedScriptNames(kind);
    std::sort(present.begin(), present.end());
    std::sort(allowed.begin(), allowed.end());
    EXPECT_EQ(present, allowed);
  }
}

// The replaced functions answer as Lua 5.1's own wherever Lua's own is
// sound (errors included).
TEST(ScriptLibraries, ReplacedFunctionsAnswerAsLuasOwn) {
  const char* const chunks[] = {
      "return unpack({1, 2, 3})",
      "return unpack({1, 2, 3}, 2)",
      "return unpack({1, 2, 3}, 2, 5)",
      "return unpack({1, 2, 3}, 3, 2)",
      "return unpack({1, 2, 3}, -1, 1)",
      "return pcall(unpack, 1)",
      "return select('#', 1, nil, 3)",
      "return select(2, 'a', 'b', 'c')",
      "return select(-1, 'a', 'b', 'c')",
      "return pcall(select, -4, 'a', 'b', 'c')",
      "return select(9, 'a')",
      "local t = {1, 2, 3} table.insert(t, 'x') return unpack(t)",
      "local t = {1, 2, 3} table.insert(t, 1, 'x') return unpack(t)",
      "local t = {1, 2, 3} table.insert(t, 2.7, 'x') return unpack(t)",
      "local t = {1, 2, 3} table.insert(t, 6, 'x') return #t, t[6]",
      "local t = {1, 2, 3} table.insert(t, 0, 'x') return t[0], t[1], t[4]",
      "return pcall(table.insert, {}, 1, 2, 3)",
      "return pcall(table.insert, {})",
      "local t = {1, 2, 3} return table.remove(t), unpack(t)",
      "local t = {1, 2, 3} return table.remove(t, 1), unpack(t)",
      "local t = {1, 2, 3} return table.remove(t, 5), #t",
      "local t = {} return table.remove(t)",
      "return table.concat({1, 2, 'x'}, ', ')",
      "return table.concat({1, 2, 3}, '-', 2)",
      "return table.concat({1, 2, 3}, '-', 2, 3)",
      "return table.concat({1, 2, 3}, '-', 3, 2)",
      "return pcall(table.concat, {1, {}, 3})",
      "return pcall(table.concat, {1}, '', 1, 2)",
      "return table.maxn({1, 2, [7.5] = 1, x = 3, [-4] = 2})",
      "local t = {5, 3, 8, 1, 9, 2, 7} table.sort(t) return unpack(t)",
      "local t = {5, 3, 8, 1, 9, 2, 7} table.sort(t, function(a, b) return a > b end) return unpack(t)",
      "local t = {'b', 'a', 'c'} table.sort(t) return unpack(t)",
      "return pcall(table.sort, {3, 'a', 1})",
      "return pcall(table.sort, {3, 2, 1}, 5)",
      "local t = {} for i = 1, 200 do t[i] = (i * 37) % 101 end table.sort(t) "
      "for i = 2, 200 do if t[i - 1] > t[i] then return false end end return t[1], t[200]",
      "return pcall(table.sort, {1, 2, 3, 4, 5, 6, 7, 8}, function() return true end)",
      // comparison for comparison: what the order function is asked, and where
      // equal elements end up
      "local asked = {} local t = {3, 1, 2, 3, 1, 2, 5, 4, 3, 3, 0, 9} "
      "table.sort(t, function(a, b) asked[#asked + 1] = a .. '<' .. b return a < b end) "
      "return table.concat(asked, ' '), table.concat(t, ',')",
      "local t = {} for i = 1, 40 do t[i] = {key = i % 3, id = i} end "
      "table.sort(t, function(a, b) return a.key < b.key end) "
      "local ids = {} for i, v in ipairs(t) do ids[i] = v.id end return table.concat(ids, ',')",
      "local n = 0 table.foreachi({4, 5, 6}, function(i, v) n = n + i * v end) return n",
      "return table.foreachi({4, 5, 6}, function(i, v) if v == 5 then return i end end)",
      "local n = 0 table.foreach({a = 1, b = 2}, function(k, v) n = n + v end) return n",
      "local co = coroutine.create(function(a) local b = coroutine.yield(a + 1) return b * 2 end) "
      "return coroutine.resume(co, 1), coroutine.resume(co, 5), coroutine.resume(co)",
      "local co = coroutine.create(function() error('x', 0) end) return coroutine.resume(co)",
      "return pcall(coroutine.resume, 5)",
      "local f = coroutine.wrap(function(a) coroutine.yield(a) return 'end' end) return f(3), f(), pcall(f)",
      "return pcall(coroutine.wrap(function() error('inner') end))",
      "return pcall(coroutine.wrap, print)",
      "return coroutine.status(coroutine.create(print))",
      "return loadstring('return 1 + 2')()",
      "return loadstring('return +')",
      "return loadstring('return ...', 'name')(7)",
      "local parts = {'return ', '4', '2'} local i = 0 "
      "return load(function() i = i + 1 return parts[i] end)()",
      "return load(function() return nil end)",
      "return load(function() return {} end)",
      "return load(function() error('reading') end)",
      "return os.difftime(100, 40), os.difftime(7)",
      "return os.time({year = 2000, month = 1, day = 1, hour = 0}) - os.time({year = 2000, month = 1, day = 2, hour = 0})",
      "return pcall(os.time, {year = 2000})",
      "return os.date('%Y-%m-%d', 86400 * 365)",
      "return type(os.time()), type(os.clock()), type(os.date())",
      "return string.format('%5.2f|%d|%x|%c|%s|%q', 3.14159, 42, 255, 65, 'x', 'a\\n')",
      "return pcall(string.format, '%d', 'x')",
      "return pcall(string.format, '%d')",
      "return pcall(string.format, '%y', 1)",
      "return string.byte('abc', 1, -1)",
      "return string.char(72, 105)",
      "return ('Hello'):upper(), ('Hello'):lower(), ('Hello'):reverse(), ('Hello'):sub(2, -2)",
      "return tonumber('0x10'), tonumber('12', 5), tonumber(' 7 '), tonumber('z')",
      "return math.max(3, 9, 1), math.min(3, 9, 1)",
      "return collectgarbage('count') > 0, collectgarbage('step') ~= nil, collectgarbage()",
  };
  LuaState game;
  std::unique_ptr<lua_State, void (*)(lua_State*)> plain(luaL_newstate(), lua_close);
  ASSERT_TRUE(plain);
  luaL_openlibs(plain.get());
  for (const char* chunk : chunks) EXPECT_EQ(runChunk(game, chunk), runChunk(plain.get(), chunk)) << chunk;
}

// Where Lua's own would not come back (or take the machine's memory), these
// answer at once.
TEST(ScriptLibraries, StringWorkIsBounded) {
  LuaState lua;
  struct Case {
    const char* chunk;
    std::vector<std::string> results;
  };
  const Case cases[] = {
      // One recursion per quantifier: a long pattern would overflow the C
      // stack.
      {"return pcall(string.find, string.rep('a', 300) .. 'b', string.rep('a?', 300) .. 'b')",
       {"false", "'pattern too complex'"}},
      {"return string.find(string.rep('a', 150) .. 'b', string.rep('a?', 150) .. 'b')", {"1", "151"}},
      {"return pcall(string.rep, 'x', 2^40)",
       {"false", "'string.rep: the result would be longer than a script may hold'"}},
      {"return pcall(string.rep, 'xyz', 2^25)",
       {"false", "'string.rep: the result would be longer than a script may hold'"}},
      // Nothing to repeat takes no time, whatever the count.
      {"return string.rep('', 1e15), string.rep('', 1/0)", {"''", "''"}},
      {"return string.rep('x', 0/0), string.rep('x', -1/0)", {"''", "''"}},
      {"return #string.rep('x', 2^20)", {"1048576"}},
  };
  for (const Case& c : cases) {
    ScriptCallBudget budget;
    EXPECT_EQ(runChunk(lua, c.chunk), c.results) << c.chunk;
  }
}
