// Arranging a body for a test without playing the way into it: the few
// situations the game reaches only by playing (a body built otherwise than
// its record says, a landing remembered, a hit queued as an attack found
// it). Assertions read the body through its public roles (body(),
// physics(), motion(), images(), hits()); so does every other arrangement
// the roles' verbs can make.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "game/world/actors/Mover.h"

struct MoverTestAccess {
  static void giveFeet(Mover& m, int height) { m.body_.footHeight = height; }
  static void weigh(Mover& m, double mass) { m.body_.mass = mass; }
  static void toughen(Mover& m, int kbDamage, int stunDamage) {
    m.body_.kbDamage = kbDamage;
    m.body_.stunDamage = stunDamage;
  }
  static void resistPoison(Mover& m, bool resists) { m.body_.poisonResistance = resists; }
  static void bumpCeiling(Mover& m) { m.motion_.state_.hitCeiling = true; }
  static void rememberLanding(Mover& m, const Coordinates& pos) { m.motion_.state_.lastLandPos = pos; }
  static void queueHit(Mover& m, HittedAttackInfo hit) { m.hits_.add(std::move(hit)); }
  static void lookForImagesIn(Mover& m, std::string dir) { m.images_.imageDirName_ = std::move(dir); }
  static void putInState(Mover& m, std::shared_ptr<MoverVisitor> state) {
    m.setVisitor(std::move(state));
  }
  static void showInstead(Mover& m, const std::shared_ptr<Image>& image) { m.setImage(image); }
  static void carriedBy(Mover& m, const std::shared_ptr<Mover>& carrier) { m.carrier = carrier; }
};

namespace moverinside {
inline Mover& moverOf(Mover& m) { return m; }
inline Mover& moverOf(Mover* m) { return *m; }
template <class T>
Mover& moverOf(const std::shared_ptr<T>& m) {
  return *m;
}
}  // namespace moverinside

// Its feet lie half of `height` below its position (the ground tests' maps
// are drawn for feet of 50).
template <class M>
void giveFeet(M&& m, int height) {
  MoverTestAccess::giveFeet(moverinside::moverOf(m), height);
}
template <class M>
void weigh(M&& m, double mass) {
  MoverTestAccess::weigh(moverinside::moverOf(m), mass);
}
// Hits of `kbDamage` or more knock it back, of `stunDamage` or more stun it.
template <class M>
void toughen(M&& m, int kbDamage, int stunDamage) {
  MoverTestAccess::toughen(moverinside::moverOf(m), kbDamage, stunDamage);
}
template <class M>
void resistPoison(M&& m, bool resists) {
  MoverTestAccess::resistPoison(moverinside::moverOf(m), resists);
}
// It bumped its head in its last step (the jump state answers next step).
template <class M>
void bumpCeiling(M&& m) {
  MoverTestAccess::bumpCeiling(moverinside::moverOf(m));
}
// It last came down from the air at `pos`.
template <class M>
void rememberLanding(M&& m, const Coordinates& pos) {
  MoverTestAccess::rememberLanding(moverinside::moverOf(m), pos);
}
// A hit queued as an attack would have found it.
template <class M>
void queueHit(M&& m, HittedAttackInfo hit) {
  MoverTestAccess::queueHit(moverinside::moverOf(m), std::move(hit));
}
// Its pictures are looked up under `dir` of the image table.
template <class M>
void lookForImagesIn(M&& m, std::string dir) {
  MoverTestAccess::lookForImagesIn(moverinside::moverOf(m), std::move(dir));
}
// In a movement state of the test's own (or none), entered without its
// enter.
template <class M>
void putInState(M&& m, std::shared_ptr<MoverVisitor> state) {
  MoverTestAccess::putInState(moverinside::moverOf(m), std::move(state));
}
// Shows `image` as though a rule other than its images' had put it there
// (a picture of its own, or one of its table installed by hand).
template <class M>
void showInstead(M&& m, const std::shared_ptr<Image>& image) {
  MoverTestAccess::showInstead(moverinside::moverOf(m), image);
}
// Held by `carrier`, which does not know it carries it (a capture the
// carrier has let go of on its side).
template <class M>
void carriedBy(M&& m, const std::shared_ptr<Mover>& carrier) {
  MoverTestAccess::carriedBy(moverinside::moverOf(m), carrier);
}
