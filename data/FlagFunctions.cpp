#include "data/FlagFunctions.h"

#include "data/SaveDataManager.h"

namespace {

int getFlag(lua_State* L);
int setFlag(lua_State* L);

constexpr LuaFunction kFlagFunctions[] = {
    {"getFlag", getFlag},
    {"setFlag", setFlag},
};

}  // namespace

constinit const ScriptModule flagFunctions{"flag", kFlagFunctions};

namespace {

// getFlag(name): the flag's value, -1 when absent or no game is played (the
// save data reports the latter itself).
int getFlag(lua_State* L) { return answer(L, SaveDataManager::getFlag(argString(L, 1))); }

// setFlag(name, value): a wrong argument count is reported, and the flag is
// still set from the first two.
int setFlag(lua_State* L) {
  checkArgCount(L, "setFlag", 2);
  SaveDataManager::setFlag(argString(L, 1), argInt(L, 2));
  return answerNothing(L);
}

}  // namespace
