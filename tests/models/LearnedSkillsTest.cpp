// The learned skills' rules: learning, binding by script and by the page,
// the EX rule, swaps, levels for skill points and the save's side.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/SaveDataManager.h"
#include "data/SolidDataFacade.h"
#include "data/records/SaveRecords.h"
#include "game/GameMain.h"
#include "services/graphics/Logger.h"
#include "services/graphics/Text.h"
#include "game/models/LearnedSkills.h"
#include "game/models/Play.h"
#include "platform/Log.h"
#include "platform/Services.h"
#include "platform/recording/RecordingPlatform.h"
#include "support/GameReset.h"
#include "support/Records.h"

namespace {

using V = std::vector<std::string>;
using Bound = std::map<int, std::wstring>;

class LearnedSkillsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rp = platform::recording::installRecording();
    resetGameState();
    // name, number, kind, maxLevel
    addSkill("mizugiri", 1, "ATK", 5);
    addSkill("hane", 2, "BUF", 3);
    addSkill("oonami", 4, "EX", 1);
    addSkill("twin", 1, "ATK", 5);  // shares mizugiri's number
    skills = &beginEmptyPlay().skills();
    LearnedSkills::hooks().rebuildHeroineSkills = [this] { ++rebuilds; };
  }
  void TearDown() override {
    skills = nullptr;
    resetGameState();
    platform::uninstall();
  }
  // A new play: the skills are the new play's.
  void play() {
    gameMain.playData(-1, false);
    skills = &gameMain.play().skills();
  }
  Bound bound() const {
    Bound out;
    for (const auto& [code, r] : skills->assignments()) out[code] = r.name;
    return out;
  }
  std::map<eSkillButton, std::string> stored() const {
    return SaveDataManager::getMasteredSkillDatas().keyAssignments;
  }
  int level(const std::string& name) const {
    const auto s = skills->find(name);
    return s ? s->level : -1;
  }

  std::shared_ptr<platform::recording::RecordingPlatform> rp;
  LearnedSkills* skills = nullptr;
  platform::LogCapture log;
  int rebuilds = 0;
};

TEST_F(LearnedSkillsTest, LearningIsByNumberAndGreetsOnce) {
  play();
  log.clear();
  std::vector<std::string> greeted;
  // The game's greeting writes the log line; it is kept, and counted.
  const auto installed = LearnedSkills::hooks().greetLearnedSkill;
  LearnedSkills::hooks().greetLearnedSkill = [&](const SkillData& r) {
    greeted.push_back(r.name);
    installed(r);
  };
  skills->masterSkill("hane");
  skills->masterSkill("mizugiri");
  skills->masterSkill("mizugiri");
  skills->masterSkill("twin");  // same number: known already
  skills->masterSkill("nothing");
  ASSERT_EQ(skills->skills().size(), 2u);
  EXPECT_EQ(skills->skills()[0]->record.name, "hane");  // in learning order
  EXPECT_EQ(level("mizugiri"), 1);
  EXPECT_EQ(level("twin"), -1);
  EXPECT_EQ(greeted, (V{"hane", "mizugiri"}));
  const auto& lines = Logger::getInstance()->getPending();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines.back()->text->getLines().front(), L"スキル「mizugiri!」を習得した！");
  EXPECT_EQ(log.lines(), V{"nothingというスキルは存在しません。"});
  // Nothing reaches the playing data before a store.
  EXPECT_EQ(SaveDataManager::getMasteredSkillDatas().masteredSkills.count("hane"), 0u);
  SaveDataManager::storeSkills(gameMain.play());
  EXPECT_EQ(SaveDataManager::getMasteredSkillDatas().masteredSkills.at("hane").skillLevel, 1);
}

TEST_F(LearnedSkillsTest, ScriptsBindOnlyStoredSkillsAndReplaceWhatIsThere) {
  play();
  log.clear();
  skills->masterSkill("hane");
  skills->setSkill("hane", SKILL_X);  // learned, not stored yet
  EXPECT_TRUE(skills->assignments().empty());
  SaveDataManager::storeSkills(gameMain.play());
  skills->masterSkill("mizugiri");
  SaveDataManager::storeSkills(gameMain.play());
  skills->setSkill("hane", SKILL_X);
  skills->setSkill("hane", SKILL_Z);      // may sit on two buttons
  skills->setSkill("mizugiri", SKILL_X);  // a taken button: replaced
  skills->setSkill("hane", 16);
  skills->setSkill("mizugiri", SKILL_KEY3);  // no EX rule, any skill button
  EXPECT_EQ(bound(), (Bound{{SKILL_X, L"mizugiri"}, {SKILL_Z, L"hane"}, {SKILL_KEY3, L"mizugiri"}}));
  EXPECT_EQ(stored(), (std::map<eSkillButton, std::string>{
                          {SKILL_X, "mizugiri"}, {SKILL_Z, "hane"}, {SKILL_KEY3, "mizugiri"}}));
  EXPECT_EQ(rebuilds, 4);
  EXPECT_EQ(log.lines(), (V{"スキルhaneは習得されていないので割り当てられません",
                            "スキルhaneを割り当てるボタン16は存在しません"}));
  // The record holds what the side panel and the key list show.
  const AssignedSkill& x = skills->assignments().at(SKILL_X);
  EXPECT_EQ(x, AssignedSkill(*SolidDataFacade::getInstance()->getSkillData("mizugiri"), 1));
  EXPECT_EQ(x.displayName, L"mizugiri!");
  EXPECT_EQ(x.explanation, L"mizugiri explained");
  EXPECT_EQ(x.iconImage, "mizugiri.png");
  EXPECT_EQ(x.screenshotImage, "mizugiri_ss.png");
  EXPECT_EQ(x.maxLevel, 5);
}

TEST_F(LearnedSkillsTest, AssigningFollowsTheExRuleMovesTheSkillAndRefusesTheUnlearned) {
  play();
  for (const char* name : {"mizugiri", "hane", "oonami"}) skills->masterSkill(name);
  struct Case {
    const char* name;
    int code;
    bool assigns;
  };
  const Case cases[] = {
      {"oonami", SKILL_ZU, false},    // EX skill, not the EX button
      {"mizugiri", SKILL_ZX, false},  // the EX button takes only EX skills
      {"twin", SKILL_Z, false},       // not learned (its number is)
      {"nothing", SKILL_Z, false},    // no such skill
      {"mizugiri", 0, false},         // no skill button
      {"oonami", SKILL_ZX, true},    {"mizugiri", SKILL_X, true},
      {"mizugiri", SKILL_ZU, true},  // leaves SKILL_X
      {"hane", SKILL_ZU, true},      // a taken button: mizugiri is off every button
  };
  for (const Case& c : cases) EXPECT_EQ(skills->assign(c.name, c.code), c.assigns) << c.name << " " << c.code;
  EXPECT_EQ(bound(), (Bound{{SKILL_ZX, L"oonami"}, {SKILL_ZU, L"hane"}}));
  EXPECT_EQ(stored(), (std::map<eSkillButton, std::string>{{SKILL_ZX, "oonami"}, {SKILL_ZU, "hane"}}));
  EXPECT_EQ(rebuilds, 0);  // the page's closing rebuilds her
  // A skill on two buttons (by script) leaves only the first of them.
  SaveDataManager::storeSkills(gameMain.play());
  skills->setSkill("mizugiri", SKILL_X);
  skills->setSkill("mizugiri", SKILL_Z);
  EXPECT_TRUE(skills->assign("mizugiri", SKILL_XU));
  EXPECT_EQ(
      bound(),
      (Bound{{SKILL_XU, L"mizugiri"}, {SKILL_Z, L"mizugiri"}, {SKILL_ZX, L"oonami"}, {SKILL_ZU, L"hane"}}));
}

TEST_F(LearnedSkillsTest, SwapsExchangeOrMoveAndAlwaysStore) {
  play();
  skills->restoreKeyAssignment(SKILL_ZU, 1, "mizugiri");
  skills->restoreKeyAssignment(SKILL_X, 1, "hane");
  skills->swapButtons(SKILL_ZU, SKILL_X);
  EXPECT_EQ(bound(), (Bound{{SKILL_ZU, L"hane"}, {SKILL_X, L"mizugiri"}}));
  skills->swapButtons(SKILL_Z, SKILL_X);  // onto an empty button: moves
  EXPECT_EQ(bound(), (Bound{{SKILL_ZU, L"hane"}, {SKILL_Z, L"mizugiri"}}));
  skills->swapButtons(SKILL_ZU, SKILL_ZS);
  EXPECT_EQ(bound(), (Bound{{SKILL_ZS, L"hane"}, {SKILL_Z, L"mizugiri"}}));
  SaveDataManager::getPlayingData()->masteredSkillDatas.keyAssignments.clear();
  skills->swapButtons(SKILL_ZD, SKILL_XU);  // two empty buttons: stored all the same
  EXPECT_EQ(stored().size(), 2u);
}

TEST_F(LearnedSkillsTest, LevelsRiseForAPointUpToTheCapAndOnlyForLearnedSkills) {
  skills->masterSkill("hane");            // cap 3
  EXPECT_FALSE(skills->levelUp("hane"));  // no playing data
  play();                                 // restores the (empty) learned list of a new play
  EXPECT_TRUE(skills->skills().empty());
  skills->masterSkill("hane");
  EXPECT_FALSE(skills->levelUp("hane"));  // no points
  SaveDataManager::addSkillPoint(5);
  EXPECT_FALSE(skills->levelUp("mizugiri"));  // not learned
  EXPECT_EQ(SaveDataManager::getSkillPoint(), 5);
  EXPECT_TRUE(skills->levelUp("hane"));
  EXPECT_TRUE(skills->levelUp("hane"));
  EXPECT_EQ(level("hane"), 3);
  EXPECT_FALSE(skills->levelUp("hane"));  // at the cap: nothing spent
  EXPECT_EQ(level("hane"), 3);
  EXPECT_EQ(SaveDataManager::getSkillPoint(), 3);
  // A level above the cap (an old save) rises no further and is kept.
  skills->addMasteredSkill("mizugiri", 9);
  EXPECT_FALSE(skills->levelUp("mizugiri"));
  EXPECT_EQ(level("mizugiri"), 9);
}

TEST_F(LearnedSkillsTest, TheSavesSideClearsRestoresAndStoresLevels) {
  play();
  skills->masterSkill("hane");
  skills->restoreKeyAssignment(SKILL_X, 2, "hane");
  skills->clear();
  EXPECT_TRUE(skills->skills().empty());
  EXPECT_TRUE(skills->assignments().empty());
  log.clear();
  skills->addMasteredSkill("mizugiri", 4);
  skills->addMasteredSkill("nothing", 2);  // no record: skipped
  skills->restoreKeyAssignment(SKILL_Z, 4, "mizugiri");
  skills->restoreKeyAssignment(SKILL_X, 1, "nothing");
  EXPECT_EQ(skills->skills().size(), 1u);
  EXPECT_EQ(bound(), (Bound{{SKILL_Z, L"mizugiri"}}));
  EXPECT_EQ(skills->assignments().at(SKILL_Z).level, 4);
  // The missing record is said once.
  EXPECT_EQ(log.lines().size(), 1u);
  // Levels go into the map, adding missing names; other entries stay.
  LearnedSkills::SkillLevels levels{{"other", {"other", 4}}, {"mizugiri", {"mizugiri", 1}}};
  skills->storeSkillLevels(levels);
  EXPECT_EQ(levels.at("mizugiri").skillLevel, 4);
  EXPECT_EQ(levels.at("other").skillLevel, 4);
  EXPECT_EQ(levels.size(), 2u);
}

}  // namespace
