#include "game/models/LearnedSkills.h"

#include <algorithm>

#include "core/Strings.h"
#include "data/SaveDataManager.h"
#include "data/SolidDataFacade.h"
#include "platform/Log.h"

AssignedSkill::AssignedSkill(const SkillData& record, int level_)
    : name(toWideString(record.name)),
      displayName(toWideString(record.secondName)),
      explanation(toWideString(record.text3)),
      iconImage(record.text2),
      screenshotImage(record.iconName),
      level(level_),
      maxLevel(record.maxLevel) {}

LearnedSkills::Hooks& LearnedSkills::hooks() {
  static Hooks installed;
  return installed;
}

std::shared_ptr<LearnedSkill> LearnedSkills::find(const std::string& name) const {
  for (const auto& skill : learned)
    if (skill && skill->record.name == name) return skill;
  return nullptr;
}

// ---------------------------------------------------------------------------
// Learning and binding

void LearnedSkills::masterSkill(const std::string& name) {
  const SkillData* record = SolidDataFacade::getInstance()->getSkillData(name);
  if (!record) return;
  // A skill is known by its number, not its name.
  for (const auto& skill : learned)
    if (skill && skill->record.number == record->number) return;
  learned.push_back(std::make_shared<LearnedSkill>(*record, 1));
  if (hooks().greetLearnedSkill) hooks().greetLearnedSkill(*record);
}

void LearnedSkills::setSkill(const std::string& name, int code) {
  if (!isSkillButton(code)) {
    logLine("スキル" + name + "を割り当てるボタン" + std::to_string(code) + "は存在しません");
    return;
  }
  // Only what the playing data lists: a skill learned since the last store
  // is not there yet.
  const SaveData::MasteredSkillDatas mastered = SaveDataManager::getMasteredSkillDatas();
  auto entry = mastered.masteredSkills.find(name);
  if (entry == mastered.masteredSkills.end()) {
    logLine("スキル" + name + "は習得されていないので割り当てられません");
    return;
  }
  const SkillData* record = SolidDataFacade::getInstance()->getSkillData(name);
  if (!record) return;
  assigned[code] = AssignedSkill(*record, entry->second.skillLevel);
  storeAssignments();
  rebuildHeroine();
}

bool LearnedSkills::fits(const LearnedSkill& skill, int code) { return (code == kExCode) == skill.isEx(); }

bool LearnedSkills::assign(const std::string& name, int code) {
  const std::shared_ptr<LearnedSkill> skill = find(name);
  if (!skill || !isSkillButton(code) || !fits(*skill, code)) return false;
  const std::wstring wide = toWideString(name);
  const auto old = std::find_if(assigned.begin(), assigned.end(),
                                [&wide](const auto& entry) { return entry.second.name == wide; });
  if (old != assigned.end()) assigned.erase(old);
  AssignedSkill record;
  record.setFrom(*skill);
  assigned[code] = record;
  storeAssignments();
  return true;
}

void LearnedSkills::swapButtons(int code, int otherCode) {
  auto a = assigned.find(code), b = assigned.find(otherCode);
  if (a != assigned.end() && b != assigned.end()) {
    std::swap(a->second, b->second);
  } else if (b != assigned.end()) {
    AssignedSkill moved = b->second;
    assigned.erase(b);
    assigned[code] = moved;
  } else if (a != assigned.end()) {
    AssignedSkill moved = a->second;
    assigned.erase(a);
    assigned[otherCode] = moved;
  }
  storeAssignments();
}

bool LearnedSkills::levelUp(const std::string& name) {
  if (!SaveDataManager::getPlayingData() || SaveDataManager::getSkillPoint() == 0) return false;
  const std::shared_ptr<LearnedSkill> skill = find(name);
  if (!skill || skill->level >= skill->record.maxLevel) return false;
  skill->level = std::min(skill->record.maxLevel, skill->level + 1);
  SaveDataManager::addSkillPoint(-1);
  return true;
}

void LearnedSkills::storeAssignments() const {
  std::map<eSkillButton, std::wstring> names;
  for (const auto& [code, record] : assigned) names[static_cast<eSkillButton>(code)] = record.name;
  SaveDataManager::setSkillKeyAssignments(names);
}

void LearnedSkills::rebuildHeroine() const {
  if (hooks().rebuildHeroineSkills) hooks().rebuildHeroineSkills();
}

// ---------------------------------------------------------------------------
// The save's side

void LearnedSkills::clear() {
  learned.clear();
  assigned.clear();
}

void LearnedSkills::restore(const SaveData::MasteredSkillDatas& data) {
  clear();
  const auto& mastered = data.masteredSkills;
  for (const auto& [name, skill] : mastered) addMasteredSkill(name, skill.skillLevel);
  for (const auto& [button, name] : data.keyAssignments) {
    auto it = mastered.find(name);
    if (it != mastered.end()) restoreKeyAssignment(button, it->second.skillLevel, name);
  }
}

void LearnedSkills::addMasteredSkill(const std::string& name, int level) {
  if (const SkillData* record = SolidDataFacade::getInstance()->getSkillData(name))
    learned.push_back(std::make_shared<LearnedSkill>(*record, level));
}

void LearnedSkills::restoreKeyAssignment(int code, int level, const std::string& name) {
  if (const SkillData* record = SolidDataFacade::getInstance()->getSkillData(name))
    assigned[code] = AssignedSkill(*record, level);
}

void LearnedSkills::storeSkillLevels(SkillLevels& out) const {
  for (const auto& skill : learned) {
    if (!skill) continue;
    auto [entry, added] = out.try_emplace(skill->record.name);
    if (added) entry->second.name = skill->record.name;
    entry->second.skillLevel = skill->level;
  }
}
