#include "game/world/map/ScriptGround.h"

#include <algorithm>
#include <memory>

#include "game/world/actors/Mover.h"
#include "core/ScriptArguments.h"
#include "core/ScriptBudget.h"
#include "core/ScriptModule.h"
#include "data/records/MapRecords.h"
#include "game/world/map/GroundLine.h"
#include "game/world/map/MapMediator.h"

namespace {

// bound, slip, slipAngle, autoFlowSpeed, canPass from argument `at` on.
void readLook(lua_State* L, int at, ScriptGround& ground) {
  ground.bound = argNumber(L, at);
  ground.slip = argNumber(L, at + 1);
  ground.slipAngle = argNumber(L, at + 2);
  ground.autoFlowSpeed = argNumber(L, at + 3);
  ground.canPass = argFlag(L, at + 4);
}

Coordinates pointArg(lua_State* L, int index) { return Coordinates(argInt(L, index), argInt(L, index + 1)); }

}  // namespace

ScriptGround readAddGround(lua_State* L, int first) {
  ScriptGround ground;
  ground.groundId = argInt(L, first);
  spendScriptBudget(2 * kHostUnitsPerGroundPoint);
  ground.points = {pointArg(L, first + 1), pointArg(L, first + 3)};
  readLook(L, first + 5, ground);
  if (argCount(L) == first + 10) ground.footSound = argName(L, first + 10);
  return ground;
}

ScriptGround readAddGround2(lua_State* L, int first) {
  ScriptGround ground;
  ground.groundId = argInt(L, first);
  readLook(L, first + 1, ground);
  ground.closed = argFlag(L, first + 6);
  // A wild count must not make millions of lines at the origin.
  const int given = argCount(L);
  const int firstPoint = first + 8;
  const int n = std::clamp(argInt(L, first + 7), 0, std::max(0, (given - firstPoint + 1) / 2));
  // Each point is a line to build: charged before it is read.
  spendScriptBudget(static_cast<long>(n) * kHostUnitsPerGroundPoint);
  ground.points.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) ground.points.push_back(pointArg(L, firstPoint + 2 * i));
  if (given == firstPoint + 2 * n) ground.footSound = argName(L, given);
  return ground;
}

void fileScriptGround(MapMediator& hub, const Mover& owner, const ScriptGround& ground) {
  // Refused before anything is built.
  const std::size_t n = ground.points.size();
  if (!hub.hasRoomForGround(owner, ground.groundId, ground.closed ? n : n - std::min<std::size_t>(n, 1))) return;
  const double f = owner.physics().facingLeft ? -1.0 : 1.0;
  std::vector<Coordinates> world;
  for (const Coordinates& p : ground.points)
    world.emplace_back(p.x * f + owner.physics().pos.x, p.y + owner.physics().pos.y);
  GroundData record;
  record.isClosed = ground.closed;
  for (std::size_t i = 0; i < world.size(); ++i) {
    const bool last = i + 1 == world.size();
    if (last && !ground.closed) break;
    const Coordinates& a = world[i];
    const Coordinates& b = last ? world.front() : world[i + 1];
    GroundLineData line;
    line.begin = owner.physics().facingLeft ? b : a;
    line.end = owner.physics().facingLeft ? a : b;
    line.bound = ground.bound;
    line.slip = ground.slip;
    line.slipAngle = ground.slipAngle;
    line.autoFlowSpeed = ground.autoFlowSpeed;
    line.canPass = ground.canPass;
    line.footSE = ground.footSound;
    record.lines.push_back(line);
  }
  hub.addGroundOfOwner(owner, ground.groundId, std::make_shared<Ground>(record));
}
