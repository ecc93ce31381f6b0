// The grounds skill and event scripts lay with addGround and addGround2: the
// two calls read alike in both hosts (the event's lack the skill's id in
// front), and the ground is built and filed in the hub under its owner the
// same way.
#pragma once

#include <lua.hpp>
#include <string>
#include <vector>

#include "core/Coordinates.h"

class MapMediator;
class Mover;

struct ScriptGround {
  int groundId = 0;
  // Relative to the owner and its facing.
  std::vector<Coordinates> points;
  bool closed = false;
  double bound = 0.0, slip = 0.0, slipAngle = 0.0, autoFlowSpeed = 0.0;
  bool canPass = false;
  std::string footSound = "foot_default";
};

// addGround(..., groundId, x1, y1, x2, y2, bound, slip, slipAngle,
// autoFlowSpeed, canPass[, footSound]), the ground id at argument `first`:
// one open line; the footstep sound only when it is the very last argument.
ScriptGround readAddGround(lua_State* L, int first);
// addGround2(..., groundId, bound, slip, slipAngle, autoFlowSpeed, canPass,
// isClosed, n, x1, y1, ..., xn, yn[, footSound]), the ground id at argument
// `first`: no more points than the call passed, and the footstep sound only
// when exactly one argument follows the last point. Each point is charged
// to the calling script (kHostUnitsPerGroundPoint).
ScriptGround readAddGround2(lua_State* L, int first);

// The points become world points about the owner (x mirrored when it faces
// left) and are joined in order, the last back to the first when closed: n
// points make n - 1 lines, or n closed. Facing left each line's ends are
// exchanged so that a mirrored shape keeps the direction of its lines. The
// ground replaces what the owner filed under the same id; a ground past the
// hub's bound on lines is refused before it is built.
void fileScriptGround(MapMediator& hub, const Mover& owner, const ScriptGround& ground);
