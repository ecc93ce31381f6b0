// An attack box a character owns for a while: a skill's strike, or one of
// the two body-contact boxes every character pushes with. Each step it looks
// through the map for bodies on its target side, queues a hit record on each
// new one, and moves: with the body it is attached to, or on its own once it
// has left it.
#pragma once

#include <memory>
#include <set>
#include <vector>
#include <string>

#include "core/Coordinates.h"

class Chara;
class MapMediator;
class Mover;

class Attack : public std::enable_shared_from_this<Attack> {
 public:
  // Which bodies the attack looks for.
  enum TargetSide { ENEMIES = 0, PLAYER = 1, BOTH = 2 };

  // What an attack is made with; it keeps them as they were given.
  struct Params {
    Coordinates baseOffset;
    // Damage power; 0 for body attacks, whose hits do not count in the combo.
    int power = 0;
    int upper = 0, lower = 0, rear = 0, front = 0;
    int activeFrames = 1;
    // Idle frames between active cycles; 0 = always active.
    int interval = 0;
    int kbPower = 0;
    int kbKind = 0;
    Coordinates kbVector;
    int targetSide = ENEMIES;
    std::string effectName;
    double effectAngle = 0.0;
    bool byStar = false;
    bool addVelocity = false;
    bool grab = false;
    double criticalRate = 0.0;
    // One of the two boxes every character pushes others with
    // (Chara::resetBodyAttacks): an enemy's pushes meet only so many of a
    // crowd at one spot (MapMediator::kMostPushedInACell).
    bool bodyPush = false;
  };

  // A detached box at the origin with the default parameters (tests and
  // the map's queries).
  Attack() = default;
  // Owned by `owner` and attached to `base` (none: detached at the origin).
  Attack(const std::shared_ptr<Chara>& owner, const std::shared_ptr<Mover>& base, const Params& params);

  // One frame: the active cycle, the search, the move. True when it hit.
  bool step();

  Coordinates getPos() const;
  Coordinates getVel() const;
  bool isFacingLeft() const;
  void addPos(double dx, double dy);
  void setPos(double x, double y);
  void addVel(double dx, double dy);
  void setVel(double x, double y);
  // Goes on from where it is by its own velocity, facing as it faces now.
  void leave();
  bool isAttached() const { return !baseMover.expired(); }

  std::shared_ptr<Chara> getOwner() const { return owner.lock(); }
  // What a search needs of the attack, read at once: where it is, how it
  // moves and faces, its box, and its owner (none when gone).
  struct Strike;
  Strike strike() const;
  bool hasHit(const Mover& m) const;
  void markHit(const Mover& m);
  // The owner's combo grows by one hit.
  void addOwnerCombo();
  // The owner's skill hit; the tension its skill gathered is paid now.
  void notifyOwnerHit();
  // The damage of one hit at this moment (0 without an owner).
  int computeDamage() const;
  int computeDamage(const Chara* owner) const;

  // The box from the lower-back to the upper-front corner, mirrored by the
  // facing: the back corner is x - rear * s, the front one x + front * s
  // (s = -1 facing left), so facing left the front is the left edge.
  struct Box {
    double left, right, bottom, top;
  };
  // All four edges at once: a search tests one box against many bodies.
  Box box() const;
  // The box of the attack at `p` facing left or right.
  Box boxAt(const Coordinates& p, bool facingLeft) const {
    const Params& q = params_;
    return facingLeft ? Box{p.x - q.front, p.x + q.rear, p.y - q.lower, p.y + q.upper}
                      : Box{p.x - q.rear, p.x + q.front, p.y - q.lower, p.y + q.upper};
  }
  double boxLeft() const { return box().left; }
  double boxRight() const { return box().right; }
  double boxBottom() const { return box().bottom; }
  double boxTop() const { return box().top; }

  // What the attack was made with: its box, knockback, power and effect.
  const Params& params() const { return params_; }
  // Steps taken; within the active part of its cycle.
  int age() const { return cycle_.age; }
  bool isActive() const { return cycle_.active; }
  // It has hit something since it was made (skill scripts ask).
  bool hasHitSomething() const { return cycle_.hitSomething; }

 private:
  double facingSign() const { return isFacingLeft() ? -1.0 : 1.0; }
  // The base mover's facing sign while attached.
  double baseSign() const;
  // The map hub the owner is on, else the base's; null on none.
  std::shared_ptr<MapMediator> hubOf() const;

  // The active cycle: steps taken, active or idle, the frames of the current
  // part, and the serial numbers of the bodies already hit in this active
  // part, in order (a body attack empties it every step, and keeps its room
  // for the next).
  struct Cycle {
    int age = 0;
    bool active = true;
    int activeCount = 0;
    int idleCount = 0;
    std::vector<int> hitSet;
    bool hitSomething = false;
  };

  Params params_;
  Cycle cycle_;
  std::weak_ptr<Chara> owner;
  std::weak_ptr<Mover> baseMover;
  Coordinates vel;
  // Extra offset while attached, stored already mirrored.
  Coordinates relative;
  // Where a detached attack is.
  Coordinates pos;
  bool fixedFacingLeft = false;
};

struct Attack::Strike {
  Coordinates pos;
  Coordinates vel;
  bool facingLeft = false;
  Box box{};
  std::shared_ptr<Chara> owner;
};
