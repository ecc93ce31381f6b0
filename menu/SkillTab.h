// The skill page of the game menu. For now only the learned skills and the
// button assignments that the playing data moves in and out; the page comes
// with the game menu.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "data/records/SaveRecords.h"
#include "shell/Singleton.h"

class SkillTab : public Singleton<SkillTab> {
 public:
  using SkillLevels = std::map<std::string, SaveData::MasteredSkillDatas::MasteredSkillData>;

  void clear() {
    learned.clear();
    assignments.clear();
  }
  void addMasteredSkill(const std::string& name, int level) { learned.emplace_back(name, level); }
  void restoreKeyAssignment(eSkillButton button, int level, const std::string& name) {
    assignments[button] = {name, level};
  }
  // Every learned skill's level into the map, adding missing names.
  void storeSkillLevels(SkillLevels& out) const {
    for (const auto& [name, level] : learned) {
      auto& entry = out[name];
      entry.name = name;
      entry.skillLevel = level;
    }
  }

  // (name, level) in the order learned.
  std::vector<std::pair<std::string, int>> learned;
  // Button -> (name, level).
  std::map<eSkillButton, std::pair<std::string, int>> assignments;

 private:
  friend class Singleton<SkillTab>;
  SkillTab() = default;
};
