// The skill host's effects, script drawing of the owner, and sounds.
#include "game/world/actors/Chara.h"
#include "services/audio/SoundControler.h"
#include "core/Bound.h"
#include "core/FrameClock.h"
#include "core/ScriptArguments.h"
#include "data/SolidDataFacade.h"
#include "services/graphics/EffectImage.h"
#include "game/world/skills/Skill.h"
#include "game/world/skills/SkillHostAccess.h"
#include "game/world/skills/SkillScript.h"

namespace {

int startEffect(lua_State* L);
int stepEffect(lua_State* L);
int deleteEffect(lua_State* L);
int deleteAllEffect(lua_State* L);
int setEffectPos(lua_State* L);
int addEffectPos(lua_State* L);
int setEffectVel(lua_State* L);
int setEffectRot(lua_State* L);
int addEffectRot(lua_State* L);
int setEffectRotVel(lua_State* L);
int addEffectRotVel(lua_State* L);
int setEffectScale(lua_State* L);
int setEffectScaleVel(lua_State* L);
int addEffectScaleVel(lua_State* L);
int setEffectOpacity(lua_State* L);
int setEffectOpacityVel(lua_State* L);
int addEffectOpacityVel(lua_State* L);
int enableScriptDrawMode(lua_State* L);
int disableScriptDrawMode(lua_State* L);
int drawImage(lua_State* L);
int drawImage2(lua_State* L);
int playSound(lua_State* L);
int playSound2(lua_State* L);
int changeSoundVolume(lua_State* L);
int stopSound(lua_State* L);
int stopAllSounds(lua_State* L);

constexpr LuaFunction kSkillEffectsFunctions[] = {
    {"startEffect", startEffect, {.call = kHostUnitsPerEffect}},
    {"stepEffect", stepEffect},
    {"deleteEffect", deleteEffect},
    {"deleteAllEffect", deleteAllEffect},
    {"setEffectPos", setEffectPos},
    {"addEffectPos", addEffectPos},
    // Scripts call it to push an effect along: it moves the position.
    {"addEffectVel", addEffectPos},
    {"setEffectVel", setEffectVel},
    {"setEffectRot", setEffectRot},
    {"addEffectRot", addEffectRot},
    {"setEffectRotVel", setEffectRotVel},
    {"addEffectRotVel", addEffectRotVel},
    {"setEffectScale", setEffectScale},
    {"setEffectScaleVel", setEffectScaleVel},
    {"addEffectScaleVel", addEffectScaleVel},
    {"setEffectOpacity", setEffectOpacity},
    {"setEffectOpacityVel", setEffectOpacityVel},
    {"addEffectOpacityVel", addEffectOpacityVel},
    {"enableScriptDrawMode", enableScriptDrawMode},
    {"disableScriptDrawMode", disableScriptDrawMode},
    {"drawImage", drawImage},
    {"drawImage2", drawImage2},
    {"playSound", playSound},
    {"playSound2", playSound2},
    {"changeSoundVolume", changeSoundVolume},
    {"stopSound", stopSound},
    {"stopAllSounds", stopAllSounds},
};

}  // namespace

constinit const ScriptModule skillEffectFunctions{"skill effects", kSkillEffectsFunctions};

namespace {

// Effects one run of a skill files at once: a skill steers a few; a finished
// one (it shows nothing and moves no more) makes room. Past it a new effect
// is not started (one console line).
constexpr std::size_t kMostSkillEffects = 256;

bool roomForEffect(Skill& skill) {
  static Bound bound{kMostSkillEffects, "skill effects: a skill files " + std::to_string(kMostSkillEffects) +
                                            " effects; new ones are not started"};
  // Effects finish as they are stepped, between script calls: one look for
  // the finished a step is enough.
  static const Skill* sweptSkill = nullptr;
  static std::int64_t sweptStep = -1;
  auto& effects = SkillHostAccess::effects(skill);
  if (effects.size() >= kMostSkillEffects && (sweptSkill != &skill || sweptStep != updateStepCount)) {
    sweptSkill = &skill;
    sweptStep = updateStepCount;
    std::erase_if(effects, [](const auto& entry) { return !entry.second || entry.second->finished; });
  }
  return bound.admits(effects.size());
}

int startEffect(lua_State* L) {
  const std::string name = argName(L, 2);
  const int effectId = argInt(L, 3);
  const int lifetime = argInt(L, 4);
  const bool timed = argFlag(L, 5);
  const bool loop = argFlag(L, 6);
  const bool followOwner = argFlag(L, 7);
  const int layer = argInt(L, 8);
  const double scaleX = argNumber(L, 9), scaleY = argNumber(L, 10);
  const int offsetX = argInt(L, 11), offsetY = argInt(L, 12);
  const double rotation = argNumber(L, 13);
  const bool reverseMirror = argFlag(L, 14);
  const int blend = argInt(L, 15);
  const std::string directory = argCount(L) == 16 ? argName(L, 16) : "image/Ef/";
  SkillCall call = lockSkillCall(L);
  if (!call) return answerNothing(L);
  SkillHostAccess::effects(*call.skill).erase(effectId);
  if (!roomForEffect(*call.skill)) return answerNothing(L);
  ImageData* record = SolidDataFacade::getInstance()->getImageData(false, directory, name);
  auto effect = std::make_shared<EffectImage>(record, name, lifetime, true, loop, followOwner, true, layer,
                                              offsetX, offsetY, reverseMirror, blend, false, false, true,
                                              scaleX, scaleY, rotation, call.owner, 1.0);
  effect->setTimedFrames(timed);
  effect->show();
  SkillHostAccess::effects(*call.skill)[effectId] = effect;
  return answerNothing(L);
}

// The skill's effect of the second argument; needs the skill only.
template <class Act>
int onEffect(lua_State* L, Act&& act) {
  std::shared_ptr<Skill> skill = Skill::find(argInt(L, 1));
  if (!skill) return answerNothing(L);
  const auto& effects = SkillHostAccess::effects(*skill);
  auto it = effects.find(argInt(L, 2));
  if (it != effects.end() && it->second) act(*it->second);
  return answerNothing(L);
}

int stepEffect(lua_State* L) {
  return onEffect(L, [](EffectImage& e) { e.stepAnimation(); });
}
int deleteEffect(lua_State* L) {
  if (std::shared_ptr<Skill> skill = Skill::find(argInt(L, 1)))
    SkillHostAccess::effects(*skill).erase(argInt(L, 2));
  return answerNothing(L);
}
int deleteAllEffect(lua_State* L) {
  if (std::shared_ptr<Skill> skill = Skill::find(argInt(L, 1))) SkillHostAccess::effects(*skill).clear();
  return answerNothing(L);
}
int setEffectPos(lua_State* L) {
  const int x = argInt(L, 3), y = argInt(L, 4);
  return onEffect(L, [&](EffectImage& e) { e.setPos(x, y); });
}
int addEffectPos(lua_State* L) {
  const int x = argInt(L, 3), y = argInt(L, 4);
  return onEffect(L, [&](EffectImage& e) { e.addPos(x, y); });
}
int setEffectVel(lua_State* L) {
  const int x = argInt(L, 3), y = argInt(L, 4);
  return onEffect(L, [&](EffectImage& e) { e.setVel(x, y); });
}
int setEffectRot(lua_State* L) {
  const double a = argNumber(L, 3);
  return onEffect(L, [&](EffectImage& e) { e.setRot(a); });
}
int addEffectRot(lua_State* L) {
  const double a = argNumber(L, 3);
  return onEffect(L, [&](EffectImage& e) { e.addRot(a); });
}
int setEffectRotVel(lua_State* L) {
  const double a = argNumber(L, 3);
  return onEffect(L, [&](EffectImage& e) { e.setRotSpeed(a); });
}
int addEffectRotVel(lua_State* L) {
  const double a = argNumber(L, 3);
  return onEffect(L, [&](EffectImage& e) { e.addRotSpeed(a); });
}
int setEffectScale(lua_State* L) {
  const double x = argNumber(L, 3), y = argNumber(L, 4);
  return onEffect(L, [&](EffectImage& e) {
    e.setScaleX(x);
    e.setScaleY(y);
  });
}
int setEffectScaleVel(lua_State* L) {
  const double x = argNumber(L, 3), y = argNumber(L, 4);
  return onEffect(L, [&](EffectImage& e) {
    e.setScaleSpeedX(x);
    e.setScaleSpeedY(y);
  });
}
int addEffectScaleVel(lua_State* L) {
  const double x = argNumber(L, 3), y = argNumber(L, 4);
  return onEffect(L, [&](EffectImage& e) {
    e.addScaleSpeedX(x);
    e.addScaleSpeedY(y);
  });
}
int setEffectOpacity(lua_State* L) {
  const double a = argNumber(L, 3);
  return onEffect(L, [&](EffectImage& e) { e.setAlpha(a); });
}
int setEffectOpacityVel(lua_State* L) {
  const double a = argNumber(L, 3);
  return onEffect(L, [&](EffectImage& e) { e.setAlphaSpeed(a); });
}
int addEffectOpacityVel(lua_State* L) {
  const double a = argNumber(L, 3);
  return onEffect(L, [&](EffectImage& e) { e.addAlphaSpeed(a); });
}

int setScriptDraw(lua_State* L, bool on) {
  if (std::shared_ptr<Skill> skill = Skill::find(argInt(L, 1))) {
    SkillHostAccess::setScriptDraw(*skill, on);
    SkillHostAccess::params(*skill).motionFixed = on;
  }
  return answerNothing(L);
}
int enableScriptDrawMode(lua_State* L) { return setScriptDraw(L, true); }
int disableScriptDrawMode(lua_State* L) { return setScriptDraw(L, false); }

// Only while the run's script drawing is on.
int requestDraw(lua_State* L, const ImageChangeInfo& info) {
  std::shared_ptr<Skill> skill = Skill::find(argInt(L, 1));
  if (skill && skill->drawsByScript()) SkillHostAccess::params(*skill).imageChange = info;
  return answerNothing(L);
}
int drawImage(lua_State* L) {
  ImageChangeInfo info;
  info.name = argName(L, 2);
  info.frame = argInt(L, 3);
  info.offsetX = argInt(L, 4);
  info.offsetY = argInt(L, 5);
  info.angle = argInt(L, 6);
  info.reverse = argFlag(L, 7);
  return requestDraw(L, info);
}
int drawImage2(lua_State* L) {
  ImageChangeInfo info;
  info.name = argName(L, 2);
  info.frame = argInt(L, 3);
  info.fallbackName = argName(L, 4);
  info.fallbackFrame = argInt(L, 5);
  info.offsetX = argInt(L, 6);
  info.offsetY = argInt(L, 7);
  info.angle = argInt(L, 8);
  info.reverse = argFlag(L, 9);
  return requestDraw(L, info);
}

// Tied to the owner unless the third argument is 0.
int playSound(lua_State* L) {
  const std::string name = argName(L, 2);
  const bool positional = argCount(L) < 3 || argNumber(L, 3) != 0.0;
  SkillCall call = lockSkillCall(L);
  if (!call) return answerNothing(L);
  SoundControler::getInstance()->playSE(name, false, false, positional ? call.owner : nullptr);
  return answerNothing(L);
}
int playSound2(lua_State* L) {
  const int soundId = argInt(L, 2);
  const std::string name = argName(L, 3);
  if (SkillCall call = lockSkillCall(L)) call.owner->sounds().playOwnedSound(soundId, name);
  return answerNothing(L);
}
int changeSoundVolume(lua_State* L) {
  const int soundId = argInt(L, 2);
  const double volume = argNumber(L, 3);
  if (SkillCall call = lockSkillCall(L))
    SoundControler::getInstance()->setOwnedSEVolume(*call.owner, soundId, volume);
  return answerNothing(L);
}
int stopSound(lua_State* L) {
  const int soundId = argInt(L, 2);
  if (SkillCall call = lockSkillCall(L)) call.owner->sounds().stopOwnedSound(soundId);
  return answerNothing(L);
}
int stopAllSounds(lua_State* L) {
  if (SkillCall call = lockSkillCall(L)) SoundControler::getInstance()->stopAllSEOf(*call.owner);
  return answerNothing(L);
}

}  // namespace
