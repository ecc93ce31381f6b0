// A body's state reached directly, for tests that set a situation up
// without playing their way into it. Game code goes through the body's
// queries and verbs.
#pragma once

#include <memory>

#include "actors/Mover.h"

struct MoverTestAccess {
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
