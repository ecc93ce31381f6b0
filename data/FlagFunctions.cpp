#include "data/FlagFunctions.h"

#include <string>

#include "core/ScriptReport.h"
#include "data/SaveDataManager.h"
#include "platform/Log.h"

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
  setScriptFlag(L, argString(L, 1), argInt(L, 2));
  return answerNothing(L);
}

// The shown part of a refused name: its head, whole characters.
constexpr std::size_t kShownNameBytes = 64;

}  // namespace

void setScriptFlag(lua_State* L, const std::string& name, int value) {
  if (SaveDataManager::setFlag(name, value) != SaveDataManager::FlagSet::NameTooLong) return;
  if (!SaveDataManager::firstLongFlagNameAt(scriptPlace(L))) return;
  const std::string shown = cutCp932(name, kShownNameBytes);
  logLine(atScriptPlace(L, "setFlag: フラグ「" + shown + (shown.size() < name.size() ? "…" : "") + "」は名前が" +
                               std::to_string(name.size()) + "バイトで、" +
                               std::to_string(SaveDataManager::kLongestFlagName) + "バイトを超えるので設定しません"));
}
