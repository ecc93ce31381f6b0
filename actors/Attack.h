// An attack box. For now what the map hub's hit queries read and write: the
// box around its position with its facing, the active flag, the set of
// bodies already hit, the owner and whether hits are reported to it. The
// box's movement, re-hit cycle and damage come with the characters.
#pragma once

#include <memory>
#include <set>

#include "core/Coordinates.h"

class Chara;
class Mover;

class Attack {
 public:
  virtual ~Attack() = default;

  Coordinates getPos() const { return pos; }
  bool isFacingLeft() const { return facingLeft; }
  std::shared_ptr<Chara> getOwner() const { return owner.lock(); }
  bool hasHit(const Mover& m) const;
  void markHit(const Mover& m);
  // The owner's combo grows by one hit.
  virtual void addOwnerCombo();
  // The owner learns that this attack hit.
  virtual void notifyOwnerHit() { ownerNotified = true; }

  // The box from the lower-back to the upper-front corner, mirrored by the
  // facing: left = x - rear * s, right = x + front * s (s = -1 facing left).
  double boxLeft() const { return pos.x - rear * facingSign(); }
  double boxRight() const { return pos.x + front * facingSign(); }
  double boxBottom() const { return pos.y - lower; }
  double boxTop() const { return pos.y + upper; }

  Coordinates pos;
  bool facingLeft = false;
  int rear = 0, lower = 0, front = 0, upper = 0;
  bool active = true;
  // Non-zero: hits raise the owner's combo and are reported to it.
  int reportsHits = 0;
  bool ownerNotified = false;
  std::weak_ptr<Chara> owner;
  // Serial numbers of the bodies already hit.
  std::set<int> hitSet;

 private:
  double facingSign() const { return facingLeft ? -1.0 : 1.0; }
};
