// Movement states: stateless strategies, one instance per state, that run a
// body's physics for one step. The plain states (Stand, Run, Jump, Slip) only
// record whether a free body stands on the ground; their physics is the one
// plain step. The per-line responses here are what the map hub's collision
// asks of the state for each line near a body's path.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "game/world/actors/Mover.h"
#include "core/Singleton.h"

class GroundLine;

class MoverVisitor {
 public:
  // Kinds shared by every movement state of the game.
  enum Kind : int {
    STAND = 0,
    RUN = 1,
    JUMP = 2,
    CROUCH = 3,
    SLIP = 4,
    NDMG = 5,
    ARIAL_NDMG = 6,
    DEAD = 7,
    ARIAL_DEAD = 8
  };

  virtual ~MoverVisitor() = default;

  // Water, gravity in the air, air friction, following the ground, then the
  // map collision.
  virtual void step(Mover& m);
  virtual void afterStep(Mover& m) = 0;
  virtual void leave(Mover&) {}
  virtual void enter(Mover&) {}
  virtual std::string getName() const = 0;
  virtual int getKind() const = 0;
  virtual void beforeStep(Mover& m) = 0;
  // Landed: Slip on a slippery steep line, else Run.
  virtual void onLand(Mover& m);

  // Keeps a grounded body on its line across the junctions of its ends.
  void followGround(Mover& m);

  // Each answers whether it changed the body's motion.
  virtual bool tryLandOnLine(Mover& m, const std::shared_ptr<GroundLine>& line);
  virtual bool collideWithCeiling(Mover& m, const GroundLine& line);
  // The sharp tip where a floor and a ceiling meet without a wall.
  virtual bool collideAtLineCorner(Mover& m, const GroundLine& line);
  virtual bool collideWithWall(Mover& m, const GroundLine& line);

 protected:
  // The body's physics state, which only its movement states step.
  static MoverPhysics& physicsOf(Mover& m) { return m.motion().state_; }
  static void applyGravity(Mover& m);
  static void applyAirFriction(Mover& m);

 private:
  void leaveGround(Mover& m);
};

// The map hub's collision of the body with the terrain; false without a hub.
bool moveWithMapCollision(Mover& m);
// Forgets the constants as read from the table, and which zero divisors were
// already reported (tests).
void resetMoverConstants();
double gravityConstant();
double airCofConstant();
// A tuning constant read from the constants table once and kept (until
// resetMoverConstants).
double movementConstant(std::string_view name);
// Raised by resetMoverConstants, so that values kept elsewhere are read again.
int moverConstantsGeneration();
// A constant's name fixed where it is asked for.
template <std::size_t N>
struct ConstantName {
  char text[N];
  constexpr ConstantName(const char (&s)[N]) {
    for (std::size_t i = 0; i < N; ++i) text[i] = s[i];
  }
};
// The same constant, kept at its call site: the field step asks for some
// constants for every character several times a step, and this answers
// without a lookup by name.
template <ConstantName Name>
double movementConstant() {
  static int generation = -1;
  static double value = 0.0;
  if (generation != moverConstantsGeneration()) {
    value = movementConstant(std::string_view(Name.text, sizeof Name.text - 1));
    generation = moverConstantsGeneration();
  }
  return value;
}
// A divisor that data can make 0 (a line's slip, a friction of 0) leaves its
// term out (1 is answered); the first such case of each kind is reported.
double usableDivisor(double d, const std::string& what);

template <class T, const char* Name, int K>
class PlainMoverVisitor : public MoverVisitor, public Singleton<T> {
 public:
  void afterStep(Mover&) override {}
  void beforeStep(Mover&) override {}
  std::string getName() const override { return Name; }
  int getKind() const override { return K; }
};

inline constexpr char kStandName[] = "Stand";
inline constexpr char kRunName[] = "Run";
inline constexpr char kJumpName[] = "Jump";
inline constexpr char kSlipName[] = "Slip";

class MoverVisitorStand : public PlainMoverVisitor<MoverVisitorStand, kStandName, MoverVisitor::STAND> {};
class MoverVisitorRun : public PlainMoverVisitor<MoverVisitorRun, kRunName, MoverVisitor::RUN> {};
class MoverVisitorJump : public PlainMoverVisitor<MoverVisitorJump, kJumpName, MoverVisitor::JUMP> {};
class MoverVisitorSlip : public PlainMoverVisitor<MoverVisitorSlip, kSlipName, MoverVisitor::SLIP> {};
