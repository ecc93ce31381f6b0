// A body's hits: what the attacks found on it during a frame, queued and
// applied in its own step, and the note by which its movement state's
// motion answers a hit once.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "game/world/actors/Attack.h"
#include "core/Coordinates.h"

class Chara;
struct lua_State;

// The script states of an attacker's weapons, kept alive with a queued hit.
using WeaponScripts = std::vector<std::shared_ptr<lua_State>>;

// A hit found during a frame: what the attack was like at the moment it
// hit. Bodies name it Mover::HittedAttackInfo (a record of an attack that
// hit, "hitted").
struct HittedAttackInfo {
  int power = 0;
  int damage = 0;
  std::string effectName;
  double effectAngle = 0.0;
  bool facingLeft = false;
  int kbKind = 0;
  Coordinates kbVector;
  int kbPower = 0;
  Coordinates attackPos;
  Coordinates attackVel;
  WeaponScripts weaponScripts;
  bool addVelocity = false;
  bool grab = false;
  double criticalRate = 0.0;
  std::weak_ptr<Chara> owner;
};

class MoverHits {
 public:
  // Queues the record of a hit by the attack, damage included.
  void addHittedAttack(const std::shared_ptr<Attack>& attack);
  // The same with what the search read of the attack (Attack::strike).
  void addHittedAttack(const Attack& attack, const Attack::Strike& strike);
  // The hits queued in this frame and not taken yet, in the order found.
  std::span<const HittedAttackInfo> queued() const { return std::span(queue_).subspan(head_); }
  bool any() const { return head_ < queue_.size(); }
  // The first queued hit, taken off the queue.
  HittedAttackInfo take();
  // Forgets the queued hits (a map change).
  void clear() {
    queue_.clear();
    head_ = 0;
  }

  // A hit was received; the movement state's motion answers it once.
  void note() { noted_ = true; }
  // A hit was received and not answered yet.
  bool noted() const { return noted_; }
  // Whether a hit was received since the last answer; forgets it.
  bool takeNote() {
    const bool hit = noted_;
    noted_ = false;
    return hit;
  }

 private:
  // Tests queue a hit as an attack would have found it.
  friend struct MoverTestAccess;
  // In the order found; the body keeps the room from step to step. Hits
  // are taken from the front by moving `head_` on, and the queue is
  // emptied once all are taken: a body in a crowd takes hundreds a step,
  // and moving the rest up at each one made that quadratic.
  std::vector<HittedAttackInfo> queue_;
  std::size_t head_ = 0;
  bool noted_ = false;
};
