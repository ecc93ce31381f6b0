// The skill host's attacks: boxes the skill owns under ids its script
// chooses, sized by the owner's sword, stepped with the skill.
#include <cmath>

#include "game/world/actors/Attack.h"
#include "game/world/actors/Chara.h"
#include "core/Bound.h"
#include "core/Numbers.h"
#include "core/ScriptArguments.h"
#include "platform/Log.h"
#include "game/world/skills/Skill.h"
#include "game/world/skills/SkillHostAccess.h"
#include "game/world/skills/SkillScript.h"

namespace {

int addAttack(lua_State* L);
int addBskAttack(lua_State* L);
int deleteAttack(lua_State* L);
int deleteAllAttack(lua_State* L);
int setPosOfAttack(lua_State* L);
int addPosOfAttack(lua_State* L);
int setVelOfAttack(lua_State* L);
int addVelOfAttack(lua_State* L);
int getIsAttackHit(lua_State* L);
int leaveAttack(lua_State* L);
int attackToOwingMover(lua_State* L);
int throwStar(lua_State* L);

constexpr LuaFunction kSkillAttacksFunctions[] = {
    {"addAttack", addAttack},
    {"addBskAttack", addBskAttack},
    {"deleteAttack", deleteAttack},
    {"deleteAllAttack", deleteAllAttack},
    {"setPosOfAttack", setPosOfAttack},
    {"addPosOfAttack", addPosOfAttack},
    {"setVelOfAttack", setVelOfAttack},
    {"addVelOfAttack", addVelOfAttack},
    {"getIsAttackHit", getIsAttackHit},
    {"leaveAttack", leaveAttack},
    {"attackToOwingMover", attackToOwingMover},
    {"throwStar", throwStar},
};

}  // namespace

constinit const ScriptModule skillAttackFunctions{"skill attacks", kSkillAttacksFunctions};

namespace {

// A half extent grows with the sword (length / 3) unless the sides text
// names that side.
int scaledHalf(int half, double swordRate, const std::string& sides, char side) {
  if (sides.find(side) != std::string::npos) return half;
  return truncToInt(half * swordRate);
}

// Attacks one run of a skill holds at once (each meets every enemy near it
// every step): past it a new id makes no attack (one console line).
constexpr std::size_t kMostSkillAttacks = 256;

bool roomForAttack(Skill& skill, int attackId) {
  static Bound bound{kMostSkillAttacks, "skill attacks: a skill holds " + std::to_string(kMostSkillAttacks) +
                                            " attacks; new ones are not made"};
  const auto& attacks = SkillHostAccess::attacks(skill);
  return attacks.count(attackId) != 0 || bound.admits(attacks.size());
}

int makeAttack(lua_State* L, bool bothSides) {
  const int attackId = argInt(L, 2);
  Attack::Params p;
  p.baseOffset = Coordinates(argInt(L, 3), argInt(L, 4));
  const std::string sides = argName(L, 5);
  p.power = argInt(L, 6);
  const int width = argInt(L, 7);
  const int height = argInt(L, 8);
  p.activeFrames = argInt(L, 9);
  p.interval = argInt(L, 10);
  p.kbPower = argInt(L, 11);
  p.kbKind = argInt(L, 12);
  p.kbVector = Coordinates(argNumber(L, 13), argNumber(L, 14));
  p.effectName = argName(L, 15);
  p.effectAngle = argNumber(L, 16);
  const int given = argCount(L);
  p.addVelocity = given >= 17 && argNumber(L, 17) != 0.0;
  p.grab = given >= 18 && argNumber(L, 18) != 0.0;
  if (p.kbKind < 0 || p.kbKind > 3) {
    // No knock-back is defined for other kinds: the attack is not made.
    logLine("movKindの値が不正です。0,1,2,3のどれかを入力して下さい");
    logLine("skill.lua");
    return answerNothing(L);
  }
  SkillCall call = lockSkillCall(L);
  if (!call || !roomForAttack(*call.skill, attackId)) return answerNothing(L);
  const double rate = call.owner->getSwordLength() / 3.0;
  p.rear = scaledHalf(width / 2, rate, sides, 'L');
  p.front = scaledHalf(width / 2, rate, sides, 'R');
  p.upper = scaledHalf(height / 2, rate, sides, 'U');
  p.lower = scaledHalf(height / 2, rate, sides, 'D');
  call.skill->addAttack(attackId, p, bothSides);
  return answerNothing(L);
}

int addAttack(lua_State* L) { return makeAttack(L, false); }
int addBskAttack(lua_State* L) { return makeAttack(L, true); }

// The skill's attack of the second argument; needs the skill only.
template <class Act>
int onAttack(lua_State* L, Act&& act) {
  std::shared_ptr<Skill> skill = Skill::find(argInt(L, 1));
  if (!skill) return answerNothing(L);
  const auto& attacks = SkillHostAccess::attacks(*skill);
  auto it = attacks.find(argInt(L, 2));
  if (it != attacks.end() && it->second) act(*it->second);
  return answerNothing(L);
}

int deleteAttack(lua_State* L) {
  if (std::shared_ptr<Skill> skill = Skill::find(argInt(L, 1)))
    SkillHostAccess::attacks(*skill).erase(argInt(L, 2));
  return answerNothing(L);
}
int deleteAllAttack(lua_State* L) {
  if (std::shared_ptr<Skill> skill = Skill::find(argInt(L, 1))) SkillHostAccess::attacks(*skill).clear();
  return answerNothing(L);
}
int setPosOfAttack(lua_State* L) {
  const double x = argNumber(L, 3), y = argNumber(L, 4);
  return onAttack(L, [&](Attack& a) { a.setPos(x, y); });
}
int addPosOfAttack(lua_State* L) {
  const double x = argNumber(L, 3), y = argNumber(L, 4);
  return onAttack(L, [&](Attack& a) { a.addPos(x, y); });
}
int setVelOfAttack(lua_State* L) {
  const double x = argNumber(L, 3), y = argNumber(L, 4);
  return onAttack(L, [&](Attack& a) { a.setVel(x, y); });
}
int addVelOfAttack(lua_State* L) {
  const double x = argNumber(L, 3), y = argNumber(L, 4);
  return onAttack(L, [&](Attack& a) { a.addVel(x, y); });
}
int getIsAttackHit(lua_State* L) {
  std::shared_ptr<Skill> skill = Skill::find(argInt(L, 1));
  if (!skill) return answer(L, 0);
  const auto& attacks = SkillHostAccess::attacks(*skill);
  auto it = attacks.find(argInt(L, 2));
  return answer(L, it != attacks.end() && it->second && it->second->hasHitSomething() ? 1 : 0);
}
int leaveAttack(lua_State* L) {
  return onAttack(L, [](Attack& a) { a.leave(); });
}

// One hit from the owner, taken by the mover it carries at its next update.
int attackToOwingMover(lua_State* L) {
  const int power = argInt(L, 2);
  SkillCall call = lockSkillCall(L);
  if (!call) return answerNothing(L);
  std::shared_ptr<Mover> carried = call.owner->getOwingMover().lock();
  if (!carried) return answerNothing(L);
  Attack::Params p;
  p.power = power;
  p.activeFrames = 0;
  p.targetSide = call.owner->getAttackSide();
  p.effectName = "null";
  auto blow = std::make_shared<Attack>(call.owner, call.owner, p);
  carried->hits().addHittedAttack(blow);
  return answerNothing(L);
}

int throwStar(lua_State* L) { return answerNothing(L); }

}  // namespace
