#include "map/PortalScript.h"

#include "data/Scrambler.h"
#include "events/FlagFunctions.h"
#include "core/ScriptHost.h"

namespace {

constexpr LuaConstant kPortalConstants[] = {
    {"OPEN", 1},
    {"CLOSED", 0},
};

}  // namespace

std::unique_ptr<LuaState> openPortalScript(const std::string& scriptPath) {
  auto state = std::make_unique<LuaState>();
  lua_State* L = state->get();
  if (!L) return state;
  const std::string file = "GameData/" + scrambleResourceName(scriptPath);
  runScriptFile(L, file, {file + "の中身が間違っています", ScriptErrorLayout::LineThenCause});
  registerFlagFunctions(L);
  registerConstants(L, kPortalConstants);
  return state;
}
