#include "game/world/ai/ScriptAI.h"

#include "game/world/actors/Chara.h"
#include "game/world/ai/AIFunctions.h"
#include "data/Scrambler.h"
#include "platform/Keys.h"
#include "platform/Log.h"

namespace {

using namespace platform::keys;

// The key of each virtual key, in the order of ScriptAI::VirtualKey.
constexpr int kScanCodes[ScriptAI::kVirtualKeyCount] = {
    kUp,      kDown,    kLeft,    kRight,   kZ,       kX,       kC,       kS,       kD,       kDigit0,
    digit(1), digit(2), digit(3), digit(4), digit(5), digit(6), digit(7), digit(8), digit(9),
};

// The keys whose previous held count is kept: the arrows, Z, X, C and D.
constexpr int kKeysWithHistory[] = {kLeft, kRight, kUp, kDown, kZ, kX, kC, kD};

}  // namespace

int ScriptAI::scanCodeOf(int virtualKey) {
  return virtualKey >= 1 && virtualKey <= kVirtualKeyCount ? kScanCodes[virtualKey - 1] : -1;
}

// Hashed: every AI host function looks its AI up, several times a step for
// each of a crowd of enemies.
std::unordered_map<int, std::weak_ptr<ScriptAI>>& ScriptAI::instances() {
  static std::unordered_map<int, std::weak_ptr<ScriptAI>> registry;
  return registry;
}

ScriptAI::ScriptAI(const std::shared_ptr<Chara>& chara, const std::string& scriptName,
                   const std::string& funcName)
    : AI(chara),
      luaState(scriptName, ScriptHostKind::AI),
      scriptName(scriptName),
      funcName(funcName),
      stepReport{funcName + ".luaの中身が不正です"},
      instanceId(++instanceCounter) {
  const std::string path = "GameData/" + scrambleResourceName(scriptName);
  runScriptFile(luaState, path, scriptName, {scriptName + "の_aiNameの中身が間違っています", ScriptErrorLayout::LineThenCause});
  registerModules(luaState, aiScriptModules());
  setAIQueryAnswerer(luaState);
  setScriptMapSource(luaState, this);
}

std::shared_ptr<MapMediator> ScriptAI::scriptHub() const {
  std::shared_ptr<Chara> c = getChara().lock();
  return c ? c->getHub() : nullptr;
}

// The game's objects go before the program's statics (tearDownGame), so the
// registry is still there even while quitting, and the interpreter is closed.
ScriptAI::~ScriptAI() { instances().erase(instanceId); }

void ScriptAI::registerInstance(const std::shared_ptr<ScriptAI>& ai) {
  if (ai) instances()[ai->instanceId] = ai;
}

std::shared_ptr<ScriptAI> ScriptAI::find(int id) {
  auto it = instances().find(id);
  if (it == instances().end()) {
    logLine("スクリプトが存在しない実体「" + std::to_string(id) + "」番にアクセスしました");
    return nullptr;
  }
  return it->second.lock();
}

void ScriptAI::runLoadHook() {
  if (!registerModules(luaState, aiPreloadModules())) return;
  lua_settop(luaState, 0);
  callGlobal(luaState, "load", 0, 1, {scriptName + ".luaのload()の中身が不正です"}, ScriptCallKind::Once);
  lua_settop(luaState, 0);
}

void ScriptAI::update() {
  for (int key : kKeysWithHistory) keys.keepPrevious(key);

  lua_State* L = luaState;
  int r[4] = {0, 0, 0, 0};
  if (L && !scriptSwitchedOff(L)) {
    lua_settop(L, 0);
    // The step function is looked up by its name every step (a script may
    // put another in its place), the name interned once rather than hashed
    // anew each time.
    if (funcNameRef == LUA_NOREF) funcNameRef = internScriptString(L, funcName);
    lua_pushnumber(L, instanceId);
    const ScriptCall call = funcNameRef == LUA_NOREF ? callGlobal(L, funcName.c_str(), 1, 4, stepReport)
                                                     : callGlobal(L, funcNameRef, 1, 4, stepReport);
    if (call == ScriptCall::Returned) {
      if (lua_isnumber(L, -1))
        for (int i = 0; i < 4; ++i) r[i] = resultInt(L, i - 4);
      lua_settop(L, 0);
    }
  }

  pressKey(scanCodeOf(L_CUR), r[0] == L_CUR);
  pressKey(scanCodeOf(R_CUR), r[0] == R_CUR);
  pressKey(scanCodeOf(U_CUR), r[1] == U_CUR);
  pressKey(scanCodeOf(D_CUR), r[1] == D_CUR);
  for (int code = Z_KEY; code <= kVirtualKeyCount; ++code)
    pressKey(scanCodeOf(code), r[2] == code || r[3] == code);
}
