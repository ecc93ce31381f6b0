// What the models ask of the heroine on the live map, who stands above
// them in the world. The game installs these (game/Hooks.cpp); empty, or
// with no heroine, nothing happens. The equipment's own hook (holding her
// to her new maxima) is Equipment::refreshPlayer (models/Equipment).
#pragma once

#include <functional>

struct TabHooks {
  // She recovers this many hit points, with her sound and glow (an eaten
  // item).
  std::function<void(int)> healHeroine;
  // She rebuilds her skills from the playing data (an assignment changed).
  std::function<void()> rebuildHeroineSkills;
  // The rings and the label that greet a newly learned skill on her.
  std::function<void()> greetLearnedSkill;
};
TabHooks& tabHooks();
