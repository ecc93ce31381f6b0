#include "game/world/skills/Skill.h"

#include <algorithm>

#include "game/world/actors/Chara.h"
#include "core/Numbers.h"
#include "core/ScriptHost.h"
#include "data/Scrambler.h"
#include "data/records/SkillButton.h"
#include "data/records/SkillRecords.h"
#include "game/world/map/FieldGame.h"
#include "services/graphics/Camera.h"
#include "services/graphics/EffectImage.h"
#include "platform/Keys.h"
#include "game/world/skills/SkillScript.h"

namespace {

// Ids are never reused: the first skill gets 0.
int skillIdCounter = -1;

std::map<int, std::weak_ptr<Skill>>& skillRegistry() {
  static std::map<int, std::weak_ptr<Skill>> registry;
  return registry;
}

}  // namespace

Skill::Skill(int button) : button(button), coded(true), id(++skillIdCounter) {}

Skill::Skill(const SkillData& r, int button, int level, const std::shared_ptr<Chara>& owner)
    : name(r.name),
      explanation(r.text3),
      scriptDir(r.scriptDir),
      scriptName(r.scriptName),
      masterLevel(r.masterLevel),
      kind(r.kind()),
      button(button),
      level(level),
      startTension(r.startTension),
      maxUseCount(r.usageCountMax),
      canStartWhenKB(r.canStartWhenKB),
      canStartWhenStun(r.canStartWhenStun),
      id(++skillIdCounter),
      owner(owner) {
  if (scriptName == "null") return;
  lua = std::make_unique<LuaState>(scriptDir + scriptName + ".lua", ScriptHostKind::Skill);
  lua_State* L = lua->get();
  if (!L) return;
  // The script's top level runs before the host functions exist: it only
  // defines its functions and data. A failure leaves what did run.
  const std::string source = scriptDir + scriptName + ".lua";
  const std::string path = "GameData/" + scrambleResourceName(source);
  runScriptFile(L, path, source, {source + "が読み込めませんでした"});
  registerModules(L, skillScriptModules);
  enterSkillHost(L);
  setScriptMapSource(L, this);
}

std::shared_ptr<MapMediator> Skill::scriptHub() const {
  std::shared_ptr<Chara> o = owner.lock();
  return o ? o->getHub() : nullptr;
}

// Ids are not reused, so the entry under ours is ours; the interpreter
// closes with the skill.
Skill::~Skill() { skillRegistry().erase(id); }

void Skill::registerSkill(const std::shared_ptr<Skill>& skill) {
  if (skill) skillRegistry()[skill->id] = skill;
}

std::shared_ptr<Skill> Skill::find(int id) { return findLive(skillRegistry(), id); }

lua_State* Skill::getLuaState() const { return lua ? lua->get() : nullptr; }

bool Skill::canStart() const {
  std::shared_ptr<Chara> o = owner.lock();
  if (!o) return false;
  if (scriptName == "null" && !coded) return false;
  if (o->getTension() < startTension || comboUseCount >= maxUseCount) return false;
  return kind != EX || o->getTension() == o->getMaxTension();
}

void Skill::clearFrameState() {
  params = OwnerParams();
  velocitySet.reset();
  velocityAdd.reset();
  imageRequest.reset();
}

bool Skill::update() {
  // Held for the step: the script may end the owner's hold on the skill.
  std::shared_ptr<Skill> self = weak_from_this().lock();
  std::shared_ptr<Chara> o = owner.lock();
  if (!o) return false;
  clearFrameState();
  if (waitCounter < waitTarget) {
    ++waitCounter;
    return false;
  }
  ++frameCounter;
  waitTarget = 0;
  waitCounter = 0;
  const int result = callScript();
  // The script may add or remove attacks while they step (through hits):
  // step a snapshot.
  std::vector<std::shared_ptr<Attack>> stepping;
  stepping.reserve(attacks.size());
  for (const auto& [attackId, a] : attacks) stepping.push_back(a);
  for (const auto& a : stepping) a->step();
  if (result != 1) return false;
  frameCounter = 0;
  return true;
}

int Skill::callScript() {
  if (!lua) {
    if (!onStep) return 0;
    onStep(*this, frameCounter - 1);
    return frameCounter >= finishFrame ? 1 : 0;
  }
  lua_State* L = lua->get();
  if (!L || scriptSwitchedOff(L)) return 0;
  lua_settop(L, 0);
  lua_pushnumber(L, id);
  lua_pushnumber(L, frameCounter);
  if (callGlobal(L, scriptName.c_str(), 2, 1, {scriptDir + scriptName + ".luaの中身が不正です"}) !=
      ScriptCall::Returned)
    return 0;
  int result = 0;
  if (lua_isnumber(L, -1)) {
    result = resultInt(L, -1);
    lua_pop(L, 1);
  }
  return result;
}

void Skill::addTensionGain(int n) { tensionGain = addSaturated(tensionGain, n); }

void Skill::finish() {
  frameCounter = 0;
  tensionGain = 0;
  resetOwnerParams();
}

void Skill::resetOwnerParams() {
  attacks.clear();
  params.canJump = true;
  params.gravityDependence = 1.0;
  params.canRun = true;
  params.frictionEnabled = true;
  params.motionFixed = false;
  params.cancelAllowed = false;
  params.nextInputAllowed = false;
  params.invincible = false;
  params.frictionFactor = 1.0;
  scriptDrawOn = false;
  Camera::getInstance()->enableFollow();
  effects.clear();
  speedDivisor = 1;
  FieldGame::current().clearSpeedChangers();
  if (std::shared_ptr<Chara> o = owner.lock()) o->initParam();
}

std::shared_ptr<Attack> Skill::addAttack(int attackId, const Attack::Params& p, bool bothSides) {
  std::shared_ptr<Chara> o = owner.lock();
  if (!o) return nullptr;
  Attack::Params owned = p;
  owned.targetSide = bothSides ? Attack::BOTH : o->getAttackSide();
  owned.criticalRate = o->getCriticalRate();
  auto a = std::make_shared<Attack>(o, o, owned);
  attacks[attackId] = a;
  return a;
}

void Skill::setSlow(int divisor) {
  // 0 would divide by zero in the main loop and a negative divisor stop it.
  speedDivisor = std::max(divisor, 1);
  FieldGame::current().addSpeedChanger(weak_from_this());
}

int Skill::waitSteps(WaitKind kind, int weaponSpeed) {
  static constexpr int kLong[10] = {-1, 8, 7, 6, 5, 4, 3, 2, 1, 0};
  static constexpr int kNormal[10] = {-1, 5, 4, 4, 3, 3, 2, 2, 1, 1};
  static constexpr int kShort[10] = {-1, 2, 2, 2, 1, 1, 1, 0, 0, 0};
  const int i = std::clamp(weaponSpeed, 0, 9);
  switch (kind) {
    case WaitKind::LONG:
      return kLong[i];
    case WaitKind::NORMAL:
      return kNormal[i];
    case WaitKind::SHORT:
      return kShort[i];
  }
  return 0;
}

void Skill::setVelocity(double x, double y) {
  const float fx = static_cast<float>(x);
  const float fy = static_cast<float>(y);
  // _NOCHANGE_ (2147483647) is 2147483648 in single precision.
  constexpr float kNoChange = static_cast<float>(2147483647.0);
  if (fx != kNoChange) storedVelocity.x = fx;
  if (fy != kNoChange) storedVelocity.y = fy;
  velocitySet = storedVelocity;
}

int skillButtonKeyCode(int button) {
  using namespace platform::keys;
  if (button >= SKILL_X && button <= SKILL_XS) return kX;
  if (button >= SKILL_D && button <= SKILL_DS) return kD;
  if (button >= SKILL_Z && button <= SKILL_ZX) return kZ;
  if (button == SKILL_FLIGHT || button == SKILL_PIGGYBACK) return kLeftShift;
  if (button >= SKILL_KEY0 && button <= SKILL_KEY9) return digit(button - SKILL_KEY0);
  return -1;
}
