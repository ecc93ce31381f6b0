#include "game/world/skills/ScriptShared.h"

#include <sstream>

#include "game/world/actors/Chara.h"
#include "game/world/actors/Enemy.h"
#include "game/world/actors/Player.h"
#include "data/SaveDataManager.h"
#include "game/world/map/GroundLine.h"
#include "game/world/map/MapMediator.h"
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
  writeScriptOutput(L, "printVar >> index==" + numberText(argNumber(L, 1)) + ", var==" + numberText(argNumber(L, 2)));
  return answerNothing(L);
}

int printString(lua_State* L) {
  writeScriptOutput(L, "printString >> index==" + numberText(argNumber(L, 1)) + ", string==" + argString(L, 2));
  return answerNothing(L);
}

int getFlag(lua_State* L) { return answer(L, SaveDataManager::getFlag(argString(L, 2))); }

int getMapMessage(lua_State* L) {
  std::shared_ptr<MapMediator> hub = scriptHub(L);
  return answer(L, hub ? hub->getMapMessage(argString(L, 2)) : -1);
}

int setMapMessage(lua_State* L) {
  if (std::shared_ptr<MapMediator> hub = scriptHub(L)) hub->setMapMessage(argString(L, 2), argInt(L, 3));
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

void setScriptMapSource(lua_State* L, ScriptMapSource* source) { ScriptContext<ScriptMapSource>::set(L, source); }

std::shared_ptr<MapMediator> scriptHub(lua_State* L) {
  ScriptMapSource* source = ScriptContext<ScriptMapSource>::get(L);
  return source ? source->scriptHub() : nullptr;
}

int answerPair(lua_State* L, double x, double y) {
  lua_settop(L, 0);
  lua_pushnumber(L, x);
  lua_pushnumber(L, y);
  return 2;
}

int answerPoint(lua_State* L, const Coordinates& p) { return answerPair(L, p.x, p.y); }

int answerNullPos(lua_State* L) { return answerPair(L, kNullPos, kNullPos); }

int answerFlag(lua_State* L, bool value) { return answer(L, value ? 1 : 0); }

namespace {

enum class LinePoint { ChainBegin, ChainEnd, Begin, End };

// The point, or NULL_POS twice without a line.
int answerLinePoint(lua_State* L, GroundLine* line, LinePoint which) {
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

int answerPlayer(lua_State* L, CharaQuery query) {
  std::shared_ptr<MapMediator> hub = scriptHub(L);
  std::shared_ptr<Player> player = hub ? hub->getPlayer() : nullptr;
  if (!player) return answerNothing(L);
  return answerPoint(L, query == CharaQuery::PlayerPos ? player->physics().pos : player->physics().vel);
}

// The ground questions; a null line is the character in the air (or gone).
int answerGround(lua_State* L, CharaQuery query, GroundLine* line, GroundLine* last) {
  switch (query) {
    case CharaQuery::GroundBegin:
      return answerLinePoint(L, line, LinePoint::ChainBegin);
    case CharaQuery::GroundEnd:
      return answerLinePoint(L, line, LinePoint::ChainEnd);
    case CharaQuery::GroundLineBegin:
      return answerLinePoint(L, line, LinePoint::Begin);
    case CharaQuery::GroundLineEnd:
      return answerLinePoint(L, line, LinePoint::End);
    case CharaQuery::LastGroundBegin:
      return answerLinePoint(L, last, LinePoint::ChainBegin);
    case CharaQuery::LastGroundEnd:
      return answerLinePoint(L, last, LinePoint::ChainEnd);
    case CharaQuery::LastGroundLineBegin:
      return answerLinePoint(L, last, LinePoint::Begin);
    case CharaQuery::LastGroundLineEnd:
      return answerLinePoint(L, last, LinePoint::End);
    case CharaQuery::GroundVec: {
      const double length = line ? line->direction.length() : 0.0;
      if (length == 0.0) return answerPair(L, 0, 0);
      return answerPair(L, line->direction.x / length, line->direction.y / length);
    }
    case CharaQuery::GroundAngle:
      return answer(L, line ? line->direction.angle() : 0.0);
    case CharaQuery::GroundSlip:
      return answer(L, line ? line->slip : 0.0);
    case CharaQuery::GroundFlow:
      return answer(L, line ? line->autoFlowSpeed : 0.0);
    case CharaQuery::GroundCanPass:
      return answerFlag(L, line && line->canPass);
    default:
      return -1;
  }
}

}  // namespace

const CharaQuery* findCharaQuery(std::span<const KeyQuery> table, int key) {
  for (const KeyQuery& entry : table)
    if (entry.key == key) return &entry.query;
  return nullptr;
}

int answerCharaQuery(lua_State* L, CharaQuery query, const Chara* c) {
  if (query == CharaQuery::PlayerPos || query == CharaQuery::PlayerVel) return answerPlayer(L, query);
  std::shared_ptr<GroundLine> line = c ? c->motion().getGroundLine().lock() : nullptr;
  std::shared_ptr<GroundLine> last = c ? c->motion().getLastGroundLine().lock() : nullptr;
  const int ground = answerGround(L, query, line.get(), last.get());
  if (ground >= 0) return ground;
  if (!c) return answerNothing(L);
  switch (query) {
    case CharaQuery::Pos:
      return answerPoint(L, c->physics().pos);
    case CharaQuery::Vel:
      return answerPoint(L, c->physics().vel);
    case CharaQuery::Name:
      return answer(L, c->getName());
    case CharaQuery::HP:
      return answer(L, c->getHP());
    case CharaQuery::MaxHP:
      return answer(L, c->getMaxHP());
    case CharaQuery::FacingLeft:
      return answerFlag(L, c->physics().facingLeft);
    case CharaQuery::OwingMover:
      return answerFlag(L, !c->getOwingMover().expired());
    case CharaQuery::SlipCase:
      return answerFlag(L, c->motion().isSlipCase());
    case CharaQuery::KnockedBack:
      return answerFlag(L, c->isKnockedBack());
    case CharaQuery::Stunned:
      return answerFlag(L, c->isStunned());
    case CharaQuery::Ukemi:
      return answerFlag(L, c->timers().invincibilityTimer > 0);
    case CharaQuery::ClusterIndex: {
      const auto* enemy = dynamic_cast<const Enemy*>(c);
      return answer(L, enemy ? enemy->getClusterIndex() : -1);
    }
    case CharaQuery::ClusterSize: {
      const auto* enemy = dynamic_cast<const Enemy*>(c);
      std::shared_ptr<MapMediator> hub = c->getHub();
      return answer(L, enemy && hub ? hub->getAliveEnemyCount(enemy->getClusterIndex()) : 0);
    }
    default:
      return answerNothing(L);
  }
}

int answerIntersection(lua_State* L) {
  std::shared_ptr<MapMediator> hub = scriptHub(L);
  if (!hub) return answerNullPos(L);
  const Coordinates p =
      hub->getIntersection(argNumber(L, 2), argNumber(L, 3), argNumber(L, 4), argNumber(L, 5));
  if (p.x < -10000 && p.y < -10000) return answerNullPos(L);
  return answerPoint(L, p);
}

Coordinates velocityAlongFacing(const Chara& c) {
  return {c.physics().facingLeft ? -c.physics().vel.x : c.physics().vel.x, c.physics().vel.y};
}

Point<int> cursorAlongFacing(const Chara& c) {
  using namespace platform::keys;
  const bool left = c.getKeyHeldFrames(kLeft) != 0;
  const bool right = c.getKeyHeldFrames(kRight) != 0;
  int h = 0;
  if ((right && !c.physics().facingLeft) || (left && c.physics().facingLeft))
    h = 1;
  else if ((right && c.physics().facingLeft) || (left && !c.physics().facingLeft))
    h = -1;
  int v = 0;
  if (c.getKeyHeldFrames(kUp) != 0)
    v = 1;
  else if (c.getKeyHeldFrames(kDown) != 0)
    v = -1;
  return {h, v};
}
