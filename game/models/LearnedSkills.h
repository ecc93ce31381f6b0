// The heroine's learned skills: each skill she has learned with its level,
// the skill on each button, and the rules of learning, binding and levelling.
// One play's (game/models/Play). Her level-ups and the event scripts learn and
// bind skills through it, the skill page (game/screens/menu/SkillTab) shows it and
// changes it, and the save moves it in and out through the play. It draws
// nothing, reads no input and knows no heroine: her skills are rebuilt from
// the playing data, and what it does to her goes through hooks(), which the
// game installs.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/records/SaveRecords.h"
#include "data/records/SkillButton.h"
#include "data/records/SkillRecords.h"

// One learned skill: a copy of its record and its level (1 or more).
struct LearnedSkill {
  LearnedSkill(const SkillData& record_, int level_) : record(record_), level(level_) {}
  bool isEx() const { return record.kindName == "EX"; }

  SkillData record;
  int level;
};

// A skill as a button holds it and as the skill page's side panel shows it;
// the level is the one it had when the record was made.
struct AssignedSkill {
  AssignedSkill() = default;
  AssignedSkill(const SkillData& record, int level_);
  void setFrom(const LearnedSkill& skill) { *this = AssignedSkill(skill.record, skill.level); }
  bool operator==(const AssignedSkill&) const = default;

  std::wstring name;
  std::wstring displayName;
  std::wstring explanation;
  std::string iconImage = "empty.png";
  std::string screenshotImage = "empty.png";
  int level = 0;
  int maxLevel = 5;
};

class LearnedSkills {
 public:
  // The button that takes only EX skills (Z and X together), and takes
  // nothing else.
  static constexpr int kExCode = SKILL_ZX;

  using Skills = std::vector<std::shared_ptr<LearnedSkill>>;
  using Assignments = std::map<int, AssignedSkill>;

  // What learning and binding do to the heroine; empty, nothing happens.
  struct Hooks {
    // She rebuilds her skills from the playing data.
    std::function<void()> rebuildHeroineSkills;
    // A skill was learned: its message-log line, and on her the rings and
    // the label that greet it.
    std::function<void(const SkillData&)> greetLearnedSkill;
  };
  static Hooks& hooks();

  // In learning order (a restored save: in name order).
  const Skills& skills() const { return learned; }
  // The learned skill of that name; null when she has not learned it.
  std::shared_ptr<LearnedSkill> find(const std::string& name) const;
  // The skill on each button; at most one record per button.
  const Assignments& assignments() const { return assigned; }

  // Learns the skill at level 1 at the end of the list and greets it; a
  // skill of a number already learned, or without a record, is not learned
  // again. The playing data hears of it with the next store.
  void masterSkill(const std::string& name);
  // Puts a skill the playing data lists as mastered on a button, at the
  // level stored there: whatever was on the button goes, the skill stays on
  // any other button and the EX rule does not apply. Stores the assignments
  // and rebuilds the heroine. Codes that are no skill button, and skills the
  // playing data does not list, are refused with a line.
  void setSkill(const std::string& name, int code);
  // The EX rule: the EX button takes only EX skills, every other button
  // only the others.
  static bool fits(const LearnedSkill& skill, int code);
  // Puts a learned skill on a button by the EX rule: it leaves the button it
  // sat on, and whatever was on this one goes. Stores the assignments; the
  // heroine is rebuilt when the skill page closes. False, and nothing
  // changes, for a skill not learned, a code that is no skill button or a
  // skill the button does not fit.
  bool assign(const std::string& name, int code);
  // Exchanges the skills of two buttons (a skill moves onto an empty one)
  // and stores the assignments, whatever moved. No EX rule.
  void swapButtons(int code, int otherCode);
  // The learned skill one level up for one skill point of the playing data;
  // false, and nothing spent, without playing data or a point, for a skill
  // not learned or one at its cap.
  bool levelUp(const std::string& name);

  // The assignments into the playing data.
  void storeAssignments() const;
  void rebuildHeroine() const;

  // ---- The save's side.
  using SkillLevels = std::map<std::string, SaveData::MasteredSkillDatas::MasteredSkillData>;
  // Every learned skill's level into the map, adding missing names; other
  // entries stay.
  void storeSkillLevels(SkillLevels& out) const;
  // The learned skills of the data in name order, then the assignments of
  // those skills (the others are dropped); what was here goes.
  void restore(const SaveData::MasteredSkillDatas& data);
  // Empties the learned list and the assignments.
  void clear();
  // Appends a learned skill; a name without a record is skipped.
  void addMasteredSkill(const std::string& name, int level);
  // The skill on a button; a name without a record is skipped.
  void restoreKeyAssignment(int code, int level, const std::string& name);

 private:
  Skills learned;
  Assignments assigned;
};
