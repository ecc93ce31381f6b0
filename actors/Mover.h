// A movable body on the map. For now only what the game states and the sound
// controller read: its serial number, position, ground line, submerged rate,
// its queue of received hits and the chara holding it.
#pragma once

#include <memory>
#include <vector>

#include "shell/Coordinates.h"
#include "shell/Counter.h"

class Chara;
class GroundLine;

class Mover : public Counter<Mover> {
 public:
  struct HittedAttackInfo {};

  virtual ~Mover() = default;

  Coordinates getPos() const { return pos; }
  std::shared_ptr<GroundLine> getGroundLine() const { return groundLine; }
  double getSubmergedRate() const { return submergedRate; }
  // The chara carrying this body, empty when none or gone.
  std::shared_ptr<Chara> getCapturer() const { return capturer.lock(); }
  void detachFromOwner() { capturer.reset(); }

  Coordinates pos;
  std::shared_ptr<GroundLine> groundLine;
  double submergedRate = 0.0;
  std::vector<HittedAttackInfo> hittedAttackInfos;
  std::weak_ptr<Chara> capturer;
};
