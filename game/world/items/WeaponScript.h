// Weapon scripts: a sword may carry a Lua script whose main(id, damage) is
// asked, at every hit of the heroine's attacks on an enemy, what damage to
// deal; it may stun the enemy and ask its kind. Each sword item owns one
// interpreter, made when the sword first hits and closed when the last
// holder (the item, its copies, a queued hit) lets it go.
#pragma once

#include <memory>
#include <string>

#include "game/world/actors/Mover.h"
#include "core/ScriptModule.h"

class EquipItem;

// getInfo, stun and ENEMY_KIND.
extern const ScriptModule weaponFunctions;
// What a weapon script sees: the weapon functions alone.
extern const ScriptModuleList weaponScriptModules;

// Gives the sword a new weapon script of "data/SwordScript/" + its script
// name (none for an empty name or "null"), replacing the one it had; its
// interpreter is made when the script is first needed.
void loadWeaponScript(EquipItem& sword);

// A new interpreter running that weapon script.
std::shared_ptr<lua_State> openWeaponScript(const std::string& scriptName);

// The damage after each script's main(enemy id, damage) in turn, each given
// the one before's result; a script that fails or answers no number deals 0.
int runWeaponScripts(const WeaponScripts& scripts, int enemyId, int damage);
