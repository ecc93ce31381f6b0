#include "game/world/actors/MoverHits.h"

#include "game/world/actors/Chara.h"

void MoverHits::addHittedAttack(const std::shared_ptr<Attack>& attack) {
  addHittedAttack(*attack, attack->strike());
}

void MoverHits::addHittedAttack(const Attack& attack, const Attack::Strike& strike) {
  HittedAttackInfo& info = queue_.emplace_back();
  info.power = attack.params().power;
  info.damage = attack.computeDamage(strike.owner.get());
  info.effectName = attack.params().effectName;
  info.effectAngle = attack.params().effectAngle;
  info.facingLeft = strike.facingLeft;
  info.kbKind = attack.params().kbKind;
  info.kbVector = attack.params().kbVector;
  info.kbPower = attack.params().kbPower;
  info.attackPos = strike.pos;
  info.attackVel = strike.vel;
  if (strike.owner) info.weaponScripts = strike.owner->getWeaponScripts();
  info.addVelocity = attack.params().addVelocity;
  info.grab = attack.params().grab;
  info.criticalRate = attack.params().criticalRate;
  info.owner = strike.owner;
}

HittedAttackInfo MoverHits::take() {
  HittedAttackInfo hit = std::move(queue_[head_]);
  if (++head_ == queue_.size()) clear();
  return hit;
}
