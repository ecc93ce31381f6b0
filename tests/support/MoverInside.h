// A body's state reached directly, for tests that set a situation up
// without playing their way into it. Game code goes through the body's
// queries and verbs.
#pragma once

#include <memory>

#include "actors/Mover.h"

struct MoverTestAccess {
  struct Insides {
    // Read only: the body keeps track of every change of these.
    const std::map<std::string, std::shared_ptr<Image>>& motionImages;
    const std::weak_ptr<Image>& currentImage;
    std::weak_ptr<Image>& previousImage;
    std::vector<std::shared_ptr<Image>>& effectImages;
    std::shared_ptr<Image>& starsImage;
    std::string& imageDirName;
    int& layer;
    std::vector<Mover::HittedAttackInfo>& hittedAttackInfos;
    bool& wasHit;
    std::weak_ptr<Mover>& carrier;
    std::weak_ptr<Mover>& carriedMover;
  };
  static Insides insides(Mover& m) {
    return {m.motionImages, m.currentImage, m.previousImage, m.effectImages,
            m.starsImage,   m.imageDirName, m.layer,         m.hittedAttackInfos,
            m.wasHit,       m.carrier,      m.carriedMover};
  }
  static MoverBody& body(Mover& m) { return m.body_; }
  static MoverPhysics& physics(Mover& m) { return m.physics_; }
  static MoverModifiers& modifiers(Mover& m) { return m.bodyMods_; }
};

namespace moverinside {
inline Mover& moverOf(Mover& m) { return m; }
inline Mover& moverOf(Mover* m) { return *m; }
template <class T>
Mover& moverOf(const std::shared_ptr<T>& m) {
  return *m;
}
}  // namespace moverinside

template <class M>
MoverBody& bodyOf(M&& m) {
  return MoverTestAccess::body(moverinside::moverOf(m));
}
template <class M>
MoverPhysics& physicsOf(M&& m) {
  return MoverTestAccess::physics(moverinside::moverOf(m));
}
template <class M>
MoverModifiers& bodyModsOf(M&& m) {
  return MoverTestAccess::modifiers(moverinside::moverOf(m));
}
// The body's other parts (its images, layer...).
template <class M>
MoverTestAccess::Insides moverInsidesOf(M&& m) {
  return MoverTestAccess::insides(moverinside::moverOf(m));
}
