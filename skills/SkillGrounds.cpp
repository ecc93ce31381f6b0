// The skill host's temporary grounds (filed in the map hub under the owner,
// outliving the run) and the enemies the owner summoned.
#include <algorithm>
#include <vector>

#include "actors/Chara.h"
#include "data/records/MapRecords.h"
#include "map/GroundLine.h"
#include "map/MapMediator.h"
#include "skills/ScriptShared.h"
#include "skills/Skill.h"
#include "skills/SkillScript.h"

namespace {

int addGround(lua_State* L);
int addGround2(lua_State* L);
int deleteGround(lua_State* L);
int deleteAllGround(lua_State* L);
int summonEnemy(lua_State* L);
int summonEnemyOnGround(lua_State* L);
int checkAlive(lua_State* L);
int getSummonedPos(lua_State* L);

constexpr LuaFunction kFunctions[] = {
    {"addGround", addGround},       {"addGround2", addGround2},
    {"deleteGround", deleteGround}, {"deleteAllGround", deleteAllGround},
    {"summonEnemy", summonEnemy},   {"summonEnemyOnGround", summonEnemyOnGround},
    {"checkAlive", checkAlive},     {"getSummonedPos", getSummonedPos},
};

}  // namespace

constinit const ScriptModule skillGroundFunctions{"skill grounds", kFunctions};

namespace {

struct LineLook {
  double bound = 0.0, slip = 0.0, slipAngle = 0.0, autoFlowSpeed = 0.0;
  bool canPass = false;
  std::string footSound = "foot_default";
};

// The points, given relative to the owner and its facing, become lines in
// the world; facing left each line's ends are exchanged so that a mirrored
// shape keeps the direction of its lines.
void fileGround(const Chara& owner, int groundId, const std::vector<Coordinates>& points, bool closed,
                const LineLook& look) {
  std::shared_ptr<MapMediator> hub = owner.getHub();
  if (!hub) return;
  const double f = owner.facingLeft ? -1.0 : 1.0;
  std::vector<Coordinates> world;
  for (const Coordinates& p : points) world.emplace_back(p.x * f + owner.pos.x, p.y + owner.pos.y);
  GroundData record;
  record.isClosed = closed;
  auto addLine = [&](const Coordinates& a, const Coordinates& b) {
    GroundLineData line;
    line.begin = owner.facingLeft ? b : a;
    line.end = owner.facingLeft ? a : b;
    line.bound = look.bound;
    line.slip = look.slip;
    line.slipAngle = look.slipAngle;
    line.autoFlowSpeed = look.autoFlowSpeed;
    line.canPass = look.canPass;
    line.footSE = look.footSound;
    record.lines.push_back(line);
  };
  for (std::size_t i = 1; i < world.size(); ++i) addLine(world[i - 1], world[i]);
  if (closed && world.size() >= 2) addLine(world.back(), world.front());
  hub->addGroundOfOwner(owner, groundId, std::make_shared<Ground>(record));
}

int addGround(lua_State* L) {
  const int groundId = argInt(L, 2);
  const std::vector<Coordinates> points = {Coordinates(argInt(L, 3), argInt(L, 4)),
                                           Coordinates(argInt(L, 5), argInt(L, 6))};
  LineLook look{argNumber(L, 7), argNumber(L, 8), argNumber(L, 9), argNumber(L, 10), argFlag(L, 11)};
  if (argCount(L) == 12) look.footSound = argString(L, 12);
  if (SkillCall call = lockSkillCall(L)) fileGround(*call.owner, groundId, points, false, look);
  return answerNothing(L);
}

int addGround2(lua_State* L) {
  const int groundId = argInt(L, 2);
  LineLook look{argNumber(L, 3), argNumber(L, 4), argNumber(L, 5), argNumber(L, 6), argFlag(L, 7)};
  const bool closed = argFlag(L, 8);
  // No more points than the call passed.
  const int given = argCount(L);
  const int n = std::clamp(argInt(L, 9), 0, std::max(0, (given - 9) / 2));
  std::vector<Coordinates> points;
  for (int i = 0; i < n; ++i) points.emplace_back(argInt(L, 10 + 2 * i), argInt(L, 11 + 2 * i));
  if (given == 10 + 2 * n) look.footSound = argString(L, given);
  if (SkillCall call = lockSkillCall(L)) fileGround(*call.owner, groundId, points, closed, look);
  return answerNothing(L);
}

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
  const std::string name = argString(L, 2);
  const int x = argInt(L, 3), y = argInt(L, 4);
  const bool mirror = argFlag(L, 5), drop = argFlag(L, 6), keepInMap = argFlag(L, 7),
             absolute = argFlag(L, 8);
  const int maxDrop = argInt(L, 9);
  SkillCall call = lockSkillCall(L);
  return answer(L,
                call ? call.owner->summonEnemy(name, x, y, mirror, drop, keepInMap, absolute, maxDrop) : -1);
}

int summonEnemyOnGround(lua_State* L) {
  const std::string name = argString(L, 2);
  const int x = argInt(L, 3);
  const bool keepInMap = argFlag(L, 4);
  SkillCall call = lockSkillCall(L);
  return answer(L, call ? call.owner->summonEnemyOnGround(name, x, keepInMap) : -1);
}

int checkAlive(lua_State* L) {
  const int summonId = argInt(L, 2);
  SkillCall call = lockSkillCall(L);
  return answer(L, call && call.owner->checkAlive(summonId) ? 1 : 0);
}

int getSummonedPos(lua_State* L) {
  const int summonId = argInt(L, 2);
  SkillCall call = lockSkillCall(L);
  if (!call) return answerPair(L, 0, 0);
  return answerPoint(L, call.owner->getSummonedPos(summonId));
}

}  // namespace
