#include "map/Water.h"

#include "actors/Mover.h"

bool Water::testMover(Mover& mover) {
  const double half = mover.footHeight * 0.5;
  const double foot = mover.pos.y - half;
  if (!(x <= mover.pos.x && mover.pos.x <= x + width && y <= foot && foot <= y + height)) return false;
  mover.water = weak_from_this();
  const double surface = y + height;
  // A body without height is either wholly under the surface or on it.
  if (surface > mover.pos.y + half || mover.footHeight <= 0)
    mover.submergedRate = surface > mover.pos.y + half ? 1.0 : 0.0;
  else
    mover.submergedRate = (surface - foot) / mover.footHeight;
  return true;
}
