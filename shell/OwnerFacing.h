// Which way the body that owns a picture is drawn.
#pragma once

// Bodies say which way they are drawn once the actors carry a facing; until
// then an owner counts as facing right.
template <class M>
bool ownerDrawnLeft(const M& m) {
  if constexpr (requires { m.isDrawnLeft(); }) {
    return m.isDrawnLeft();
  } else {
    return false;
  }
}
