#include "ai/AIFunctions.h"

#include <climits>

#include "actors/Chara.h"
#include "actors/CharaImages.h"
#include "actors/Enemy.h"
#include "actors/Player.h"
#include "ai/ScriptAI.h"
#include "audio/SoundControler.h"
#include "data/SaveDataManager.h"
#include "map/GroundLine.h"
#include "map/MapMediator.h"
#include "skills/ScriptShared.h"

namespace {

int playSE(lua_State* L);
int replaceImage(lua_State* L);
int cancelKB(lua_State* L);
int changeBodySize(lua_State* L);
int summonEnemy(lua_State* L);
int checkAlive(lua_State* L);
int setPos(lua_State* L);
int setFlag(lua_State* L);
int getIntersection(lua_State* L);

constexpr LuaFunction kFunctions[] = {
    {"playSE", playSE},
    {"replaceImage", replaceImage},
    {"cancelKB", cancelKB},
    {"changeBodySize", changeBodySize},
    {"summonEnemy", summonEnemy},
    {"checkAlive", checkAlive},
    {"setPos", setPos},
    {"setFlag", setFlag},
    {"getIntersection", getIntersection},
};

// The getInfo keys (9 and 18 have no name).
enum InfoKey {
  P_POS = 1,
  P_VEL,
  MY_POS,
  MY_VEL,
  GND_VEC,
  GND_ANG,
  GND_SLIP,
  GND_FLOW,
  GND_CANPASS = 10,
  MY_WATER_RATE,
  MY_MAXHP,
  MY_HP,
  MY_MAXTEN,
  MY_TEN,
  MY_CC,
  MY_NAME,
  MAP_NAME,
  P_LAST_LAND_POS,
  GND_BEGIN,
  GND_END,
  GND_LINE_BEGIN,
  GND_LINE_END,
  MY_CLUSTER_INDEX,
  MY_CLUSTER_SIZE,
  MY_ISLEFT,
  LAST_GND_BEGIN,
  LAST_GND_END,
  LAST_GND_LINE_BEGIN,
  LAST_GND_LINE_END,
  IS_OWING_MOVER,
  IS_SLIP_CASE,
  IS_KB,
  IS_STUN,
  IS_UKEMI,
  USING_SKILL_NAME,
};

constexpr LuaConstant kConstants[] = {
    {"U_CUR", 1},
    {"D_CUR", 2},
    {"L_CUR", 3},
    {"R_CUR", 4},
    {"Z_KEY", 5},
    {"X_KEY", 6},
    {"C_KEY", 7},
    {"S_KEY", 8},
    {"D_KEY", 9},
    {"KEY_0", 10},
    {"KEY_1", 11},
    {"KEY_2", 12},
    {"KEY_3", 13},
    {"KEY_4", 14},
    {"KEY_5", 15},
    {"KEY_6", 16},
    {"KEY_7", 17},
    {"KEY_8", 18},
    {"KEY_9", 19},
    {"P_POS", P_POS},
    {"P_VEL", P_VEL},
    {"MY_POS", MY_POS},
    {"MY_VEL", MY_VEL},
    {"GND_VEC", GND_VEC},
    {"GND_ANG", GND_ANG},
    {"GND_SLIP", GND_SLIP},
    {"GND_FLOW", GND_FLOW},
    {"GND_CANPASS", GND_CANPASS},
    {"MY_WATER_RATE", MY_WATER_RATE},
    {"MY_MAXHP", MY_MAXHP},
    {"MY_HP", MY_HP},
    {"MY_MAXTEN", MY_MAXTEN},
    {"MY_TEN", MY_TEN},
    {"MY_CC", MY_CC},
    {"MY_NAME", MY_NAME},
    {"P_LAST_LAND_POS", P_LAST_LAND_POS},
    {"GND_BEGIN", GND_BEGIN},
    {"GND_END", GND_END},
    {"GND_LINE_BEGIN", GND_LINE_BEGIN},
    {"GND_LINE_END", GND_LINE_END},
    {"MY_CLUSTER_INDEX", MY_CLUSTER_INDEX},
    {"MY_CLUSTER_SIZE", MY_CLUSTER_SIZE},
    {"MY_ISLEFT", MY_ISLEFT},
    {"LAST_GND_BEGIN", LAST_GND_BEGIN},
    {"LAST_GND_END", LAST_GND_END},
    {"LAST_GND_LINE_BEGIN", LAST_GND_LINE_BEGIN},
    {"LAST_GND_LINE_END", LAST_GND_LINE_END},
    {"IS_OWING_MOVER", IS_OWING_MOVER},
    {"IS_SLIP_CASE", IS_SLIP_CASE},
    {"IS_KB", IS_KB},
    {"IS_STUN", IS_STUN},
    {"IS_UKEMI", IS_UKEMI},
    {"USING_SKILL_NAME", USING_SKILL_NAME},
    {"NULL_POS", kNullPos},
};

int loadChara(lua_State* L);
int loadSE(lua_State* L);
int loadBGM(lua_State* L);

constexpr LuaFunction kPreload[] = {
    {"loadBGM", loadBGM},
    {"loadSE", loadSE},
    {"loadChara", loadChara},
};

int answerAIInfo(lua_State* L, int id, int key);
QueryAnswerer aiAnswerer{answerAIInfo};

}  // namespace

constinit const ScriptModule aiFunctions{"ai", kFunctions, kConstants};
constinit const ScriptModule aiPreloadFunctions{"ai preload", kPreload};

namespace {

constexpr const ScriptModule* kModules[] = {&queryFunctions, &diagnosticFunctions, &sharedDataFunctions,
                                            &aiFunctions};
constexpr const ScriptModule* kPreloadModules[] = {&aiPreloadFunctions};

// The character of the AI whose id is the first argument, or null (after
// the missing-instance line when the id is unknown).
std::shared_ptr<Chara> charaOf(lua_State* L) {
  std::shared_ptr<ScriptAI> ai = ScriptAI::find(argInt(L, 1));
  return ai ? ai->getChara().lock() : nullptr;
}

int answerFlag(lua_State* L, bool value) { return answer(L, value ? 1.0 : 0.0); }

int playSE(lua_State* L) {
  if (std::shared_ptr<Chara> c = charaOf(L))
    SoundControler::getInstance()->playSE(argString(L, 2), true, false, c);
  return answerNothing(L);
}

int replaceImage(lua_State* L) {
  if (std::shared_ptr<ScriptAI> ai = ScriptAI::find(argInt(L, 1)))
    if (!ai->getChara().expired()) ai->replaceCharaImage(argString(L, 2), argString(L, 3));
  return answerNothing(L);
}

int cancelKB(lua_State* L) {
  if (std::shared_ptr<Chara> c = charaOf(L)) c->kbCancelRequest = true;
  return answerNothing(L);
}

int changeBodySize(lua_State* L) {
  std::shared_ptr<Chara> c = charaOf(L);
  if (!c) return answerNothing(L);
  // NULL_POS leaves that measure as it is.
  auto set = [L](int index, int& field) {
    const int v = argInt(L, index);
    if (v != INT_MAX) field = v;
  };
  set(2, c->bodyWidth);
  set(3, c->bodyHeight);
  set(4, c->bodyShiftY);
  c->resetBodyAttacks(c);
  return answerNothing(L);
}

int summonEnemy(lua_State* L) {
  std::shared_ptr<Chara> c = charaOf(L);
  if (!c) return answer(L, -1);
  return answer(L, c->summonEnemy(argString(L, 2), argInt(L, 3), argInt(L, 4), argFlag(L, 5), argFlag(L, 6),
                                  argFlag(L, 7), argFlag(L, 8), argInt(L, 9)));
}

int checkAlive(lua_State* L) {
  std::shared_ptr<Chara> c = charaOf(L);
  if (!c) return answer(L, -1);
  return answer(L, c->checkAlive(argInt(L, 2)) ? 1 : 0);
}

int setPos(lua_State* L) {
  if (std::shared_ptr<Chara> c = charaOf(L)) c->pos = Coordinates(argNumber(L, 2), argNumber(L, 3));
  return answerNothing(L);
}

int setFlag(lua_State* L) {
  SaveDataManager::setFlag(argString(L, 2), argInt(L, 3));
  return answerNothing(L);
}

int getIntersection(lua_State* L) {
  std::shared_ptr<MapMediator> hub = scriptHub(L);
  if (!hub) return answerNullPos(L);
  const Coordinates p =
      hub->getIntersection(argNumber(L, 2), argNumber(L, 3), argNumber(L, 4), argNumber(L, 5));
  if (p.x < -10000 && p.y < -10000) return answerNullPos(L);
  return answerPoint(L, p);
}

int loadChara(lua_State* L) {
  preloadCharaObjectImages(argString(L, 1));
  return answerNothing(L);
}

int loadSE(lua_State* L) {
  SoundControler::getInstance()->preloadSE(argString(L, 1));
  return answerNothing(L);
}

int loadBGM(lua_State* L) {
  SoundControler::getInstance()->preloadBGM(argString(L, 1));
  return answerNothing(L);
}

// The keys about the heroine and the map.
int answerWorld(lua_State* L, int key) {
  std::shared_ptr<MapMediator> hub = scriptHub(L);
  if (key == MAP_NAME) return hub ? answer(L, hub->getMapName()) : answerNothing(L);
  std::shared_ptr<Player> heroine = hub ? hub->getPlayer() : nullptr;
  if (!heroine) return answerNothing(L);
  switch (key) {
    case P_POS:
      return answerPoint(L, heroine->pos);
    case P_VEL:
      return answerPoint(L, heroine->vel);
    default:
      return answerPoint(L, heroine->lastLandPos);
  }
}

int answerAIInfo(lua_State* L, int id, int key) {
  std::shared_ptr<ScriptAI> ai = ScriptAI::find(id);
  std::shared_ptr<Chara> c = ai ? ai->getChara().lock() : nullptr;
  if (!c) return answerNothing(L);
  std::shared_ptr<GroundLine> line = c->getGroundLine().lock();
  std::shared_ptr<GroundLine> last = c->getLastGroundLine().lock();
  switch (key) {
    case P_POS:
    case P_VEL:
    case MAP_NAME:
    case P_LAST_LAND_POS:
      return answerWorld(L, key);
    case MY_POS:
      return answerPoint(L, c->pos);
    case MY_VEL:
      return answerPoint(L, c->vel);
    case GND_VEC: {
      const double length = line ? line->direction.length() : 0.0;
      if (length == 0.0) return answerPair(L, 0, 0);
      return answerPair(L, line->direction.x / length, line->direction.y / length);
    }
    case GND_ANG:
      return answer(L, line ? line->direction.angle() : 0.0);
    case GND_SLIP:
      return answer(L, line ? line->slip : 0.0);
    case GND_FLOW:
      return answer(L, line ? line->autoFlowSpeed : 0.0);
    case GND_CANPASS:
      return answerFlag(L, line && line->canPass);
    case MY_WATER_RATE:
      return answer(L, c->getSubmergedRate());
    case MY_MAXHP:
      return answer(L, c->getMaxHP());
    case MY_HP:
      return answer(L, c->hp);
    case MY_MAXTEN:
      return answer(L, c->getMaxTension());
    case MY_TEN:
      return answer(L, c->tension);
    case MY_CC:
      return answer(L, c->comboCount);
    case MY_NAME:
      return answer(L, c->getName());
    case GND_BEGIN:
      return answerLinePoint(L, line, LinePoint::ChainBegin);
    case GND_END:
      return answerLinePoint(L, line, LinePoint::ChainEnd);
    case GND_LINE_BEGIN:
      return answerLinePoint(L, line, LinePoint::Begin);
    case GND_LINE_END:
      return answerLinePoint(L, line, LinePoint::End);
    case LAST_GND_BEGIN:
      return answerLinePoint(L, last, LinePoint::ChainBegin);
    case LAST_GND_END:
      return answerLinePoint(L, last, LinePoint::ChainEnd);
    case LAST_GND_LINE_BEGIN:
      return answerLinePoint(L, last, LinePoint::Begin);
    case LAST_GND_LINE_END:
      return answerLinePoint(L, last, LinePoint::End);
    case MY_CLUSTER_INDEX: {
      auto* enemy = dynamic_cast<Enemy*>(c.get());
      return answer(L, enemy ? enemy->getClusterIndex() : -1);
    }
    case MY_CLUSTER_SIZE: {
      auto* enemy = dynamic_cast<Enemy*>(c.get());
      std::shared_ptr<MapMediator> hub = c->getHub();
      if (!enemy || !hub) return answer(L, 0);
      const auto& counts = hub->getAliveEnemyCounts();
      auto it = counts.find(enemy->getClusterIndex());
      return answer(L, it == counts.end() ? 0 : it->second);
    }
    case MY_ISLEFT:
      return answerFlag(L, c->facingLeft);
    case IS_OWING_MOVER:
      return answerFlag(L, !c->getOwingMover().expired());
    case IS_SLIP_CASE:
      return answerFlag(L, c->isSlipCase());
    case IS_KB:
      return answerFlag(L, c->isKnockedBack());
    case IS_STUN:
      return answerFlag(L, c->isStunned());
    case IS_UKEMI:
      return answerFlag(L, c->invincibilityTimer > 0);
    case USING_SKILL_NAME:
      return answer(L, c->getUsingSkillName());
    default:
      return answerNothing(L);
  }
}

}  // namespace

ScriptModuleList aiScriptModules() { return kModules; }
ScriptModuleList aiPreloadModules() { return kPreloadModules; }

void setAIQueryAnswerer(lua_State* L) { setQueryAnswerer(L, &aiAnswerer); }
