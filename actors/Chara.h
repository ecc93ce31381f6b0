// A character. For now only what the game states read and reset: the down
// flag, the running skill, the combo and the EX cool-down and chain timers.
#pragma once

#include <memory>

#include "actors/Mover.h"
#include "skills/Skill.h"

class Chara : public Mover {
 public:
  std::shared_ptr<Skill> getUsingSkill() const { return usingSkill; }
  bool isDown() const { return down; }
  void breakCombo() { comboCount = 0; }

  bool down = false;
  std::shared_ptr<Skill> usingSkill;
  int comboCount = 0;
  int exCoolDown = 0;
  int chainTimer = 0;
};
