#include "tabs/SkillTab.h"

#include <algorithm>
#include <map>
#include <memory>

#include "core/Strings.h"
#include "data/SaveDataManager.h"
#include "data/TabState.h"
#include "graphics/Logger.h"
#include "platform/Log.h"
#include "tabs/TabHooks.h"

void SkillTab::masterSkill(const std::string& name) {
  TabState::Skills& skills = TabState::getInstance()->skills;
  for (const auto& [learned, level] : skills.learned)
    if (learned == name) return;
  skills.addMasteredSkill(name, 1);
  Logger::getInstance()->addLine(toWideString("スキル「" + name + "」を習得した！"), 0xFFFFFF);
}

void SkillTab::setSkill(const std::string& name, int button) {
  if (button < SKILL_X || button > SKILL_KEY9) {
    logLine("スキル" + name + "を割り当てるボタン" + std::to_string(button) + "は存在しません");
    return;
  }
  TabState::Skills& skills = TabState::getInstance()->skills;
  auto learned = std::find_if(skills.learned.begin(), skills.learned.end(),
                              [&](const auto& entry) { return entry.first == name; });
  if (learned == skills.learned.end()) {
    logLine("スキル" + name + "は習得されていないので割り当てられません");
    return;
  }
  skills.assignments[static_cast<eSkillButton>(button)] = {name, learned->second};
  // The heroine builds her skills from the playing data: the learned levels
  // and the assignments both go there before she rebuilds.
  SaveDataManager::storeSkills();
  std::map<eSkillButton, std::wstring> assignments;
  for (const auto& [key, entry] : skills.assignments) assignments[key] = toWideString(entry.first);
  SaveDataManager::setSkillKeyAssignments(assignments);
  if (tabHooks().rebuildHeroineSkills) tabHooks().rebuildHeroineSkills();
}
