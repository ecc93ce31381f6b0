#include "game/world/ai/AIFunctions.h"

#include <climits>

#include "game/world/actors/Chara.h"
#include "game/world/actors/CharaImages.h"
#include "game/world/actors/Player.h"
#include "game/world/ai/ScriptAI.h"
#include "services/audio/SoundControler.h"
#include "core/ScriptArguments.h"
#include "data/FlagFunctions.h"
#include "data/SaveDataManager.h"
#include "game/world/map/GroundLine.h"
#include "game/world/map/MapMediator.h"
#include "game/world/skills/ScriptShared.h"

namespace {

int playSE(lua_State* L);
int replaceImage(lua_State* L);
int cancelKB(lua_State* L);
int changeBodySize(lua_State* L);
int summonEnemy(lua_State* L);
int checkAlive(lua_State* L);
int setPos(lua_State* L);
int setFlag(lua_State* L);

constexpr LuaFunction kAIFunctions[] = {
    {"playSE", playSE},
    {"replaceImage", replaceImage},
    {"cancelKB", cancelKB},
    {"changeBodySize", changeBodySize},
    {"summonEnemy", summonEnemy},
    {"checkAlive", checkAlive},
    {"setPos", setPos},
    {"setFlag", setFlag},
    {"getIntersection", answerIntersection},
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

constexpr LuaConstant kAIConstants[] = {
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

// The keys whose question the skill host asks too, under its own numbers.
constexpr KeyQuery kSharedKeys[] = {
    {P_POS, CharaQuery::PlayerPos},
    {P_VEL, CharaQuery::PlayerVel},
    {MY_POS, CharaQuery::Pos},
    {MY_VEL, CharaQuery::Vel},
    {GND_VEC, CharaQuery::GroundVec},
    {GND_ANG, CharaQuery::GroundAngle},
    {GND_SLIP, CharaQuery::GroundSlip},
    {GND_FLOW, CharaQuery::GroundFlow},
    {GND_CANPASS, CharaQuery::GroundCanPass},
    {MY_MAXHP, CharaQuery::MaxHP},
    {MY_HP, CharaQuery::HP},
    {MY_NAME, CharaQuery::Name},
    {GND_BEGIN, CharaQuery::GroundBegin},
    {GND_END, CharaQuery::GroundEnd},
    {GND_LINE_BEGIN, CharaQuery::GroundLineBegin},
    {GND_LINE_END, CharaQuery::GroundLineEnd},
    {MY_CLUSTER_INDEX, CharaQuery::ClusterIndex},
    {MY_CLUSTER_SIZE, CharaQuery::ClusterSize},
    {MY_ISLEFT, CharaQuery::FacingLeft},
    {LAST_GND_BEGIN, CharaQuery::LastGroundBegin},
    {LAST_GND_END, CharaQuery::LastGroundEnd},
    {LAST_GND_LINE_BEGIN, CharaQuery::LastGroundLineBegin},
    {LAST_GND_LINE_END, CharaQuery::LastGroundLineEnd},
    {IS_OWING_MOVER, CharaQuery::OwingMover},
    {IS_SLIP_CASE, CharaQuery::SlipCase},
    {IS_KB, CharaQuery::KnockedBack},
    {IS_STUN, CharaQuery::Stunned},
    {IS_UKEMI, CharaQuery::Ukemi},
};

int answerAIInfo(lua_State* L, int id, int key);
QueryAnswerer aiAnswerer{answerAIInfo};

}  // namespace

constinit const ScriptModule aiFunctions{"ai", kAIFunctions, kAIConstants};
constinit const ScriptModule aiPreloadFunctions{"ai preload", kPreload};

namespace {

constexpr const ScriptModule* kAIModules[] = {&queryFunctions, &diagnosticFunctions, &sharedDataFunctions,
                                            &aiFunctions};
constexpr const ScriptModule* kPreloadModules[] = {&aiPreloadFunctions};

// The character of the AI whose id is the first argument, or null (after
// the missing-instance line when the id is unknown).
std::shared_ptr<Chara> charaOf(lua_State* L) {
  std::shared_ptr<ScriptAI> ai = ScriptAI::find(argInt(L, 1));
  return ai ? ai->getChara().lock() : nullptr;
}

int playSE(lua_State* L) {
  if (std::shared_ptr<Chara> c = charaOf(L))
    SoundControler::getInstance()->playSE(argName(L, 2), true, false, c);
  return answerNothing(L);
}

int replaceImage(lua_State* L) {
  if (std::shared_ptr<ScriptAI> ai = ScriptAI::find(argInt(L, 1)))
    if (!ai->getChara().expired()) ai->replaceCharaImage(argName(L, 2), argName(L, 3));
  return answerNothing(L);
}

int cancelKB(lua_State* L) {
  if (std::shared_ptr<Chara> c = charaOf(L)) c->requestKnockbackCancel();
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
  MoverBody box = c->body();
  set(2, box.bodyWidth);
  set(3, box.bodyHeight);
  set(4, box.bodyShiftY);
  c->resizeBody(box.bodyWidth, box.bodyHeight, box.bodyShiftY);
  c->resetBodyAttacks(c);
  return answerNothing(L);
}

int summonEnemy(lua_State* L) {
  std::shared_ptr<Chara> c = charaOf(L);
  if (!c) return answer(L, -1);
  return answer(L, c->summonEnemy(argName(L, 2), argInt(L, 3), argInt(L, 4), argFlag(L, 5), argFlag(L, 6),
                                  argFlag(L, 7), argFlag(L, 8), argInt(L, 9)));
}

int checkAlive(lua_State* L) {
  std::shared_ptr<Chara> c = charaOf(L);
  if (!c) return answer(L, -1);
  return answer(L, c->summons().checkAlive(argInt(L, 2)) ? 1 : 0);
}

int setPos(lua_State* L) {
  if (std::shared_ptr<Chara> c = charaOf(L))
    c->motion().placeAt(Coordinates(argNumber(L, 2), argNumber(L, 3)));
  return answerNothing(L);
}

int setFlag(lua_State* L) {
  setScriptFlag(L, argString(L, 2), argInt(L, 3));
  return answerNothing(L);
}

int loadChara(lua_State* L) {
  preloadCharaObjectImages(argName(L, 1));
  return answerNothing(L);
}

int loadSE(lua_State* L) {
  SoundControler::getInstance()->preloadSE(argName(L, 1));
  return answerNothing(L);
}

int loadBGM(lua_State* L) {
  SoundControler::getInstance()->preloadBGM(argName(L, 1));
  return answerNothing(L);
}

int answerAIInfo(lua_State* L, int id, int key) {
  std::shared_ptr<ScriptAI> ai = ScriptAI::find(id);
  std::shared_ptr<Chara> c = ai ? ai->getChara().lock() : nullptr;
  if (!c) return answerNothing(L);
  if (const CharaQuery* query = findCharaQuery(kSharedKeys, key)) return answerCharaQuery(L, *query, c.get());
  switch (key) {
    case MY_WATER_RATE:
      return answer(L, c->motion().getSubmergedRate());
    case MY_MAXTEN:
      return answer(L, c->getMaxTension());
    case MY_TEN:
      return answer(L, c->getTension());
    case MY_CC:
      return answer(L, c->combo().comboCount);
    case MAP_NAME: {
      std::shared_ptr<MapMediator> hub = scriptHub(L);
      return hub ? answer(L, hub->getMapName()) : answerNothing(L);
    }
    case P_LAST_LAND_POS: {
      std::shared_ptr<MapMediator> hub = scriptHub(L);
      std::shared_ptr<Player> heroine = hub ? hub->getPlayer() : nullptr;
      return heroine ? answerPoint(L, heroine->physics().lastLandPos) : answerNothing(L);
    }
    case USING_SKILL_NAME:
      return answer(L, c->getUsingSkillName());
    default:
      return answerNothing(L);
  }
}

}  // namespace

ScriptModuleList aiScriptModules() { return kAIModules; }
ScriptModuleList aiPreloadModules() { return kPreloadModules; }

void setAIQueryAnswerer(lua_State* L) { setQueryAnswerer(L, &aiAnswerer); }
