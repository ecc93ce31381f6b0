#include "game/world/actors/Attack.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/world/actors/Chara.h"
#include "game/world/actors/MoverVisitor.h"
#include "core/Numbers.h"
#include "core/Random.h"
#include "data/SolidDataFacade.h"
#include "game/world/map/MapMediator.h"

Attack::Attack(const std::shared_ptr<Chara>& owner, const std::shared_ptr<Mover>& base, const Params& p)
    : params_(p), owner(owner), baseMover(base) {}

bool Attack::step() {
  Cycle& c = cycle_;
  ++c.age;
  if (params_.interval == 0) {
    // Always active: a body can be hit again every frame.
    c.active = true;
    c.hitSet.clear();
  } else if (c.activeCount >= params_.activeFrames) {
    c.active = false;
    c.activeCount = 0;
    c.hitSet.clear();
  } else if (c.idleCount >= params_.interval) {
    c.active = true;
    c.idleCount = 0;
  }

  bool result = false;
  if (c.active) {
    ++c.activeCount;
    // The searches take the attack by its shared handle; a box not held by
    // one (a test's stack object) cannot be queued and searches nothing. It
    // searches the map its owner is on (else its base's). What the searches
    // need of the attack is read once for both.
    const Strike found = strike();
    std::shared_ptr<MapMediator> hub = found.owner ? found.owner->getHub() : hubOf();
    if (hub && !weak_from_this().expired()) {
      const int side = params_.targetSide;
      if (side == ENEMIES || side == BOTH) result = hub->hitEnemies(*this, found);
      if (side == PLAYER || side == BOTH) result = hub->hitPlayer(*this, found) || result;
    }
  } else {
    ++c.idleCount;
  }

  if (isAttached())
    relative = relative.plus(vel);
  else
    pos = pos.plus(vel);
  return result;
}

std::shared_ptr<MapMediator> Attack::hubOf() const {
  if (std::shared_ptr<Chara> o = owner.lock()) return o->getHub();
  if (std::shared_ptr<Mover> base = baseMover.lock()) return base->getHub();
  return nullptr;
}

double Attack::baseSign() const {
  std::shared_ptr<Mover> base = baseMover.lock();
  return base && base->physics().facingLeft ? -1.0 : 1.0;
}

Coordinates Attack::getPos() const {
  std::shared_ptr<Mover> base = baseMover.lock();
  if (!base) return pos;
  const double f = base->physics().facingLeft ? -1.0 : 1.0;
  return Coordinates(base->physics().pos.x + f * params_.baseOffset.x + relative.x,
                     base->physics().pos.y + params_.baseOffset.y + relative.y);
}

Attack::Box Attack::box() const {
  std::shared_ptr<Mover> base = baseMover.lock();
  const bool left = base ? base->physics().facingLeft : fixedFacingLeft;
  Coordinates p = pos;
  if (base) {
    const double f = left ? -1.0 : 1.0;
    p = Coordinates(base->physics().pos.x + f * params_.baseOffset.x + relative.x,
                    base->physics().pos.y + params_.baseOffset.y + relative.y);
  }
  return boxAt(p, left);
}

Attack::Strike Attack::strike() const {
  Strike s;
  s.owner = owner.lock();
  if (std::shared_ptr<Mover> base = baseMover.lock()) {
    const MoverPhysics& b = base->physics();
    const double f = b.facingLeft ? -1.0 : 1.0;
    s.pos = Coordinates(b.pos.x + f * params_.baseOffset.x + relative.x,
                        b.pos.y + params_.baseOffset.y + relative.y);
    s.vel = b.vel.plus(vel);
    s.facingLeft = b.facingLeft;
  } else {
    s.pos = pos;
    s.vel = vel;
    s.facingLeft = fixedFacingLeft;
  }
  s.box = boxAt(s.pos, s.facingLeft);
  return s;
}

Coordinates Attack::getVel() const {
  std::shared_ptr<Mover> base = baseMover.lock();
  return base ? base->physics().vel.plus(vel) : vel;
}

bool Attack::isFacingLeft() const {
  std::shared_ptr<Mover> base = baseMover.lock();
  return base ? base->physics().facingLeft : fixedFacingLeft;
}

void Attack::addPos(double dx, double dy) {
  if (isAttached())
    relative = relative.plus(Coordinates(baseSign() * dx, dy));
  else
    pos = pos.plus(Coordinates(dx, dy));
}

void Attack::setPos(double x, double y) {
  if (isAttached())
    relative = Coordinates(baseSign() * x, y);
  else
    pos = Coordinates(x, y);
}

void Attack::addVel(double dx, double dy) { vel = vel.plus(Coordinates(facingSign() * dx, dy)); }
void Attack::setVel(double x, double y) { vel = Coordinates(facingSign() * x, y); }

void Attack::leave() {
  std::shared_ptr<Mover> base = baseMover.lock();
  if (!base) return;
  pos = getPos();
  fixedFacingLeft = base->physics().facingLeft;
  baseMover.reset();
}

bool Attack::hasHit(const Mover& m) const {
  return std::binary_search(cycle_.hitSet.begin(), cycle_.hitSet.end(), m.getSerial());
}

void Attack::markHit(const Mover& m) {
  std::vector<int>& hitSet = cycle_.hitSet;
  const int serial = m.getSerial();
  const auto at = std::lower_bound(hitSet.begin(), hitSet.end(), serial);
  if (at == hitSet.end() || *at != serial) hitSet.insert(at, serial);
  cycle_.hitSomething = true;
}

void Attack::addOwnerCombo() {
  if (std::shared_ptr<Chara> o = owner.lock()) o->addComboCount(1);
}

void Attack::notifyOwnerHit() {
  std::shared_ptr<Chara> o = owner.lock();
  if (!o) return;
  o->landSkillHit();
}

int Attack::computeDamage() const { return computeDamage(owner.lock().get()); }

int Attack::computeDamage(const Chara* o) const {
  if (!o) return 0;
  // Power 0 (a body's push) does no damage whatever the figures (a product
  // that leaves the number range gives none either); its draw is kept, so
  // that the draws that follow stay the same. A crowd's pushes make tens of
  // thousands of these a step.
  if (params_.power == 0) {
    gameRand();
    return 0;
  }
  const double atk = o->getATK(params_.byStar);
  const double pow = o->getPower();
  // Only the heroine's running combo raises her damage.
  const double chain = o->isHeroine() ? o->combo().comboCount : 0;
  static const std::string kDmgMin = "DMG_MIN";
  const double dmgMin = SolidDataFacade::getInstance()->getConstant(kDmgMin);
  const double r = dmgMin + (1 - dmgMin) * gameRand() / static_cast<double>(kGameRandMax);
  const double damage =
      (atk + movementConstant<"ATK_ZERO">()) *
      ((pow + movementConstant<"POW_ZERO">()) *
       ((1 + movementConstant<"DMG_P1">() * std::log(1 + movementConstant<"DMG_P2">() * chain)) * r *
        movementConstant<"DMG_K">() * params_.power));
  // Constants that leave the logarithm's domain give no damage rather than
  // an undefined conversion.
  // A damage past the int range is held to it.
  return std::isfinite(damage) ? truncToInt(damage) : 0;
}
