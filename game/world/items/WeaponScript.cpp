#include "game/world/items/WeaponScript.h"

#include "game/world/actors/Enemy.h"
#include "data/Scrambler.h"
#include "data/records/Items.h"

namespace {

int getInfo(lua_State* L);
int stun(lua_State* L);

constexpr LuaFunction kWeaponScriptFunctions[] = {
    {"getInfo", getInfo},
    {"stun", stun},
};

constexpr int ENEMY_KIND = 1;

constexpr LuaConstant kWeaponScriptConstants[] = {
    {"ENEMY_KIND", ENEMY_KIND},
};

}  // namespace

constinit const ScriptModule weaponFunctions{"weapon", kWeaponScriptFunctions, kWeaponScriptConstants};

namespace {
constexpr const ScriptModule* kWeaponScriptModules[] = {&weaponFunctions};
}  // namespace

constinit const ScriptModuleList weaponScriptModules{kWeaponScriptModules};

namespace {

// stun(enemy id): the live enemy is stunned for its stun frames.
int stun(lua_State* L) {
  if (std::shared_ptr<Enemy> enemy = findLive(enemyRegistry(), argInt(L, 1))) enemy->stun();
  return answerNothing(L);
}

// getInfo(enemy id, ENEMY_KIND): the first of the enemy's kind names; nil
// for any other key, an enemy without kinds or no live enemy.
int getInfo(lua_State* L) {
  std::shared_ptr<Enemy> enemy = findLive(enemyRegistry(), argInt(L, 1));
  if (!enemy) return 0;
  if (argInt(L, 2) == ENEMY_KIND && !enemy->getKindNames().empty())
    return answer(L, enemy->getKindNames().front());
  return answerNothing(L);
}

}  // namespace

void loadWeaponScript(EquipItem& sword) {
  if (sword.swordScriptName.empty() || sword.swordScriptName == "null") return;
  sword.swordScript = std::make_shared<SwordScript>(
      [scriptName = sword.swordScriptName] { return openWeaponScript(scriptName); });
}

std::shared_ptr<lua_State> openWeaponScript(const std::string& scriptName) {
  // The pointer shares ownership of the interpreter's holder.
  auto holder = std::make_shared<LuaState>("data/SwordScript/" + scriptName, ScriptHostKind::Weapon);
  lua_State* L = holder->get();
  const std::string source = "data/SwordScript/" + scriptName;
  const std::string path = "GameData/" + scrambleResourceName(source);
  runScriptFile(L, path, source, {source + "が読み込めませんでした"});
  registerModules(L, weaponScriptModules);
  return std::shared_ptr<lua_State>(holder, L);
}

int runWeaponScripts(const WeaponScripts& scripts, int enemyId, int damage) {
  for (const std::shared_ptr<lua_State>& script : scripts) {
    lua_State* L = script.get();
    if (!L) continue;
    lua_settop(L, 0);
    lua_pushnumber(L, enemyId);
    lua_pushnumber(L, damage);
    const ScriptCall call = callGlobal(L, "main", 2, 1, {"剣スクリプトの中身が不正です"});
    // A script that waits for the next frame leaves the damage as it was;
    // one that fails or answers no number leaves 0.
    if (call == ScriptCall::Deferred) continue;
    damage = 0;
    if (call == ScriptCall::Returned && lua_type(L, -1) == LUA_TNUMBER) damage = resultInt(L, -1);
    lua_settop(L, 0);
  }
  return damage;
}
