// The skill buttons: the codes a key chord gives (the character's chord
// detector), under which a character keeps its skills, which character
// records and saves store (int32) and which event scripts pass as their
// SKILL_ constants.
#pragma once

enum eSkillButton : int {
  SKILL_BUTTON_NONE = 0,
  // X alone, with Up, with Down, with Left or Right.
  SKILL_X = 1,
  SKILL_XU = 2,
  SKILL_XD = 3,
  SKILL_XS = 4,
  // The same four with D.
  SKILL_D = 5,
  SKILL_DU = 6,
  SKILL_DD = 7,
  SKILL_DS = 8,
  // The same four with Z.
  SKILL_Z = 9,
  SKILL_ZU = 10,
  SKILL_ZD = 11,
  SKILL_ZS = 12,
  // Z and X together at full tension (the EX skill).
  SKILL_ZX = 13,
  // C while a skill runs on the ground.
  SKILL_JUMP_CANCEL = 14,
  // Left Shift with Up (flight) and with Down (the piggyback ride).
  SKILL_FLIGHT = 17,
  SKILL_PIGGYBACK = 18,
  // The digit keys 0 to 9.
  SKILL_KEY0 = 19,
  SKILL_KEY1 = 20,
  SKILL_KEY2 = 21,
  SKILL_KEY3 = 22,
  SKILL_KEY4 = 23,
  SKILL_KEY5 = 24,
  SKILL_KEY6 = 25,
  SKILL_KEY7 = 26,
  SKILL_KEY8 = 27,
  SKILL_KEY9 = 28,
};

// A code some key chord gives (a skill can sit on it).
constexpr bool isSkillButton(int code) {
  return (code >= SKILL_X && code <= SKILL_JUMP_CANCEL) || (code >= SKILL_FLIGHT && code <= SKILL_KEY9);
}
