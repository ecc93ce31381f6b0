#include "menu/SkillTab.h"

#include "core/Strings.h"
#include "data/TabState.h"
#include "graphics/Logger.h"

void SkillTab::masterSkill(const std::string& name) {
  TabState::Skills& skills = TabState::getInstance()->skills;
  for (const auto& [learned, level] : skills.learned)
    if (learned == name) return;
  skills.addMasteredSkill(name, 1);
  Logger::getInstance()->addLine(toWideString("スキル「" + name + "」を習得した！"), 0xFFFFFF);
}
