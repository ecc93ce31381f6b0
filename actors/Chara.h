// A character. For now its body, its facing as drawn, and what the game
// states read and reset: the down flag, the running skill, the combo and the
// EX cool-down and chain timers.
#pragma once

#include <memory>
#include <string>

#include "actors/Mover.h"
#include "skills/Skill.h"

class Chara : public Mover {
 public:
  Chara() = default;
  explicit Chara(const CharaData& record) : Mover(record) {}

  // Mirrored once more while a skill's image change asks for it.
  bool isDrawnLeft() const override { return facingLeft != imageChange.reverse; }

  // The body carrying this character.
  std::weak_ptr<Mover> getCapturer() const { return carrier; }
  // Lets go of the body this character carries: it is free and its motion
  // is its own again.
  void releaseOwnedMover() {
    if (std::shared_ptr<Mover> carried = carriedMover.lock()) carried->detachFromOwner();
    carriedMover.reset();
  }
  std::shared_ptr<Skill> getUsingSkill() const { return usingSkill; }
  bool isDown() const { return down; }
  void breakCombo() { comboCount = 0; }
  std::string getName() const { return name; }

  // The character's own step (input, skill, attacks, movement state). For
  // now nothing: the characters' steps come with the characters.
  virtual void updateStep() {}
  // In the event states: does the character stand in a trigger.
  virtual void checkTouchEvents() {}
  // The fade-in of a character appearing (enemies in the event states).
  virtual void stepFadeIn() {}
  // False for the heroine and the companions, true for map characters.
  virtual bool isMapChara() const { return false; }
  // The active flag of the character's event side (map characters).
  virtual bool isEventActive() const { return true; }
  // Counters of the character step that a placement clears.
  void clearStepCounters() {
    landingSpeed = 0.0;
    framesSinceJump = 0;
    framesInAir = 0;
  }

  bool down = false;
  std::shared_ptr<Skill> usingSkill;
  int comboCount = 0;
  int exCoolDown = 0;
  int chainTimer = 0;
  std::string name = "null";
  int hp = 1;
  bool invincible = false;
  int ukemiCounter = 0;
  int level = 1;
  // The last safe position, where a character leaving the map returns.
  Coordinates savedPos;
  int runSpeed = 0;
  int jumpPower = 0;
  int eventRunSpeed = 0;
  int eventJumpPower = 0;
  bool imageHidden = false;
  double landingSpeed = 0.0;
  int framesSinceJump = 0;
  int framesInAir = 0;
};
