// The skill host's queries: getInfo's keys, the owner's state and input, the
// player, the map's ground lines.
#include "actors/Chara.h"
#include "actors/Enemy.h"
#include "actors/Player.h"
#include "core/Numbers.h"
#include "data/records/SkillButton.h"
#include "game/GameMain.h"
#include "map/GroundLine.h"
#include "map/MapMediator.h"
#include "platform/Keys.h"
#include "skills/ScriptShared.h"
#include "skills/Skill.h"
#include "skills/SkillScript.h"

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
int getIntersection(lua_State* L);
int doNothing(lua_State* L);

constexpr LuaFunction kFunctions[] = {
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
    {"getIntersection", getIntersection},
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

constexpr LuaConstant kConstants[] = {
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

int answerSkillInfo(lua_State* L, int id, int key);
QueryAnswerer skillAnswerer{answerSkillInfo};

constexpr const ScriptModule* kSkillModules[] = {
    &queryFunctions,       &diagnosticFunctions,   &sharedDataFunctions,
    &skillQueryFunctions,  &skillControlFunctions, &skillAttackFunctions,
    &skillEffectFunctions, &skillGroundFunctions,  &skillConstants,
};

}  // namespace

constinit const ScriptModule skillQueryFunctions{"skill queries", kFunctions};
constinit const ScriptModule skillConstants{"skill constants", {}, kConstants};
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

std::shared_ptr<Player> livePlayer() {
  std::shared_ptr<MapMediator> hub = gameMain.getMapMediator();
  return hub ? hub->getPlayer() : nullptr;
}

bool held(const Chara& c, int key) { return key >= 0 && c.getKeyHeldFrames(key) != 0; }

bool keyPushed(const Skill& s, const Chara& c) {
  if (s.button == SKILL_ZX) return held(c, kZ) || held(c, kX);
  return held(c, skillButtonKeyCode(s.button));
}

bool cursorOfButtonPushed(const Skill& s, const Chara& c) {
  const bool up = held(c, kUp), down = held(c, kDown), side = held(c, kLeft) || held(c, kRight);
  switch (s.button) {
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
      return s.button >= SKILL_X && s.button <= SKILL_KEY9 && !up && !down && !side;
  }
}

int answerFlag(lua_State* L, bool v) { return answer(L, v ? 1 : 0); }

// The keys that need neither the skill nor its owner; -1 for other keys.
int answerWorldKey(lua_State* L, int key) {
  std::shared_ptr<Player> player = livePlayer();
  switch (key) {
    case P_POS:
      return player ? answerPoint(L, player->pos) : answerNothing(L);
    case P_VEL:
      return player ? answerPoint(L, player->vel) : answerNothing(L);
    case MAP_SIZE: {
      std::shared_ptr<MapMediator> hub = gameMain.getMapMediator();
      if (!hub) return answerNothing(L);
      const Point<int> size = hub->getMapSize();
      return answerPair(L, size.x, size.y);
    }
    case P_KEY_UP_FRAME:
      return answer(L, player ? player->getKeyHeldFrames(kUp) : 0);
    case P_KEY_DOWN_FRAME:
      return answer(L, player ? player->getKeyHeldFrames(kDown) : 0);
    case P_KEY_LEFT_FRAME:
      return answer(L, player ? player->getKeyHeldFrames(kLeft) : 0);
    case P_KEY_RIGHT_FRAME:
      return answer(L, player ? player->getKeyHeldFrames(kRight) : 0);
    default:
      return -1;
  }
}

// The ground keys without a line.
int answerNoLine(lua_State* L, int key) {
  if (key >= GND_BEGIN && key <= LAST_GND_LINE_END) return answerNullPos(L);
  if (key == GND_VEC) return answerPair(L, 0, 0);
  if (key >= GND_ANG && key <= GND_CANPASS) return answer(L, 0);
  return -1;
}

int answerSkillInfo(lua_State* L, int id, int key) {
  const int world = answerWorldKey(L, key);
  if (world >= 0) return world;
  std::shared_ptr<Skill> skill = Skill::find(id);
  std::shared_ptr<Chara> c = skill ? skill->getOwner() : nullptr;
  if (!c) {
    const int none = answerNoLine(L, key);
    return none >= 0 ? none : answerNothing(L);
  }
  std::shared_ptr<GroundLine> line = c->getGroundLine().lock();
  std::shared_ptr<GroundLine> last = c->getLastGroundLine().lock();
  if (!line) {
    const int none = key >= LAST_GND_BEGIN && key <= LAST_GND_LINE_END ? -1 : answerNoLine(L, key);
    if (none >= 0) return none;
  }
  switch (key) {
    case MY_NAME:
      return answer(L, c->getName());
    case MY_MASS:
      return answer(L, c->getMass());
    case MY_LAST_VEL:
      return answer(L, c->getTerminalVelocity());
    case MY_POS:
      return answerPoint(L, c->pos);
    case MY_VEL:
      return answerPoint(L, c->vel);
    case MY_JUMP_VEL:
      return answer(L, c->getJumpVelocity());
    case SKILL_LEVEL:
      return answer(L, skill->level);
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
      return answerFlag(L, !line);
    case MY_DEF:
      return answer(L, c->DEF);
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
    case IS_OWING_MOVER:
      return answerFlag(L, !c->getOwingMover().expired());
    case GND_VEC: {
      const double length = line->direction.length();
      if (length == 0.0) return answerPair(L, 0, 0);
      return answerPair(L, line->direction.x / length, line->direction.y / length);
    }
    case GND_ANG:
      return answer(L, line->direction.angle());
    case GND_SLIP:
      return answer(L, line->slip);
    case GND_FLOW:
      return answer(L, line->autoFlowSpeed);
    case GND_CANPASS:
      return answerFlag(L, line->canPass);
    case MY_ISLEFT:
      return answerFlag(L, c->facingLeft);
    case SKILL_CURSOR_PUSHED:
      return answerFlag(L, cursorOfButtonPushed(*skill, *c));
    case IS_SLIP_CASE:
      return answerFlag(L, c->isSlipCase());
    case MY_CLUSTER_INDEX: {
      auto* enemy = dynamic_cast<Enemy*>(c.get());
      return answer(L, enemy ? enemy->getClusterIndex() : -1);
    }
    case MY_CLUSTER_SIZE: {
      auto* enemy = dynamic_cast<Enemy*>(c.get());
      std::shared_ptr<MapMediator> hub = gameMain.getMapMediator();
      return answer(L, enemy && hub ? hub->getAliveEnemyCount(enemy->getClusterIndex()) : 0);
    }
    case IS_KB:
      return answerFlag(L, c->isKnockedBack());
    case IS_STUN:
      return answerFlag(L, c->isStunned());
    case IS_UKEMI:
      return answerFlag(L, c->invincibilityTimer > 0);
    case MY_HP:
      return answer(L, c->hp);
    case MY_MAXHP:
      return answer(L, c->getMaxHP());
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
  return answerOwnerPair(L, [](const Chara& c) { return c.pos; });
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
  return answer(L, skill ? skill->level : 0);
}
int isInAir(lua_State* L) {
  return answerOwner(L, 0, [](const Chara& c) { return c.getGroundLine().expired() ? 1 : 0; });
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
int getPlayerPos(lua_State* L) {
  std::shared_ptr<Player> player = livePlayer();
  return player ? answerPoint(L, player->pos) : answerNothing(L);
}
int getPlayerVel(lua_State* L) {
  std::shared_ptr<Player> player = livePlayer();
  return player ? answerPoint(L, player->vel) : answerNothing(L);
}
int getIntersection(lua_State* L) {
  std::shared_ptr<MapMediator> hub = gameMain.getMapMediator();
  if (!hub) return answerNullPos(L);
  const Coordinates p =
      hub->getIntersection(argNumber(L, 2), argNumber(L, 3), argNumber(L, 4), argNumber(L, 5));
  if (p.x < -10000 && p.y < -10000) return answerNullPos(L);
  return answerPoint(L, p);
}
int doNothing(lua_State* L) { return answerNothing(L); }

}  // namespace
