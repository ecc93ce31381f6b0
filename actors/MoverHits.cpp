#include "actors/MoverHits.h"

#include "actors/Chara.h"

void MoverHits::addHittedAttack(const std::shared_ptr<Attack>& attack) {
  addHittedAttack(*attack, attack->strike());
}

void MoverHits::addHittedAttack(const Attack& attack, const Attack::Strike& strike) {
  HittedAttackInfo& info = queue_.emplace_back();
  info.power = attack.power;
  info.damage = attack.computeDamage(strike.owner.get());
  info.effectName = attack.effectName;
  info.effectAngle = attack.effectAngle;
  info.facingLeft = strike.facingLeft;
  info.kbKind = attack.kbKind;
  info.kbVector = attack.kbVector;
  info.kbPower = attack.kbPower;
  info.attackPos = strike.pos;
  info.attackVel = strike.vel;
  if (strike.owner) info.weaponScripts = strike.owner->getWeaponScripts();
  info.addVelocity = attack.addVelocity;
  info.grab = attack.grab;
  info.criticalRate = attack.criticalRate;
  info.owner = strike.owner;
}

HittedAttackInfo MoverHits::take() {
  HittedAttackInfo hit = std::move(queue_.front());
  queue_.erase(queue_.begin());
  return hit;
}
