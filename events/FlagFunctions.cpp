#include "events/FlagFunctions.h"

#include <lua.hpp>
#include <string>

#include "data/SaveDataManager.h"
#include "platform/Log.h"
#include "core/ScriptHost.h"

namespace {

// getFlag(name): the flag's value, -1 when absent or no game is played (the
// playing data reports the latter itself).
int luaGetFlag(lua_State* L) {
  const int value = SaveDataManager::getFlag(argString(L, 1));
  lua_settop(L, 0);
  lua_pushnumber(L, value);
  return 1;
}

// setFlag(name, value): a wrong argument count is reported, and the flag is
// still set from the first two.
int luaSetFlag(lua_State* L) {
  if (lua_gettop(L) != 2) logLine("setFlag()関数の引数の数が間違っています。正：2");
  SaveDataManager::setFlag(argString(L, 1), argInt(L, 2));
  lua_settop(L, 0);
  return 0;
}

constexpr LuaFunction kFlagFunctions[] = {
    {"getFlag", luaGetFlag},
    {"setFlag", luaSetFlag},
};

}  // namespace

void registerFlagFunctions(lua_State* L) { registerFunctions(L, kFlagFunctions); }
