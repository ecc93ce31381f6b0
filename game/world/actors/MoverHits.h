// A body's hits: what the attacks found on it during a frame, queued and
// applied in its own step, and the note by which its movement state's
// motion answers a hit once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/world/actors/Attack.h"
#include "core/Coordinates.h"

class Chara;
struct lua_State;

// The script states of an attacker's weapons, kept alive with a queued hit.
using WeaponScripts = std::vector<std::shared_ptr<lua_State>>;

// What a hit's effect on the body is figured from: the attack's figures as
// they were when it hit.
struct HitFigures {
  int power = 0;
  int damage = 0;
  int kbKind = 0;
  int kbPower = 0;
  double effectAngle = 0.0;
  double criticalRate = 0.0;
  Coordinates kbVector;
  Coordinates attackPos;
  Coordinates attackVel;
  bool facingLeft = false;
  bool addVelocity = false;
  bool grab = false;
};

// A hit found during a frame: what the attack was like at the moment it
// hit. Bodies name it Mover::HittedAttackInfo (a record of an attack that
// hit, "hitted").
struct HittedAttackInfo : HitFigures {
  std::string effectName;
  WeaponScripts weaponScripts;
  std::weak_ptr<Chara> owner;
};

class MoverHits {
 public:
  // Queues the record of a hit by the attack, damage included.
  void addHittedAttack(const std::shared_ptr<Attack>& attack);
  // The same with what the search read of the attack (Attack::strike).
  void addHittedAttack(const Attack& attack, const Attack::Strike& strike);
  // Copies of the hits queued in this frame and not taken yet, in the order
  // found.
  std::vector<HittedAttackInfo> queued() const;
  bool any() const { return head_ < queue_.size(); }
  // The first queued hit, taken off the queue.
  HittedAttackInfo take();
  // Forgets the queued hits (a map change).
  void clear() {
    queue_.clear();
    extras_.clear();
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
  // Tests queue a hit as an attack would have found it (add).
  friend struct MoverTestAccess;
  void add(HittedAttackInfo hit);

  // What a record holds besides its figures, kept apart: the bodies' pushes,
  // most of a crowd's hits, have neither, and their records stay small.
  struct Extra {
    std::string effectName;
    WeaponScripts weaponScripts;
  };
  static constexpr std::uint32_t kNoExtra = ~std::uint32_t{0};
  // A queued hit: its effect and weapons, when it has either, wait in
  // `extras_` (112 bytes a record against 168). A body in a crowd is pushed
  // some thirty times a step, into a queue that has left the caches since
  // its last turn.
  struct Queued {
    HitFigures figures;
    std::weak_ptr<Chara> owner;
    std::uint32_t extra = kNoExtra;
  };
  static_assert(sizeof(Queued) <= 112);
  // Queues the figures and the owner; the effect and weapons go to
  // `extras_` when there are any.
  void push(const HitFigures& figures, std::weak_ptr<Chara> owner, std::string effectName, WeaponScripts weapons);
  // The record at `k` of the queue, its owner left out (a copy for
  // queued(), moved by take()).
  HittedAttackInfo recordAt(std::size_t k) const;

  // In the order found; the body keeps the room from step to step. Hits
  // are taken from the front by moving `head_` on, and the queue is
  // emptied once all are taken: a body in a crowd takes hundreds a step,
  // and moving the rest up at each one made that quadratic.
  std::vector<Queued> queue_;
  std::vector<Extra> extras_;
  std::size_t head_ = 0;
  bool noted_ = false;
};
