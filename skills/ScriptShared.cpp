#include "skills/ScriptShared.h"

#include <sstream>

#include "actors/Chara.h"
#include "data/SaveDataManager.h"
#include "game/GameMain.h"
#include "map/GroundLine.h"
#include "map/MapMediator.h"
#include "platform/Keys.h"
#include "platform/Log.h"

namespace {

int printVar(lua_State* L);
int printString(lua_State* L);

constexpr LuaFunction kDiagnostics[] = {
    {"printVar", printVar},
    {"printString", printString},
};

int getFlag(lua_State* L);
int getMapMessage(lua_State* L);
int setMapMessage(lua_State* L);

constexpr LuaFunction kSharedData[] = {
    {"getFlag", getFlag},
    {"getMapMessage", getMapMessage},
    {"setMapMessage", setMapMessage},
};

int getInfo(lua_State* L);

constexpr LuaFunction kQuery[] = {
    {"getInfo", getInfo},
    {"get", getInfo},
};

}  // namespace

constinit const ScriptModule diagnosticFunctions{"diagnostics", kDiagnostics};
constinit const ScriptModule sharedDataFunctions{"shared data", kSharedData};
constinit const ScriptModule queryFunctions{"query", kQuery};

namespace {

// The log stream's own number format (six significant digits).
std::string numberText(double v) {
  std::ostringstream out;
  out << v;
  return out.str();
}

int printVar(lua_State* L) {
  logLine("printVar >> index==" + numberText(argNumber(L, 1)) + ", var==" + numberText(argNumber(L, 2)));
  return answerNothing(L);
}

int printString(lua_State* L) {
  logLine("printString >> index==" + numberText(argNumber(L, 1)) + ", string==" + argString(L, 2));
  return answerNothing(L);
}

int getFlag(lua_State* L) { return answer(L, SaveDataManager::getFlag(argString(L, 2))); }

int getMapMessage(lua_State* L) {
  std::shared_ptr<MapMediator> hub = gameMain.getMapMediator();
  return answer(L, hub ? hub->getMapMessage(argString(L, 2)) : -1);
}

int setMapMessage(lua_State* L) {
  if (std::shared_ptr<MapMediator> hub = gameMain.getMapMediator())
    hub->setMapMessage(argString(L, 2), argInt(L, 3));
  return answerNothing(L);
}

int getInfo(lua_State* L) {
  const int id = argInt(L, 1);
  const int key = argInt(L, 2);
  QueryAnswerer* host = ScriptContext<QueryAnswerer>::get(L);
  if (!host || !host->answer) return answerNothing(L);
  return host->answer(L, id, key);
}

}  // namespace

void setQueryAnswerer(lua_State* L, QueryAnswerer* answerer) {
  ScriptContext<QueryAnswerer>::set(L, answerer);
}

int answerPair(lua_State* L, double x, double y) {
  lua_settop(L, 0);
  lua_pushnumber(L, x);
  lua_pushnumber(L, y);
  return 2;
}

int answerPoint(lua_State* L, const Coordinates& p) { return answerPair(L, p.x, p.y); }

int answerNullPos(lua_State* L) { return answerPair(L, kNullPos, kNullPos); }

int answerLinePoint(lua_State* L, const std::shared_ptr<GroundLine>& line, LinePoint which) {
  if (!line) return answerNullPos(L);
  switch (which) {
    case LinePoint::ChainBegin:
      return answerPoint(L, line->getChainBegin());
    case LinePoint::ChainEnd:
      return answerPoint(L, line->getChainEnd());
    case LinePoint::Begin:
      return answerPoint(L, line->begin);
    case LinePoint::End:
      return answerPoint(L, line->getEnd());
  }
  return answerNullPos(L);
}

Coordinates velocityAlongFacing(const Chara& c) { return {c.facingLeft ? -c.vel.x : c.vel.x, c.vel.y}; }

Point<int> cursorAlongFacing(const Chara& c) {
  using namespace platform::keys;
  const bool left = c.getKeyHeldFrames(kLeft) != 0;
  const bool right = c.getKeyHeldFrames(kRight) != 0;
  int h = 0;
  if ((right && !c.facingLeft) || (left && c.facingLeft))
    h = 1;
  else if ((right && c.facingLeft) || (left && !c.facingLeft))
    h = -1;
  int v = 0;
  if (c.getKeyHeldFrames(kUp) != 0)
    v = 1;
  else if (c.getKeyHeldFrames(kDown) != 0)
    v = -1;
  return {h, v};
}
