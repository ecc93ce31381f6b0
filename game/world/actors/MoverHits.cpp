#include "game/world/actors/MoverHits.h"

#include <utility>

#include "game/world/actors/Chara.h"

void MoverHits::addHittedAttack(const std::shared_ptr<Attack>& attack) {
  addHittedAttack(*attack, attack->strike());
}

void MoverHits::addHittedAttack(const Attack& attack, const Attack::Strike& strike) {
  const Attack::Params& p = attack.params();
  HitFigures f;
  f.power = p.power;
  f.damage = attack.computeDamage(strike.owner.get());
  f.effectAngle = p.effectAngle;
  f.facingLeft = strike.facingLeft;
  f.kbKind = p.kbKind;
  f.kbVector = p.kbVector;
  f.kbPower = p.kbPower;
  f.attackPos = strike.pos;
  f.attackVel = strike.vel;
  f.addVelocity = p.addVelocity;
  f.grab = p.grab;
  f.criticalRate = p.criticalRate;
  push(f, strike.owner, p.effectName, strike.owner ? strike.owner->getWeaponScripts() : WeaponScripts{});
}

void MoverHits::add(HittedAttackInfo hit) {
  push(hit, std::move(hit.owner), std::move(hit.effectName), std::move(hit.weaponScripts));
}

void MoverHits::push(const HitFigures& figures, std::weak_ptr<Chara> owner, std::string effectName,
                     WeaponScripts weapons) {
  Queued& q = queue_.emplace_back();
  q.figures = figures;
  q.owner = std::move(owner);
  if (!effectName.empty() || !weapons.empty()) {
    q.extra = static_cast<std::uint32_t>(extras_.size());
    extras_.push_back({std::move(effectName), std::move(weapons)});
  }
}

HittedAttackInfo MoverHits::recordAt(std::size_t k) const {
  const Queued& q = queue_[k];
  HittedAttackInfo hit;
  static_cast<HitFigures&>(hit) = q.figures;
  if (q.extra != kNoExtra) {
    hit.effectName = extras_[q.extra].effectName;
    hit.weaponScripts = extras_[q.extra].weaponScripts;
  }
  return hit;
}

std::vector<HittedAttackInfo> MoverHits::queued() const {
  std::vector<HittedAttackInfo> hits;
  for (std::size_t k = head_; k < queue_.size(); ++k) {
    hits.push_back(recordAt(k));
    hits.back().owner = queue_[k].owner;
  }
  return hits;
}

HittedAttackInfo MoverHits::take() {
  HittedAttackInfo hit = recordAt(head_);
  hit.owner = std::move(queue_[head_].owner);
  if (++head_ == queue_.size()) clear();
  return hit;
}
