// One usable skill of a character. For now only what the game states and the
// slow-motion list read: the skill's button code and its slow-motion divisor.
#pragma once

#include "skills/GameSpeedChanger.h"

class Skill : public GameSpeedChanger {
 public:
  explicit Skill(int button = 0) : button(button) {}

  int getSpeedDivisor() override { return speedDivisor; }
  int getButton() const { return button; }

  int button;
  // As the skill's script set it with setSlow.
  int speedDivisor = 1;
  // Uses within the owner's open combo chain.
  int comboUseCount = 0;
};
