// A character. For now its body, its facing as drawn, and what the game
// states read and reset: the down flag, the running skill, the combo and the
// EX cool-down and chain timers.
#pragma once

#include <memory>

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
  // The movement state is the jump state.
  bool isJumping() const { return moveStateKind == kJumpState; }
  void breakCombo() { comboCount = 0; }

  static constexpr int kJumpState = 2;
  // The kind of the current movement state (0 Stand, 1 Run, 2 Jump, ...).
  int moveStateKind = 0;
  bool down = false;
  std::shared_ptr<Skill> usingSkill;
  int comboCount = 0;
  int exCoolDown = 0;
  int chainTimer = 0;
};
