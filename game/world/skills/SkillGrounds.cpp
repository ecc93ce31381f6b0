// The skill host's temporary grounds (filed in the map hub under the owner,
// outliving the run) and the enemies the owner summoned.

#include "game/world/actors/Chara.h"
#include "core/ScriptArguments.h"
#include "data/records/MapRecords.h"
#include "game/world/map/GroundLine.h"
#include "game/world/map/MapMediator.h"
#include "game/world/map/ScriptGround.h"
#include "game/world/skills/ScriptShared.h"
#include "game/world/skills/Skill.h"
#include "game/world/skills/SkillScript.h"

namespace {

int addGround(lua_State* L);
int addGround2(lua_State* L);
int deleteGround(lua_State* L);
int deleteAllGround(lua_State* L);
int summonEnemy(lua_State* L);
int summonEnemyOnGround(lua_State* L);
int checkAlive(lua_State* L);
int getSummonedPos(lua_State* L);

constexpr LuaFunction kSkillGroundsFunctions[] = {
    {"addGround", addGround},       {"addGround2", addGround2},
    {"deleteGround", deleteGround}, {"deleteAllGround", deleteAllGround},
    {"summonEnemy", summonEnemy},   {"summonEnemyOnGround", summonEnemyOnGround},
    {"checkAlive", checkAlive},     {"getSummonedPos", getSummonedPos},
};

}  // namespace

constinit const ScriptModule skillGroundFunctions{"skill grounds", kSkillGroundsFunctions};

namespace {

// Skill grounds stand about the owner and mirror with its facing.
int addGroundOfOwner(lua_State* L, const ScriptGround& ground) {
  SkillCall call = lockSkillCall(L);
  std::shared_ptr<MapMediator> hub = call ? call.owner->getHub() : nullptr;
  if (hub) fileScriptGround(*hub, *call.owner, ground);
  return answerNothing(L);
}

int addGround(lua_State* L) { return addGroundOfOwner(L, readAddGround(L, 2)); }
int addGround2(lua_State* L) { return addGroundOfOwner(L, readAddGround2(L, 2)); }

int deleteGround(lua_State* L) {
  const int groundId = argInt(L, 2);
  SkillCall call = lockSkillCall(L);
  std::shared_ptr<MapMediator> hub = call ? call.owner->getHub() : nullptr;
  if (hub) hub->deleteGroundOfOwner(*call.owner, groundId);
  return answerNothing(L);
}

int deleteAllGround(lua_State* L) {
  SkillCall call = lockSkillCall(L);
  std::shared_ptr<MapMediator> hub = call ? call.owner->getHub() : nullptr;
  if (hub) hub->deleteAllGroundOfOwner(*call.owner);
  return answerNothing(L);
}

int summonEnemy(lua_State* L) {
  const std::string name = argName(L, 2);
  const int x = argInt(L, 3), y = argInt(L, 4);
  const bool mirror = argFlag(L, 5), drop = argFlag(L, 6), keepInMap = argFlag(L, 7),
             absolute = argFlag(L, 8);
  const int maxDrop = argInt(L, 9);
  SkillCall call = lockSkillCall(L);
  return answer(L,
                call ? call.owner->summonEnemy(name, x, y, mirror, drop, keepInMap, absolute, maxDrop) : -1);
}

int summonEnemyOnGround(lua_State* L) {
  const std::string name = argName(L, 2);
  const int x = argInt(L, 3);
  const bool keepInMap = argFlag(L, 4);
  SkillCall call = lockSkillCall(L);
  return answer(L, call ? call.owner->summonEnemyOnGround(name, x, keepInMap) : -1);
}

int checkAlive(lua_State* L) {
  const int summonId = argInt(L, 2);
  SkillCall call = lockSkillCall(L);
  return answer(L, call && call.owner->summons().checkAlive(summonId) ? 1 : 0);
}

int getSummonedPos(lua_State* L) {
  const int summonId = argInt(L, 2);
  SkillCall call = lockSkillCall(L);
  if (!call) return answerPair(L, 0, 0);
  return answerPoint(L, call.owner->summons().getSummonedPos(summonId));
}

}  // namespace
