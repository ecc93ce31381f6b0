#include "actors/Attack.h"

#include "actors/Chara.h"

bool Attack::hasHit(const Mover& m) const { return hitSet.count(m.getSerial()) != 0; }
void Attack::markHit(const Mover& m) { hitSet.insert(m.getSerial()); }

void Attack::addOwnerCombo() {
  if (std::shared_ptr<Chara> o = owner.lock()) ++o->comboCount;
}
