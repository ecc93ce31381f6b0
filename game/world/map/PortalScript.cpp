#include "game/world/map/PortalScript.h"

#include "data/FlagFunctions.h"
#include "data/Scrambler.h"

namespace {

constexpr LuaConstant kPortalScriptConstants[] = {
    {"OPEN", 1},
    {"CLOSED", 0},
};

constexpr const ScriptModule* kPortalScriptModules[] = {&flagFunctions, &portalConstants};

}  // namespace

constinit const ScriptModule portalConstants{"portal", {}, kPortalScriptConstants};
constinit const ScriptModuleList portalScriptModules{kPortalScriptModules};

std::unique_ptr<LuaState> openPortalScript(const std::string& scriptPath) {
  auto state = std::make_unique<LuaState>(scriptPath, ScriptHostKind::Portal);
  lua_State* L = state->get();
  if (!L) return state;
  const std::string file = "GameData/" + scrambleResourceName(scriptPath);
  runScriptFile(L, file, scriptPath, {scriptPath + "の中身が間違っています", ScriptErrorLayout::LineThenCause});
  registerModules(L, portalScriptModules);
  return state;
}
