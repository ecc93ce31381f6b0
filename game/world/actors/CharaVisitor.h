// Movement states of characters. Each is a stateless singleton: everything
// it needs lives in the character. The common step runs the state's control
// (input and state decisions) before the forces and the collision, and the
// motion choice after the body has moved.
#pragma once

#include <memory>
#include <string>

#include "game/world/actors/MoverVisitor.h"
#include "core/Coordinates.h"

class Chara;
class GroundLine;

class AbstractCharaVisitor : public MoverVisitor {
 public:
  void step(Mover& m) override;
  void afterStep(Mover& m) override;
  void beforeStep(Mover& m) override;
  void onLand(Mover& m) override;

  virtual void commonStep(Chara& c);
  virtual void updateMotion(Chara& c) = 0;
  virtual void control(Chara& c) = 0;

  // The skill button (eSkillButton) a key chord gives this step (0: none).
  static int getPressedSkillButton(const Chara& c, bool allowJumpCancel);
  // Starts a skill from a chord while knocked back (stunned: the skills
  // allowed while stunned), which ends the knock-back.
  static void startSkillFromInput(Chara& c, bool stunned);
  // The skill input of the free states: -2 nothing happened, -1 a skill
  // started or was cancelled into, else the executing skill's frame counter.
  static int attackCancel(Chara& c);
  // The executing skill's velocity request of this step; true also when no
  // skill executes.
  static bool applySkillVelocity(Chara& c);
  // Jump from the jump key; false when the jump is refused.
  static bool startJump(Chara& c);
  static bool checkEventKey(Chara& c);
  static bool checkPortalKey(Chara& c);
};

std::shared_ptr<AbstractCharaVisitor> charaVisitorOfKind(int kind);

class CharaVisitorStand : public AbstractCharaVisitor, public Singleton<CharaVisitorStand> {
 public:
  std::string getName() const override { return "stand"; }
  int getKind() const override { return STAND; }
  void control(Chara& c) override;
  void updateMotion(Chara& c) override;

  static void followFlow(Chara& c);
  static bool checkRunInput(Chara& c);
  static bool tryCrouch(Chara& c);
};

class CharaVisitorRun : public AbstractCharaVisitor, public Singleton<CharaVisitorRun> {
 public:
  std::string getName() const override { return "Run"; }
  int getKind() const override { return RUN; }
  void control(Chara& c) override;
  void updateMotion(Chara& c) override;

  static bool tryCrouch(Chara& c);
  // Accelerates toward the run target along the line; false without input.
  static bool runInput(Chara& c);
  // Slows toward the line's flow; at the reversal snaps to it (and stands).
  static bool brake(Chara& c, bool toStand);
};

class CharaVisitorJump : public AbstractCharaVisitor, public Singleton<CharaVisitorJump> {
 public:
  std::string getName() const override { return "Jump"; }
  int getKind() const override { return JUMP; }
  void control(Chara& c) override;
  void updateMotion(Chara& c) override;

  static bool airSteer(Chara& c);
  static bool fastFall(Chara& c);
  static bool airJump(Chara& c);
};

class CharaVisitorCrouch : public AbstractCharaVisitor, public Singleton<CharaVisitorCrouch> {
 public:
  std::string getName() const override { return "Crouch"; }
  int getKind() const override { return CROUCH; }
  void control(Chara& c) override;
  void updateMotion(Chara& c) override;

  // Down and jump on a passable line: fall through it.
  static bool dropThrough(Chara& c);
};

class CharaVisitorSlip : public AbstractCharaVisitor, public Singleton<CharaVisitorSlip> {
 public:
  std::string getName() const override { return "Slip"; }
  int getKind() const override { return SLIP; }
  void enter(Mover& m) override;
  void leave(Mover& m) override;
  void control(Chara& c) override;
  void updateMotion(Chara& c) override;

  static void slide(Chara& c);
  // A skill's first step on a slope: its velocity, turned along the line.
  static void applySkillStart(Chara& c);
  static bool jumpOff(Chara& c);
  static void updateFacing(Chara& c);
};

// Knocked back on the ground: the timers count down, the body slides to a
// halt, and the damage motion shows where the hit came from.
class CharaVisitorNDmg : public AbstractCharaVisitor, public Singleton<CharaVisitorNDmg> {
 public:
  std::string getName() const override { return "NDmg"; }
  int getKind() const override { return NDMG; }
  void onLand(Mover& m) override;
  void control(Chara& c) override;
  void updateMotion(Chara& c) override;

  static void countDown(Chara& c);
  // Run's braking without the snap to the flow or the change of state.
  static void slideFriction(Chara& c);
};

// Knocked back in the air: flying, tumbling, and knocked down on landing
// when stunned.
class CharaVisitorArialNDmg : public AbstractCharaVisitor, public Singleton<CharaVisitorArialNDmg> {
 public:
  std::string getName() const override { return "ArialNDmg"; }
  int getKind() const override { return ARIAL_NDMG; }
  void onLand(Mover& m) override;
  void control(Chara& c) override;
  void updateMotion(Chara& c) override;

  static void countDown(Chara& c);
};

// Dying on the ground: the body stays and fades out, then is down.
class CharaVisitorDead : public AbstractCharaVisitor, public Singleton<CharaVisitorDead> {
 public:
  std::string getName() const override { return "Dead"; }
  int getKind() const override { return DEAD; }
  void commonStep(Chara& c) override;
  void control(Chara& c) override;
  void updateMotion(Chara& c) override;
};

// Dying in the air: falls while fading and stops where it lands.
class CharaVisitorArialDead : public AbstractCharaVisitor, public Singleton<CharaVisitorArialDead> {
 public:
  std::string getName() const override { return "ArialDead"; }
  int getKind() const override { return ARIAL_DEAD; }
  void onLand(Mover& m) override;
  void control(Chara& c) override;
  void updateMotion(Chara& c) override;
};
