// The skill page's model. For now learning a skill (the heroine's level-ups)
// and binding one to a button: the learned list lives with the playing
// data's pages in TabState; the page and the ring effects come with the menu
// (menu/, on top of this). It sits below the world and knows no heroine:
// rebuilding her skills goes through tabHooks().
#pragma once

#include <string>

#include "core/Singleton.h"

class SkillTab : public Singleton<SkillTab> {
 public:
  // Learns the skill at level 1 unless it is learned already, with its
  // message-log line.
  void masterSkill(const std::string& name);
  // Binds a learned skill to a button: the assignment goes into the playing
  // data and the live heroine rebuilds her skills. A skill not learned, or a
  // button outside the skill buttons, is reported and binds nothing.
  void setSkill(const std::string& name, int button);

 private:
  friend class Singleton<SkillTab>;
  SkillTab() = default;
};
