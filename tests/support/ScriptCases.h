// The test harness of the script modules: a module's functions run from a
// table of cases, and the check that a host's list registers each name once.
//
// Each case runs its chunk in a fresh interpreter holding the host's list
// and compares what the chunk returned and the lines written while it ran.
// The game state (save data, records) is not reset between the cases of one
// table, so a case may build on the one before; the script report is, unless
// the case says otherwise (each case's chunk stands at the same place,
// "case:N"). An expected line without the place is compared with the line
// written less its place.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "core/ScriptModule.h"
#include "core/ScriptReport.h"
#include "platform/Log.h"

struct ScriptCase {
  const char* title;
  std::string chunk;
  // What the chunk returned, each value as describeScriptValue writes it; a
  // chunk that fails answers the one entry "error: " + Lua's message.
  std::vector<std::string> results = {};
  // The lines written while the chunk ran.
  std::vector<std::string> log = {};
  // Checks of the game state after the chunk.
  std::function<void()> check = {};
  // Whether the script report still knows the lines of the cases before
  // (one said before at the same place is only counted).
  bool reportsKept = false;
};

// A number as Lua prints it, a string in single quotes, nil, true, false;
// any other value by its type name.
inline std::string describeScriptValue(lua_State* L, int index) {
  switch (lua_type(L, index)) {
    case LUA_TNUMBER: {
      char text[64];
      std::snprintf(text, sizeof text, LUA_NUMBER_FMT, lua_tonumber(L, index));
      return text;
    }
    case LUA_TSTRING: {
      std::size_t len = 0;
      const char* s = lua_tolstring(L, index, &len);
      return "'" + std::string(s, len) + "'";
    }
    case LUA_TNIL:
      return "nil";
    case LUA_TBOOLEAN:
      return lua_toboolean(L, index) ? "true" : "false";
    default:
      return lua_typename(L, lua_type(L, index));
  }
}

// The lines written, each without the place of the case's chunk
// ("case:1: ") in front where the expected line has none.
inline std::vector<std::string> asExpected(const std::vector<std::string>& lines,
                                           const std::vector<std::string>& expected) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    std::size_t end = 0;
    const bool placed = i < expected.size() && expected[i].rfind("case:", 0) == 0;
    if (!placed && line.rfind("case:", 0) == 0) {
      end = line.find_first_not_of("0123456789", 5);
      end = end != std::string::npos && end > 5 && line.compare(end, 2, ": ") == 0 ? end + 2 : 0;
    }
    out.push_back(line.substr(end));
  }
  return out;
}

// Runs the cases in order. `prepare` is called on each fresh interpreter
// after the list is registered (to enter the host's context).
inline void runScriptCases(ScriptModuleList modules, std::span<const ScriptCase> cases,
                           const std::function<void(lua_State*)>& prepare = {}) {
  for (const ScriptCase& c : cases) {
    SCOPED_TRACE(c.title);
    LuaState lua;
    ASSERT_TRUE(lua.get());
    registerModules(lua, modules);
    if (prepare) prepare(lua);
    lua_settop(lua, 0);
    std::vector<std::string> results;
    if (!c.reportsKept) forgetScriptReports();
    platform::LogCapture log;
    if (luaL_loadbuffer(lua, c.chunk.data(), c.chunk.size(), "=case") != 0 ||
        lua_pcall(lua, 0, LUA_MULTRET, 0) != 0) {
      const char* message = lua_tostring(lua, -1);
      results.push_back(std::string("error: ") + (message ? message : "?"));
    } else {
      for (int i = 1; i <= lua_gettop(lua); ++i) results.push_back(describeScriptValue(lua, i));
    }
    EXPECT_EQ(results, c.results);
    EXPECT_EQ(asExpected(log.lines(), c.log), c.log);
    if (c.check) c.check();
  }
}

// Every name of the list belongs to one module only, shadows no global of
// the standard libraries, and is what the list registers: a function for a
// function, the number for a constant.
inline void expectEachNameRegisteredOnce(ScriptModuleList modules) {
  std::map<std::string, int> counts;
  for (const std::string& name : registeredNames(modules)) ++counts[name];
  for (const auto& [name, count] : counts) EXPECT_EQ(count, 1) << name << " is registered more than once";

  LuaState lua;
  ASSERT_TRUE(lua.get());
  for (const auto& [name, count] : counts) {
    lua_getglobal(lua, name.c_str());
    EXPECT_TRUE(lua_isnil(lua, -1)) << name << " hides a global of the standard libraries";
    lua_pop(lua, 1);
  }
  registerModules(lua, modules);
  for (const ScriptModule* module : modules) {
    ASSERT_NE(module, nullptr);
    for (const LuaFunction& f : module->functions) {
      ASSERT_TRUE(f.name && f.func) << module->name;
      lua_getglobal(lua, f.name);
      EXPECT_TRUE(lua_isfunction(lua, -1)) << module->name << ": " << f.name;
      lua_pop(lua, 1);
    }
    for (const LuaConstant& c : module->constants) {
      ASSERT_TRUE(c.name) << module->name;
      lua_getglobal(lua, c.name);
      EXPECT_TRUE(lua_isnumber(lua, -1) && lua_tonumber(lua, -1) == c.value)
          << module->name << ": " << c.name;
      lua_pop(lua, 1);
    }
  }
}
