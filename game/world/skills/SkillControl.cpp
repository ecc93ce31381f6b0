// The skill host's owner control: the owner modifiers, direct changes of the
// owner, and the run's own controls (waits, slow motion, background).
#include "game/world/actors/Attack.h"
#include "game/world/actors/Chara.h"
#include "core/Numbers.h"
#include "core/ScriptArguments.h"
#include "services/graphics/Camera.h"
#include "game/world/skills/Skill.h"
#include "game/world/skills/SkillHostAccess.h"
#include "game/world/skills/SkillScript.h"

namespace {

int changeImage(lua_State* L);
int setVelocity(lua_State* L);
int addVelocity(lua_State* L);
int changeGravityDepend(lua_State* L);
int enableRun(lua_State* L);
int disableRun(lua_State* L);
int enableFriction(lua_State* L);
int disableFriction(lua_State* L);
int enableJump(lua_State* L);
int disableJump(lua_State* L);
int enableCancel(lua_State* L);
int disableCancel(lua_State* L);
int enableNextInput(lua_State* L);
int disableNextInput(lua_State* L);
int enableMuteki(lua_State* L);
int disableMuteki(lua_State* L);
int enableBody(lua_State* L);
int disableBody(lua_State* L);
int enableKB(lua_State* L);
int disableKB(lua_State* L);
int setPos(lua_State* L);
int setRunSpeed(lua_State* L);
int setDEF(lua_State* L);
int setMass(lua_State* L);
int setOpacity(lua_State* L);
int enableDashUp(lua_State* L);
int addHP(lua_State* L);
int addTension(lua_State* L);
int clearNextInput(lua_State* L);
int forceCancel(lua_State* L);
int selfCrash(lua_State* L);
int selfCrash2(lua_State* L);
int ownFriend(lua_State* L);
int releaseMover(lua_State* L);
int changeImageOfOwingMover(lua_State* L);
int wait(lua_State* L);
int shortWait(lua_State* L);
int longWait(lua_State* L);
int setSlow(lua_State* L);
int buffer(lua_State* L);
int initParam(lua_State* L);
int enableCameraMove(lua_State* L);
int disableCameraMove(lua_State* L);

constexpr LuaFunction kSkillControlFunctions[] = {
    {"changeImage", changeImage},
    {"setVelocity", setVelocity},
    {"addVelocity", addVelocity},
    {"changeGravityDepend", changeGravityDepend},
    {"enableRun", enableRun},
    {"disableRun", disableRun},
    {"enableFriction", enableFriction},
    {"disableFriction", disableFriction},
    {"enableJump", enableJump},
    {"disableJump", disableJump},
    {"enableCancel", enableCancel},
    {"disableCancel", disableCancel},
    {"enableNextInput", enableNextInput},
    {"disableNextInput", disableNextInput},
    {"enableMuteki", enableMuteki},
    {"disableMuteki", disableMuteki},
    {"enableBody", enableBody},
    {"disableBody", disableBody},
    {"enableKB", enableKB},
    {"disableKB", disableKB},
    {"setPos", setPos},
    {"setRunSpeed", setRunSpeed},
    {"setDEF", setDEF},
    {"setMass", setMass},
    {"setOpacity", setOpacity},
    {"enableDashUp", enableDashUp},
    {"addHP", addHP},
    {"addTension", addTension},
    {"clearNextInput", clearNextInput},
    {"forceCancel", forceCancel},
    {"selfCrash", selfCrash},
    {"selfCrash2", selfCrash2},
    {"ownFriend", ownFriend},
    {"releaseMover", releaseMover},
    {"changeImageOfOwingMover", changeImageOfOwingMover},
    {"wait", wait},
    {"shortWait", shortWait},
    {"longWait", longWait},
    {"setSlow", setSlow},
    {"buffer", buffer},
    {"initParam", initParam},
    {"enableCameraMove", enableCameraMove},
    {"disableCameraMove", disableCameraMove},
};

}  // namespace

constinit const ScriptModule skillControlFunctions{"skill control", kSkillControlFunctions};

namespace {

// A modifier setter: needs the skill only.
template <class Set>
int onSkill(lua_State* L, Set&& set) {
  if (std::shared_ptr<Skill> skill = Skill::find(argInt(L, 1))) set(*skill);
  return answerNothing(L);
}

// A direct change: needs the skill and its owner.
template <class Change>
int onOwner(lua_State* L, Change&& change) {
  if (SkillCall call = lockSkillCall(L)) change(*call.skill, call.owner);
  return answerNothing(L);
}

// A boolean modifier set on or off.
template <std::optional<bool> Skill::OwnerParams::*field, bool value>
int setModifier(lua_State* L) {
  return onSkill(L, [](Skill& s) { SkillHostAccess::params(s).*field = value; });
}

using P = Skill::OwnerParams;

int changeImage(lua_State* L) {
  const std::string name = argName(L, 2);
  return onSkill(L, [&](Skill& s) { s.requestImage(name); });
}
int setVelocity(lua_State* L) {
  const double x = argNumber(L, 2), y = argNumber(L, 3);
  return onSkill(L, [&](Skill& s) { s.setVelocity(x, y); });
}
int addVelocity(lua_State* L) {
  const double x = argNumber(L, 2), y = argNumber(L, 3);
  return onSkill(L, [&](Skill& s) { s.addVelocity(x, y); });
}
int changeGravityDepend(lua_State* L) {
  const double factor = static_cast<float>(argNumber(L, 2));
  return onSkill(L, [&](Skill& s) { SkillHostAccess::params(s).gravityDependence = factor; });
}
int enableRun(lua_State* L) { return setModifier<&P::canRun, true>(L); }
int disableRun(lua_State* L) { return setModifier<&P::canRun, false>(L); }
int enableFriction(lua_State* L) { return setModifier<&P::frictionEnabled, true>(L); }
int disableFriction(lua_State* L) { return setModifier<&P::frictionEnabled, false>(L); }
int enableJump(lua_State* L) { return setModifier<&P::canJump, true>(L); }
int disableJump(lua_State* L) { return setModifier<&P::canJump, false>(L); }
int enableCancel(lua_State* L) { return setModifier<&P::cancelAllowed, true>(L); }
int disableCancel(lua_State* L) { return setModifier<&P::cancelAllowed, false>(L); }
int enableNextInput(lua_State* L) { return setModifier<&P::nextInputAllowed, true>(L); }
int disableNextInput(lua_State* L) { return setModifier<&P::nextInputAllowed, false>(L); }
int enableMuteki(lua_State* L) { return setModifier<&P::invincible, true>(L); }
int disableMuteki(lua_State* L) { return setModifier<&P::invincible, false>(L); }
int enableBody(lua_State* L) { return setModifier<&P::bodyEnabled, true>(L); }
int disableBody(lua_State* L) { return setModifier<&P::bodyEnabled, false>(L); }
int enableKB(lua_State* L) { return setModifier<&P::knockbackEnabled, true>(L); }
int disableKB(lua_State* L) { return setModifier<&P::knockbackEnabled, false>(L); }

int setPos(lua_State* L) {
  const double x = argNumber(L, 2), y = argNumber(L, 3);
  return onOwner(L, [&](Skill&, const std::shared_ptr<Chara>& c) { c->motion().placeAt(Coordinates(x, y)); });
}
// Overrides of 0 or less mean none.
int setRunSpeed(lua_State* L) {
  const int n = argInt(L, 2);
  return onOwner(L, [&](Skill&, const std::shared_ptr<Chara>& c) { c->overrideRunSpeed(n); });
}
int setDEF(lua_State* L) {
  const int n = argInt(L, 2);
  return onOwner(L, [&](Skill&, const std::shared_ptr<Chara>& c) { c->overrideDEF(n); });
}
int setMass(lua_State* L) {
  const int n = argInt(L, 2);
  return onOwner(L, [&](Skill&, const std::shared_ptr<Chara>& c) {
    c->overrideMass(n);
    c->resetBodyAttacks(c);
  });
}
int setOpacity(lua_State* L) {
  const int n = argInt(L, 2);
  return onOwner(L, [&](Skill&, const std::shared_ptr<Chara>& c) { c->setOpacity(n); });
}
int enableDashUp(lua_State* L) {
  return onOwner(L, [](Skill&, const std::shared_ptr<Chara>& c) { c->motion().enableDashUp(true); });
}
int addHP(lua_State* L) {
  const int n = argInt(L, 2);
  return onOwner(L, [&](Skill&, const std::shared_ptr<Chara>& c) { c->addHP(n); });
}
// Paid to the owner when one of its attacks next hits.
int addTension(lua_State* L) {
  const int n = argInt(L, 2);
  return onOwner(L, [&](Skill& s, const std::shared_ptr<Chara>& c) {
    s.addTensionGain(n);
    c->addTensionOnHit(n);
  });
}
int clearNextInput(lua_State* L) {
  return onOwner(L, [](Skill&, const std::shared_ptr<Chara>& c) { c->bufferButton(0); });
}
int forceCancel(lua_State* L) {
  return onOwner(L, [](Skill&, const std::shared_ptr<Chara>& c) { c->countSkillAsHit(); });
}
int selfCrash(lua_State* L) {
  return onOwner(L, [](Skill&, const std::shared_ptr<Chara>& c) { c->selfCrash(); });
}
// The hub takes a marked enemy off the map at its next enemy update.
int selfCrash2(lua_State* L) {
  return onOwner(L, [](Skill&, const std::shared_ptr<Chara>& c) { c->markDown(); });
}
int ownFriend(lua_State* L) {
  const std::string name = argName(L, 2);
  SkillCall call = lockSkillCall(L);
  return answer(L, call ? call.owner->ownFriend(name) : 0);
}
int releaseMover(lua_State* L) {
  return onOwner(L, [](Skill&, const std::shared_ptr<Chara>& c) { c->releaseOwnedMover(); });
}
int changeImageOfOwingMover(lua_State* L) {
  ImageChangeInfo info;
  info.name = argName(L, 2);
  info.frame = argInt(L, 3);
  info.offsetX = argInt(L, 4);
  info.offsetY = argInt(L, 5);
  info.angle = argInt(L, 6);
  info.reverse = argFlag(L, 7);
  return onOwner(L, [&](Skill&, const std::shared_ptr<Chara>& c) {
    std::shared_ptr<Mover> carried = c->getOwingMover().lock();
    if (!carried) return;
    carried->images().fixMotion(true);
    carried->images().changeImage(info);
  });
}

// The owner's sword speed, or its throwing-star speed when useStar is any
// number but 0 (0.5 selects the star).
int waitBy(lua_State* L, Skill::WaitKind kind) {
  const bool byStar = argNumber(L, 2) != 0.0;
  return onOwner(L, [&](Skill& s, const std::shared_ptr<Chara>& c) {
    s.setWait(Skill::waitSteps(kind, byStar ? c->getStarSpeed() : c->getSwordSpeed()));
  });
}
int wait(lua_State* L) { return waitBy(L, Skill::WaitKind::NORMAL); }
int shortWait(lua_State* L) { return waitBy(L, Skill::WaitKind::SHORT); }
int longWait(lua_State* L) { return waitBy(L, Skill::WaitKind::LONG); }

int setSlow(lua_State* L) {
  const int divisor = argInt(L, 2);
  return onSkill(L, [&](Skill& s) { s.setSlow(divisor); });
}
int buffer(lua_State* L) {
  return onOwner(L, [](Skill& s, const std::shared_ptr<Chara>& c) { c->bufferSkill(s.shared_from_this()); });
}
int initParam(lua_State* L) {
  return onSkill(L, [](Skill& s) { s.resetOwnerParams(); });
}
int enableCameraMove(lua_State* L) {
  return onSkill(L, [](Skill&) { Camera::getInstance()->enableFollow(); });
}
int disableCameraMove(lua_State* L) {
  return onSkill(L, [](Skill&) { Camera::getInstance()->disableFollow(); });
}

}  // namespace
