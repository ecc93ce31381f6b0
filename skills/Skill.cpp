#include "skills/Skill.h"

#include "actors/Chara.h"
#include "data/records/SkillRecords.h"
#include "game/GameMain.h"

namespace {
int nextSkillId = 1;
}

Skill::Skill(int button) : button(button), id(nextSkillId++) {}

Skill::Skill(const SkillData& r, int button, int level, const std::shared_ptr<Chara>& owner)
    : name(r.name),
      kind(r.kind()),
      button(button),
      level(level),
      startTension(r.startTension),
      maxUseCount(r.usageCountMax),
      canStartWhenKB(r.canStartWhenKB),
      canStartWhenStun(r.canStartWhenStun),
      id(nextSkillId++),
      owner(owner) {}

bool Skill::canStart() const {
  std::shared_ptr<Chara> o = owner.lock();
  if (!o || name == "null") return false;
  if (o->tension < startTension || comboUseCount >= maxUseCount) return false;
  return kind != EX || o->tension == o->getMaxTension();
}

bool Skill::update() {
  velocitySet.reset();
  velocityAdd.reset();
  if (onStep) onStep(*this, frameCounter);
  // A step may end the skill (its owner was knocked back): the attacks are
  // gone then.
  const std::vector<std::shared_ptr<Attack>> stepping = attacks;
  for (const auto& a : stepping) a->step();
  ++frameCounter;
  if (frameCounter < finishFrame) return false;
  // Finished: its strikes end with it, and a later start begins afresh
  // (a skill running on in the background is not ended by its owner).
  attacks.clear();
  frameCounter = 0;
  return true;
}

void Skill::finish() {
  frameCounter = 0;
  tensionGain = 0;
  resetOwnerParams();
}

void Skill::resetOwnerParams() {
  params = OwnerParams();
  attacks.clear();
  if (std::shared_ptr<Chara> o = owner.lock()) o->initParam();
}

std::shared_ptr<Attack> Skill::addAttack(const Attack::Params& p) {
  std::shared_ptr<Chara> o = owner.lock();
  if (!o) return nullptr;
  // The owner's side and critical chance, as every skill strike takes them.
  Attack::Params owned = p;
  owned.targetSide = o->getAttackSide();
  owned.criticalRate = o->getCriticalRate();
  auto a = std::make_shared<Attack>(o, o, owned);
  attacks.push_back(a);
  return a;
}

void Skill::setSlow(int divisor) {
  speedDivisor = divisor;
  gameMain.addSpeedChanger(weak_from_this());
}
