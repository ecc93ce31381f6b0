#include "core/ScriptModule.h"

#include "platform/Log.h"

void registerModules(lua_State* L, ScriptModuleList modules) {
  for (const ScriptModule* module : modules) {
    if (!module) continue;
    registerFunctions(L, module->functions);
    registerConstants(L, module->constants);
  }
}

std::vector<std::string> registeredNames(ScriptModuleList modules) {
  std::vector<std::string> names;
  for (const ScriptModule* module : modules) {
    if (!module) continue;
    for (const LuaFunction& f : module->functions) {
      if (f.name && f.func) names.emplace_back(f.name);
    }
    for (const LuaConstant& c : module->constants) {
      if (c.name) names.emplace_back(c.name);
    }
  }
  return names;
}

int argCount(lua_State* L) { return lua_gettop(L); }

std::string argCountMessage(std::string_view function, int expected) {
  return std::string(function) + "()関数の引数の数が間違っています。正：" + std::to_string(expected);
}

bool checkArgCount(lua_State* L, std::string_view function, int expected) {
  if (argCount(L) == expected) return true;
  logLine(argCountMessage(function, expected));
  return false;
}

int answerNothing(lua_State* L) {
  lua_settop(L, 0);
  return 0;
}

int answer(lua_State* L, double value) {
  lua_settop(L, 0);
  lua_pushnumber(L, value);
  return 1;
}

int answer(lua_State* L, std::string_view value) {
  lua_settop(L, 0);
  lua_pushlstring(L, value.data(), value.size());
  return 1;
}

namespace scriptdetail {

void pushRegistryEntry(lua_State* L, const void* key) {
  lua_pushlightuserdata(L, const_cast<void*>(key));
  lua_rawget(L, LUA_REGISTRYINDEX);
}

void popIntoRegistry(lua_State* L, const void* key) {
  lua_pushlightuserdata(L, const_cast<void*>(key));
  lua_insert(L, -2);
  lua_rawset(L, LUA_REGISTRYINDEX);
}

void reportMiss(std::string_view missLine) {
  if (!missLine.empty()) logLine(std::string(missLine));
}

}  // namespace scriptdetail
