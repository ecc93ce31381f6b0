// The skill host's queries: getInfo's keys, the owner's state and input, the
// player, the map's ground lines.
#include "game/world/actors/Chara.h"
#include "game/world/actors/Enemy.h"
#include "game/world/actors/Player.h"
#include "core/Numbers.h"
#include "data/records/SkillButton.h"
#include "game/world/map/GroundLine.h"
#include "game/world/map/MapMediator.h"
#include "platform/Keys.h"
#include "game/world/skills/ScriptShared.h"
#include "game/world/skills/Skill.h"
#include "game/world/skills/SkillScript.h"

namespace {

int getPos(lua_State* L);
int getVelocity(lua_State* L);
int getFinalRunVel(lua_State* L);
int getLastVel(lua_State* L);
int getJumpVel(lua_State* L);
int getMass(lua_State* L);
int getName(lua_State* L);
int getSwordSpeed(lua_State* L);
int getSwordLength(lua_State* L);
int getStarSpeed(lua_State* L);
int getSkillLevel(lua_State* L);
int isInAir(lua_State* L);
int getCursorKeyInput(lua_State* L);
int getIsKeyPushed(lua_State* L);
int getPlayerPos(lua_State* L);
int getPlayerVel(lua_State* L);
int doNothing(lua_State* L);

constexpr LuaFunction kSkillQueriesFunctions[] = {
    {"getPos", getPos},
    {"getVelocity", getVelocity},
    {"getFinalRunVel", getFinalRunVel},
    {"getLastVel", getLastVel},
    {"getJumpVel", getJumpVel},
    {"getMass", getMass},
    {"getName", getName},
    {"getSwordSpeed", getSwordSpeed},
    {"getSwordLength", getSwordLength},
    {"getStarSpeed", getStarSpeed},
    {"getSkillLevel", getSkillLevel},
    {"isInAir", isInAir},
    {"getCursorKeyInput", getCursorKeyInput},
    {"getIsKeyPushed", getIsKeyPushed},
    {"getPlayerPos", getPlayerPos},
    {"getPlayerVel", getPlayerVel},
    {"getIntersection", answerIntersection},
    // Withdrawn names that scripts still call.
    {"nextSword", doNothing},
    {"changeVisDepend", doNothing},
};

enum Key {
  MY_NAME = 100,
  MY_MASS,
  MY_LAST_VEL,
  MY_POS,
  MY_VEL,
  P_POS,
  P_VEL,
  MY_JUMP_VEL,
  SKILL_LEVEL,
  MY_FINAL_RUN_VEL,
  MY_SWORD_SPD,
  MY_SWORD_LEN,
  MY_STAR_SPD,
  MY_VEL_DIR,
  KEY_PUSHED,
  CURSOR_INPUT,
  IS_IN_AIR,
  MY_DEF,
  MAP_SIZE,
  GND_BEGIN,
  GND_END,
  GND_LINE_BEGIN,
  GND_LINE_END,
  LAST_GND_BEGIN,
  LAST_GND_END,
  LAST_GND_LINE_BEGIN,
  LAST_GND_LINE_END,
  IS_OWING_MOVER,
  GND_VEC,
  GND_ANG,
  GND_SLIP,
  GND_FLOW,
  GND_CANPASS,
  MY_ISLEFT,
  SKILL_CURSOR_PUSHED,
  IS_SLIP_CASE,
  MY_CLUSTER_INDEX,
  MY_CLUSTER_SIZE,
  IS_KB,
  IS_STUN,
  IS_UKEMI,
  MY_HP,
  MY_MAXHP,
  P_KEY_UP_FRAME,
  P_KEY_DOWN_FRAME,
  P_KEY_LEFT_FRAME,
  P_KEY_RIGHT_FRAME,
  MY_RUN = 201
};

constexpr LuaConstant kSkillQueriesConstants[] = {
    {"_NOCHANGE_", 2147483647},
    {"NULL_POS", 2147483647},
    {"NOBLEND", 0},
    {"ALPHA", 1},
    {"ADD", 2},
    {"SUB", 3},
    {"MUL", 4},
    {"INVSRC", 10},
    {"MY_NAME", MY_NAME},
    {"MY_MASS", MY_MASS},
    {"MY_LAST_VEL", MY_LAST_VEL},
    {"MY_POS", MY_POS},
    {"MY_VEL", MY_VEL},
    {"P_POS", P_POS},
    {"P_VEL", P_VEL},
    {"MY_JUMP_VEL", MY_JUMP_VEL},
    {"SKILL_LEVEL", SKILL_LEVEL},
    {"MY_FINAL_RUN_VEL", MY_FINAL_RUN_VEL},
    {"MY_SWORD_SPD", MY_SWORD_SPD},
    {"MY_SWORD_LEN", MY_SWORD_LEN},
    {"MY_STAR_SPD", MY_STAR_SPD},
    {"MY_VEL_DIR", MY_VEL_DIR},
    {"KEY_PUSHED", KEY_PUSHED},
    {"CURSOR_INPUT", CURSOR_INPUT},
    {"IS_IN_AIR", IS_IN_AIR},
    {"MY_DEF", MY_DEF},
    {"MAP_SIZE", MAP_SIZE},
    {"GND_BEGIN", GND_BEGIN},
    {"GND_END", GND_END},
    {"GND_LINE_BEGIN", GND_LINE_BEGIN},
    {"GND_LINE_END", GND_LINE_END},
    {"LAST_GND_BEGIN", LAST_GND_BEGIN},
    {"LAST_GND_END", LAST_GND_END},
    {"LAST_GND_LINE_BEGIN", LAST_GND_LINE_BEGIN},
    {"LAST_GND_LINE_END", LAST_GND_LINE_END},
    {"IS_OWING_MOVER", IS_OWING_MOVER},
    {"GND_VEC", GND_VEC},
    {"GND_ANG", GND_ANG},
    {"GND_SLIP", GND_SLIP},
    {"GND_FLOW", GND_FLOW},
    {"GND_CANPASS", GND_CANPASS},
    {"MY_ISLEFT", MY_ISLEFT},
    {"SKILL_CURSOR_PUSHED", SKILL_CURSOR_PUSHED},
    {"IS_SLIP_CASE", IS_SLIP_CASE},
    {"MY_CLUSTER_INDEX", MY_CLUSTER_INDEX},
    {"MY_CLUSTER_SIZE", MY_CLUSTER_SIZE},
    {"IS_KB", IS_KB},
    {"IS_STUN", IS_STUN},
    {"IS_UKEMI", IS_UKEMI},
    {"MY_HP", MY_HP},
    {"MY_MAXHP", MY_MAXHP},
    {"P_KEY_UP_FRAME", P_KEY_UP_FRAME},
    {"P_KEY_DOWN_FRAME", P_KEY_DOWN_FRAME},
    {"P_KEY_LEFT_FRAME", P_KEY_LEFT_FRAME},
    {"P_KEY_RIGHT_FRAME", P_KEY_RIGHT_FRAME},
    {"MY_RUN", MY_RUN},
};

// The keys whose question the AI host asks too, under its own numbers.
constexpr KeyQuery kSharedKeys[] = {
    {P_POS, CharaQuery::PlayerPos},
    {P_VEL, CharaQuery::PlayerVel},
    {MY_NAME, CharaQuery::Name},
    {MY_POS, CharaQuery::Pos},
    {MY_VEL, CharaQuery::Vel},
    {GND_BEGIN, CharaQuery::GroundBegin},
    {GND_END, CharaQuery::GroundEnd},
    {GND_LINE_BEGIN, CharaQuery::GroundLineBegin},
    {GND_LINE_END, CharaQuery::GroundLineEnd},
    {LAST_GND_BEGIN, CharaQuery::LastGroundBegin},
    {LAST_GND_END, CharaQuery::LastGroundEnd},
    {LAST_GND_LINE_BEGIN, CharaQuery::LastGroundLineBegin},
    {LAST_GND_LINE_END, CharaQuery::LastGroundLineEnd},
    {IS_OWING_MOVER, CharaQuery::OwingMover},
    {GND_VEC, CharaQuery::GroundVec},
    {GND_ANG, CharaQuery::GroundAngle},
    {GND_SLIP, CharaQuery::GroundSlip},
    {GND_FLOW, CharaQuery::GroundFlow},
    {GND_CANPASS, CharaQuery::GroundCanPass},
    {MY_ISLEFT, CharaQuery::FacingLeft},
    {IS_SLIP_CASE, CharaQuery::SlipCase},
    {MY_CLUSTER_INDEX, CharaQuery::ClusterIndex},
    {MY_CLUSTER_SIZE, CharaQuery::ClusterSize},
    {IS_KB, CharaQuery::KnockedBack},
    {IS_STUN, CharaQuery::Stunned},
    {IS_UKEMI, CharaQuery::Ukemi},
    {MY_HP, CharaQuery::HP},
    {MY_MAXHP, CharaQuery::MaxHP},
};

int answerSkillInfo(lua_State* L, int id, int key);
QueryAnswerer skillAnswerer{answerSkillInfo};

constexpr const ScriptModule* kSkillModules[] = {
    &queryFunctions,       &diagnosticFunctions,   &sharedDataFunctions,
    &skillQueryFunctions,  &skillControlFunctions, &skillAttackFunctions,
    &skillEffectFunctions, &skillGroundFunctions,  &skillConstants,
};

}  // namespace

constinit const ScriptModule skillQueryFunctions{"skill queries", kSkillQueriesFunctions};
constinit const ScriptModule skillConstants{"skill constants", {}, kSkillQueriesConstants};
constinit const ScriptModuleList skillScriptModules{kSkillModules};

void enterSkillHost(lua_State* L) { setQueryAnswerer(L, &skillAnswerer); }

SkillCall lockSkillCall(lua_State* L) {
  SkillCall call;
  call.skill = Skill::find(argInt(L, 1));
  if (call.skill) call.owner = call.skill->getOwner();
  return call;
}

namespace {

using namespace platform::keys;

// The heroine of the map the skill's owner is on.
std::shared_ptr<Player> livePlayer(lua_State* L) {
  std::shared_ptr<MapMediator> hub = scriptHub(L);
  return hub ? hub->getPlayer() : nullptr;
}

bool held(const Chara& c, int key) { return key >= 0 && c.getKeyHeldFrames(key) != 0; }

bool keyPushed(const Skill& s, const Chara& c) {
  if (s.getButton() == SKILL_ZX) return held(c, kZ) || held(c, kX);
  return held(c, skillButtonKeyCode(s.getButton()));
}

bool cursorOfButtonPushed(const Skill& s, const Chara& c) {
  const bool up = held(c, kUp), down = held(c, kDown), side = held(c, kLeft) || held(c, kRight);
  switch (s.getButton()) {
    case SKILL_XU:
    case SKILL_DU:
    case SKILL_ZU:
    case SKILL_FLIGHT:
      return up;
    case SKILL_XD:
    case SKILL_DD:
    case SKILL_ZD:
    case SKILL_PIGGYBACK:
      return down;
    case SKILL_XS:
    case SKILL_DS:
    case SKILL_ZS:
      return side;
    case SKILL_JUMP_CANCEL:
    case 15:  // 15 and 16 are no button
    case 16:
      return false;
    default:
      return s.getButton() >= SKILL_X && s.getButton() <= SKILL_KEY9 && !up && !down && !side;
  }
}

// The steps the heroine has held the key (0 without her).
int answerPlayerKey(lua_State* L, int code) {
  std::shared_ptr<Player> player = livePlayer(L);
  return answer(L, player ? player->getKeyHeldFrames(code) : 0);
}

// The skill's own keys that need neither the skill nor its owner; -1 for
// other keys.
int answerWorldKey(lua_State* L, int key) {
  switch (key) {
    case MAP_SIZE: {
      std::shared_ptr<MapMediator> hub = scriptHub(L);
      if (!hub) return answerNothing(L);
      const Point<int> size = hub->getMapSize();
      return answerPair(L, size.x, size.y);
    }
    case P_KEY_UP_FRAME:
      return answerPlayerKey(L, kUp);
    case P_KEY_DOWN_FRAME:
      return answerPlayerKey(L, kDown);
    case P_KEY_LEFT_FRAME:
      return answerPlayerKey(L, kLeft);
    case P_KEY_RIGHT_FRAME:
      return answerPlayerKey(L, kRight);
    default:
      return -1;
  }
}

int answerSkillInfo(lua_State* L, int id, int key) {
  std::shared_ptr<Skill> skill = Skill::find(id);
  std::shared_ptr<Chara> c = skill ? skill->getOwner() : nullptr;
  // Without the owner the shared questions still answer the heroine's and
  // the ground's (as in the air).
  if (const CharaQuery* query = findCharaQuery(kSharedKeys, key)) return answerCharaQuery(L, *query, c.get());
  const int world = answerWorldKey(L, key);
  if (world >= 0) return world;
  if (!c) return answerNothing(L);
  switch (key) {
    case MY_MASS:
      return answer(L, c->getMass());
    case MY_LAST_VEL:
      return answer(L, c->getTerminalVelocity());
    case MY_JUMP_VEL:
      return answer(L, c->getJumpVelocity());
    case SKILL_LEVEL:
      return answer(L, skill->getLevel());
    case MY_FINAL_RUN_VEL:
      return answerPoint(L, c->getFinalRunVelocity());
    case MY_SWORD_SPD:
      return answer(L, c->getSwordSpeed());
    case MY_SWORD_LEN:
      return answer(L, c->getSwordLength());
    case MY_STAR_SPD:
      return answer(L, c->getStarSpeed());
    case MY_VEL_DIR:
      return answerPoint(L, velocityAlongFacing(*c));
    case KEY_PUSHED:
      return answerFlag(L, keyPushed(*skill, *c));
    case CURSOR_INPUT: {
      const Point<int> cursor = cursorAlongFacing(*c);
      return answerPair(L, cursor.x, cursor.y);
    }
    case IS_IN_AIR:
      return answerFlag(L, c->motion().getGroundLine().expired());
    case MY_DEF:
      return answer(L, c->figures().DEF);
    case SKILL_CURSOR_PUSHED:
      return answerFlag(L, cursorOfButtonPushed(*skill, *c));
    case MY_RUN:
      return answer(L, c->getRunSpeed());
    default:
      return answerNothing(L);
  }
}

template <class Read>
int answerOwner(lua_State* L, double fallback, Read&& read) {
  SkillCall call = lockSkillCall(L);
  if (!call) return answer(L, fallback);
  return answer(L, read(*call.owner));
}

template <class Read>
int answerOwnerPair(lua_State* L, Read&& read) {
  SkillCall call = lockSkillCall(L);
  if (!call) return answerPair(L, 0, 0);
  return answerPoint(L, read(*call.owner));
}

int getPos(lua_State* L) {
  return answerOwnerPair(L, [](const Chara& c) { return c.physics().pos; });
}
int getVelocity(lua_State* L) {
  return answerOwnerPair(L, [](const Chara& c) { return velocityAlongFacing(c); });
}
int getFinalRunVel(lua_State* L) {
  return answerOwnerPair(L, [](const Chara& c) { return c.getFinalRunVelocity(); });
}
int getLastVel(lua_State* L) {
  return answerOwner(L, 0, [](const Chara& c) { return c.getTerminalVelocity(); });
}
int getJumpVel(lua_State* L) {
  return answerOwner(L, 0, [](const Chara& c) { return c.getJumpVelocity(); });
}
int getMass(lua_State* L) {
  return answerOwner(L, 0, [](const Chara& c) { return c.getMass(); });
}
int getName(lua_State* L) {
  SkillCall call = lockSkillCall(L);
  return answer(L, call ? call.owner->getName() : std::string());
}
int getSwordSpeed(lua_State* L) {
  return answerOwner(L, 0, [](const Chara& c) { return c.getSwordSpeed(); });
}
int getSwordLength(lua_State* L) {
  return answerOwner(L, 0, [](const Chara& c) { return c.getSwordLength(); });
}
int getStarSpeed(lua_State* L) {
  return answerOwner(L, 0, [](const Chara& c) { return c.getStarSpeed(); });
}
int getSkillLevel(lua_State* L) {
  std::shared_ptr<Skill> skill = Skill::find(argInt(L, 1));
  return answer(L, skill ? skill->getLevel() : 0);
}
int isInAir(lua_State* L) {
  return answerOwner(L, 0, [](const Chara& c) { return c.motion().getGroundLine().expired() ? 1 : 0; });
}
int getCursorKeyInput(lua_State* L) {
  return answerOwnerPair(L, [](const Chara& c) {
    const Point<int> cursor = cursorAlongFacing(c);
    return Coordinates(cursor.x, cursor.y);
  });
}
int getIsKeyPushed(lua_State* L) {
  SkillCall call = lockSkillCall(L);
  return answer(L, call && keyPushed(*call.skill, *call.owner) ? 1 : 0);
}
int getPlayerPos(lua_State* L) { return answerCharaQuery(L, CharaQuery::PlayerPos, nullptr); }
int getPlayerVel(lua_State* L) { return answerCharaQuery(L, CharaQuery::PlayerVel, nullptr); }
int doNothing(lua_State* L) { return answerNothing(L); }

}  // namespace
