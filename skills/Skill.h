// One usable skill of a character. For now only what the game states and the
// slow-motion list read: the skill's button code and its slow-motion divisor.
#pragma once

#include <string>
#include <utility>

#include "skills/GameSpeedChanger.h"

class Skill : public GameSpeedChanger {
 public:
  explicit Skill(int button = 0) : button(button) {}
  // A skill of a record's name at a level on a button.
  Skill(std::string name, int button, int level) : button(button), name(std::move(name)), level(level) {}

  int getSpeedDivisor() override { return speedDivisor; }
  int getButton() const { return button; }
  std::string getName() const { return name; }

  int button;
  std::string name;
  int level = 1;
  // As the skill's script set it with setSlow.
  int speedDivisor = 1;
  // Uses within the owner's open combo chain.
  int comboUseCount = 0;
};
