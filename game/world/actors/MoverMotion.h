// A body's motion: where it is, how fast it moves, what it stands on or
// wades in, and what a running skill changes of how it moves. The movement
// states (MoverVisitor) step this state; the rest of the game moves a body
// through the verbs below.
#pragma once

#include <memory>

#include "core/Coordinates.h"

class GroundLine;
class MoverVisitor;
class Water;

// Where a body is and how it moves: the state its movement states step
// (MoverVisitor) and the map's collision resolves.
struct MoverPhysics {
  Coordinates pos;
  Coordinates vel;
  // The velocity the last physics step left: the momentum of the next one.
  Coordinates lastMove;
  bool facingLeft = false;
  std::weak_ptr<GroundLine> groundLine;
  std::weak_ptr<GroundLine> lastGroundLine;
  // Where the body last came down on a line from the air.
  Coordinates lastLandPos;
  // It hit a ceiling: the jump state takes no input in the next step.
  bool hitCeiling = false;
  std::weak_ptr<Water> water;
  // How deep it is in that water, 0 (out) to 1.
  double submergedRate = 0.0;
};

// What a running skill changes of how its owner's body moves.
struct MotionModifiers {
  double gravityDependence = 1.0;
  bool frictionEnabled = true;
  // While set the body never slips on steep lines.
  bool dashUp = false;
};

class MoverMotion {
 public:
  const MoverPhysics& state() const { return state_; }

  // Put there at once (a placement, a script, a carrier).
  void placeAt(const Coordinates& p) { state_.pos = p; }
  // The displacement of the body's next move.
  void moveWith(const Coordinates& v) { state_.vel = v; }
  // Takes the displacement: the position moves by the velocity.
  void moveByVelocity() { state_.pos = state_.pos.plus(state_.vel); }
  // No velocity and no momentum left.
  void stopMoving() { state_.vel = state_.lastMove = Coordinates(); }
  // Thrown: the next step starts from this momentum.
  void throwWith(const Coordinates& momentum) { state_.lastMove = momentum; }
  // A step starts: the momentum becomes the velocity.
  void takeLastMove() {
    state_.vel = state_.lastMove;
    state_.lastMove = Coordinates();
  }
  // Turns the body to face left, or right.
  void face(bool left) { state_.facingLeft = left; }

  std::weak_ptr<GroundLine> getGroundLine() const { return state_.groundLine; }
  std::weak_ptr<GroundLine> getLastGroundLine() const { return state_.lastGroundLine; }
  bool isInAir() const { return state_.groundLine.expired(); }
  // Stands on the line (null: in the air). Coming down on one from the air
  // remembers where; the line is also the last one stood on.
  void setGroundLine(const std::shared_ptr<GroundLine>& line);
  // The line stood on is also the last one stood on.
  void rememberGroundLine() {
    if (std::shared_ptr<GroundLine> line = state_.groundLine.lock()) state_.lastGroundLine = line;
  }
  // Standing on a line steeper than its slip angle, with no water, no
  // dash-up and no conveyor.
  bool isSlipCase() const;

  std::weak_ptr<Water> getWater() const { return state_.water; }
  double getSubmergedRate() const { return state_.submergedRate; }
  // In that water, submerged to `rate`.
  void wadeIn(const std::weak_ptr<Water>& in, double rate) {
    state_.water = in;
    state_.submergedRate = rate;
  }
  void leaveWater() {
    state_.water.reset();
    state_.submergedRate = 0;
  }

  // What the running skill changes of the motion.
  const MotionModifiers& modifiers() const { return mods_; }
  // Gravity pulls the body by this share of its weight.
  void dependOnGravity(double share) { mods_.gravityDependence = share; }
  void enableFriction(bool on) { mods_.frictionEnabled = on; }
  // While on, the body never slips on steep lines.
  void enableDashUp(bool on) { mods_.dashUp = on; }
  // The skill is over: gravity, friction and slipping as usual.
  void clearModifiers() { mods_ = MotionModifiers(); }

 private:
  // The movement states are the body's own physics, kept apart as
  // strategies: they step this state directly (MoverVisitor::physicsOf).
  friend class MoverVisitor;
  // Tests arrange a landing or a bump (tests/support).
  friend struct MoverTestAccess;
  MoverPhysics state_;
  MotionModifiers mods_;
};
