// The skill page's tab: its grid over the learned skills, the page's own
// assigning and levelling (sounds, the picked skill, the side panel), its
// input and the grid's cells.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/SaveDataManager.h"
#include "data/records/SaveRecords.h"
#include "game/GameMain.h"
#include "services/graphics/Text.h"
#include "services/input/Keyboard.h"
#include "services/input/Mouse.h"
#include "game/screens/menu/SkillTab.h"
#include "game/models/LearnedSkills.h"
#include "game/models/Play.h"
#include "platform/Keys.h"
#include "platform/Log.h"
#include "platform/Services.h"
#include "platform/recording/RecordingPlatform.h"
#include "support/GameReset.h"
#include "support/Records.h"
#include "support/Sounds.h"
#include "support/MouseInside.h"

namespace {

using namespace platform::keys;
using V = std::vector<std::string>;

class SkillTabTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rp = platform::recording::installRecording();
    resetGameState();
    // The page shows a play.
    beginEmptyPlay();
    for (const char* se : {"ui_enter", "ui_cancel", "ui_ng", "container_select", "skill_assign", "skill_levelup",
                           "sort"})
      addSE(se, std::string(se) + ".ogg");
    // name, number, kind, maxLevel
    addSkill("mizugiri", 1, "ATK", 5);
    addSkill("hane", 2, "BUF", 3);
    addSkill("oonami", 4, "EX", 1);
    addSkill("ukiishi", 5, "BUF", 1);
    tab = SkillTab::getInstance();
    LearnedSkills::hooks().rebuildHeroineSkills = [this] { ++rebuilds; };
  }
  void TearDown() override {
    tab.reset();
    resetGameState();
    platform::uninstall();
  }
  void play() { gameMain.playData(-1, false); }
  void learn(std::initializer_list<const char*> names) {
    for (const char* name : names) gameMain.play().skills().masterSkill(name);
  }
  // The grid's cell of a learned skill, once the page was shown.
  std::shared_ptr<SkillTab::SkillInTab> learned(const std::string& name) {
    for (const auto& s : tab->grid)
      if (s->record().name == name) return s;
    return nullptr;
  }
  std::vector<std::string> played() {
    nextUpdateStep();
    return takePlayedSounds(*rp, seen);
  }
  std::map<int, std::wstring> assigned() const {
    std::map<int, std::wstring> out;
    for (const auto& [code, r] : tab->assignments()) out[code] = r.name;
    return out;
  }
  // A frame of input: keys held for the given frames, no mouse activity;
  // the pointer lands where the last frame warped it, as the mouse's update
  // puts it.
  void keys(std::initializer_list<std::pair<int, int>> held) {
    Keyboard& k = *Keyboard::getInstance();
    k.held.fill(0);
    for (auto [code, frames] : held) k.held[code] = frames;
    auto& m = mouseState();
    m.leftPressed = m.leftReleased = m.rightPressed = m.rightReleased = m.moved = false;
    if (m.warpX != -1) m.x = m.warpX, m.y = m.warpY;
    m.warpX = m.warpY = -1;
  }
  std::pair<int, int> warp() const { return {Mouse::getInstance()->pendingWarp().first, Mouse::getInstance()->pendingWarp().second}; }

  std::shared_ptr<platform::recording::RecordingPlatform> rp;
  std::shared_ptr<SkillTab> tab;
  platform::LogCapture log;
  std::size_t seen = 0;
  int rebuilds = 0;
};

TEST_F(SkillTabTest, KeySlotsAndCodesConvertBothWays) {
  const std::pair<int, int> table[] = {{0, SKILL_ZU}, {1, SKILL_Z}, {2, SKILL_ZS}, {3, SKILL_ZD}, {4, SKILL_XU},
                                       {5, SKILL_X},  {6, SKILL_XS}, {7, SKILL_XD}, {8, SKILL_ZX}};
  for (auto [slot, code] : table) {
    EXPECT_EQ(SkillTab::keyIndexToCode(slot), code) << slot;
    EXPECT_EQ(SkillTab::codeToKeyIndex(code), slot) << code;
    EXPECT_TRUE(SkillTab::hasKeySlot(code));
  }
  for (int slot : {-1, 9, 12}) EXPECT_EQ(SkillTab::keyIndexToCode(slot), 0) << slot;
  for (int code : {0, int{SKILL_D}, int{SKILL_JUMP_CANCEL}, int{SKILL_FLIGHT}, int{SKILL_KEY3}, 99}) {
    EXPECT_EQ(SkillTab::codeToKeyIndex(code), 0) << code;
    EXPECT_FALSE(SkillTab::hasKeySlot(code)) << code;
  }
  // The key list's places at scale 1, and what the buttons there answer.
  EXPECT_EQ(SkillTab::keySlotPosition(0), (std::pair<int, int>{614, 80}));
  EXPECT_EQ(SkillTab::keySlotPosition(7), (std::pair<int, int>{614 + 212 + 126, 155}));
  EXPECT_EQ(SkillTab::keySlotPosition(8), (std::pair<int, int>{614 + 424, 80}));
  EXPECT_EQ(SkillTab::levelUpButtonPosition(), (std::pair<int, int>{1116, 250}));
  EXPECT_EQ(SkillTab::keySlotAt(614, 80), 0);
  EXPECT_EQ(SkillTab::keySlotAt(614 + 42, 105), 1);
  EXPECT_EQ(SkillTab::keySlotAt(640, 360), -1);
}

TEST_F(SkillTabTest, TheGridFollowsTheLearnedSkillsSortedWhenShown) {
  play();
  learn({"ukiishi", "mizugiri"});
  tab->show();
  ASSERT_EQ(tab->grid.size(), 2u);
  EXPECT_EQ(tab->grid[0]->record().name, "mizugiri");
  const auto ukiishi = tab->grid[1];
  tab->current.setFrom(*ukiishi->skill);
  tab->hide();
  // Learned while the page is closed: there when it is shown again, each
  // skill keeping its cell, and the side panel keeps its skill.
  learn({"hane"});
  tab->show();
  ASSERT_EQ(tab->grid.size(), 3u);
  EXPECT_EQ(tab->grid[1]->record().name, "hane");
  EXPECT_EQ(tab->grid[2], ukiishi);
  EXPECT_EQ(tab->current.name, L"ukiishi");
  tab->hide();
  // Another play's skills replace them all, and the side panel empties.
  play();
  gameMain.play().skills().addMasteredSkill("hane", 2);
  tab->show();
  ASSERT_EQ(tab->grid.size(), 1u);
  EXPECT_EQ(tab->grid[0]->level(), 2);
  EXPECT_EQ(tab->current, SkillTab::AssignedSkill());
  tab->hide();
}

TEST_F(SkillTabTest, PickedSkillsObeyTheExRuleAndMoveOffTheirOldKey) {
  play();
  learn({"mizugiri", "oonami"});
  tab->show();
  const auto mizugiri = learned("mizugiri"), oonami = learned("oonami");
  struct Case {
    std::shared_ptr<SkillTab::SkillInTab> skill;
    int slot;
    bool assigns;
  };
  const Case cases[] = {{oonami, 0, false}, {mizugiri, 8, false}, {oonami, 8, true}, {mizugiri, 5, true}};
  played();
  for (const Case& c : cases) {
    tab->pickedSkill = c.skill;
    tab->assignPickedSkill(c.slot);
    EXPECT_EQ(played(), V{c.assigns ? "sound/se/skill_assign.ogg" : "sound/se/ui_ng.ogg"}) << c.slot;
    EXPECT_EQ(tab->picked() != nullptr, !c.assigns) << c.slot;  // refused: still picked
  }
  EXPECT_EQ(assigned(), (std::map<int, std::wstring>{{SKILL_ZX, L"oonami"}, {SKILL_X, L"mizugiri"}}));
  tab->pickedSkill = mizugiri;
  tab->assignPickedSkill(0);
  EXPECT_EQ(played(), V{"sound/se/skill_assign.ogg"});
  EXPECT_EQ(assigned(), (std::map<int, std::wstring>{{SKILL_ZX, L"oonami"}, {SKILL_ZU, L"mizugiri"}}));
  EXPECT_EQ(SaveDataManager::getMasteredSkillDatas().keyAssignments.at(SKILL_ZU), "mizugiri");
  EXPECT_EQ(rebuilds, 0);
  // Swapping slots moves what is on them, silently.
  tab->swapKeys(0, 8);
  EXPECT_EQ(assigned(), (std::map<int, std::wstring>{{SKILL_ZX, L"mizugiri"}, {SKILL_ZU, L"oonami"}}));
  EXPECT_TRUE(played().empty());
  // The page's closing stores the skills and rebuilds her.
  tab->hide();
  EXPECT_EQ(rebuilds, 1);
  EXPECT_EQ(SaveDataManager::getMasteredSkillDatas().masteredSkills.count("oonami"), 1u);
}

TEST_F(SkillTabTest, LevelUpRaisesThePickedSkillAndShowsIt) {
  play();
  learn({"hane"});  // cap 3
  tab->show();
  const auto hane = learned("hane");
  tab->pickedSkill = hane;
  EXPECT_FALSE(tab->levelUp());  // no points
  SaveDataManager::addSkillPoint(5);
  tab->pickedSkill.reset();
  EXPECT_FALSE(tab->levelUp());  // nothing picked
  played();
  tab->pickedSkill = hane;
  EXPECT_TRUE(tab->levelUp());
  EXPECT_TRUE(tab->levelUp());
  EXPECT_FALSE(tab->levelUp());  // at the cap
  EXPECT_EQ(hane->level(), 3);
  EXPECT_EQ(tab->current.level, 3);
  EXPECT_EQ(tab->current.name, L"hane");
  EXPECT_EQ(SaveDataManager::getSkillPoint(), 3);
  EXPECT_EQ(played(), (V{"sound/se/skill_levelup.ogg"}));  // once per step
  tab->hide();
}

// ---------------------------------------------------------------------------
// The page's input

class SkillInputTest : public SkillTabTest {
 protected:
  void SetUp() override {
    SkillTabTest::SetUp();
    play();
    learn({"mizugiri", "hane", "oonami", "ukiishi"});
    tab->show();  // sorted: mizugiri, hane, oonami, ukiishi
    Tab::selectedTab = -1;
    tab->keyboardMode = true;
    played();
  }
  void TearDown() override {
    tab->hide();
    SkillTabTest::TearDown();
  }
  void step(std::initializer_list<std::pair<int, int>> held) {
    keys(held);
    tab->update(30);
  }
  std::string selected() const {
    const auto s = tab->grid.selected.lock();
    return s ? s->record().name : "-";
  }
};

TEST_F(SkillInputTest, KeyboardCursorMovesOverTheKeySlotsAndWarpsThePointer) {
  tab->pickedSkill = tab->grid[0];
  step({});
  EXPECT_EQ(tab->keyCursor, 0);  // a picked skill starts on slot 0
  EXPECT_EQ(warp(), SkillTab::keySlotPosition(0));
  struct Case {
    int from, key, to;
    bool picked;
  };
  const Case cases[] = {
      {1, kLeft, 0, true},   {0, kLeft, 0, true},  {4, kLeft, 0, true},   {0, kRight, 4, true},
      {5, kRight, 8, true},  {8, kRight, 8, true}, {0, kUp, 0, true},     {2, kDown, 3, true},
      {7, kDown, 12, true},  {8, kDown, 12, true}, {12, kUp, 8, true},    {3, kDown, -1, true},
      {7, kDown, -1, false}, {12, kLeft, -1, true},
  };
  for (const Case& c : cases) {
    tab->pickedSkill = c.picked ? tab->grid[0] : nullptr;
    tab->pickedFrames = 5;
    tab->keyCursor = c.from;
    step({{c.key, 1}});
    EXPECT_EQ(tab->keyCursor, c.to) << c.from << " " << c.key;
    if (c.to >= 0 && c.to < 9 && c.to != c.from) {
      EXPECT_EQ(warp(), SkillTab::keySlotPosition(c.to)) << c.from;
    }
    if (c.to == 12) {
      EXPECT_EQ(warp(), SkillTab::levelUpButtonPosition()) << c.from;
    }
  }
  // Into the grid at element 1, or at the picked skill from the button.
  tab->pickedSkill.reset();
  tab->keyCursor = 3;
  step({{kDown, 1}});
  EXPECT_EQ(selected(), "hane");
  tab->pickedSkill = tab->grid[3];
  tab->pickedFrames = 5;
  tab->keyCursor = 12;
  step({{kLeft, 1}});
  EXPECT_EQ(selected(), "ukiishi");
  // Mouse activity hands the cursor back to the pointer.
  tab->keyCursor = 4;
  keys({});
  mouseState().moved = true;
  tab->navigate(true, false);
  EXPECT_EQ(tab->keyCursor, -1);
}

TEST_F(SkillInputTest, GridEdgesLeadToTheKeysTheButtonOrTheRing) {
  // Up from the top row while browsing: key slot 3.
  tab->grid.selectIndex(1);
  step({{kUp, 1}});
  EXPECT_EQ(tab->keyCursor, 3);
  EXPECT_EQ(selected(), "-");
  // Right from the last element: the button only while a skill is picked.
  tab->keyCursor = -1;
  tab->grid.selectIndex(3);
  step({{kRight, 1}});
  EXPECT_EQ(tab->keyCursor, -1);
  tab->pickedSkill = tab->grid[0];
  tab->pickedFrames = 5;
  tab->grid.selectIndex(3);
  step({{kRight, 1}});
  EXPECT_EQ(tab->keyCursor, 12);
  // Left in column 0 while browsing gives the input to the ring.
  tab->pickedSkill.reset();
  tab->keyCursor = -1;
  tab->grid.selectIndex(2);
  played();
  step({{kLeft, 1}});
  EXPECT_EQ(Tab::selectedTab, 1);
  EXPECT_EQ(played(), V{"sound/se/ui_cancel.ogg"});
  // Left on slot 0 does nothing at first, but its repeat leaves the page.
  Tab::selectedTab = -1;
  tab->keyCursor = 0;
  step({{kLeft, 1}});
  EXPECT_EQ(Tab::selectedTab, -1);
  step({{kLeft, 25}});
  EXPECT_EQ(Tab::selectedTab, 1);
}

TEST_F(SkillInputTest, KeySelectedConfirmAssignsByTheExRule) {
  tab->selectedKeyCode = SKILL_ZU;
  step({});  // first frame: the grid's first element
  EXPECT_EQ(selected(), "mizugiri");
  tab->grid.selectIndex(2);  // oonami, EX
  step({{kZ, 1}});
  EXPECT_EQ(played(), V{"sound/se/ui_ng.ogg"});
  EXPECT_TRUE(tab->assignments().empty());
  EXPECT_EQ(tab->selectedKeyCode, 0);  // the choice is over all the same
  tab->selectedKeyCode = SKILL_ZU;
  tab->grid.selectIndex(1);
  step({{kEnter, 1}});
  EXPECT_EQ(assigned(), (std::map<int, std::wstring>{{SKILL_ZU, L"hane"}}));
  EXPECT_TRUE(tab->assignedThisFrame);
  EXPECT_EQ(tab->keyCursor, 0);
  EXPECT_EQ(warp(), SkillTab::keySlotPosition(0));
  EXPECT_EQ(selected(), "-");
}

TEST_F(SkillInputTest, MouseClickOnAnotherKeySlotKeepsTheChoiceOpen) {
  tab->keyboardMode = false;
  auto& m = mouseState();
  auto click = [&](std::pair<int, int> at) {
    keys({});
    m.x = at.first;
    m.y = at.second;
    m.leftPressed = true;
    tab->selectedKeyCode = SKILL_ZU;
    tab->update(30);
  };
  click(SkillTab::keySlotPosition(5));
  EXPECT_FALSE(tab->assignedThisFrame);
  EXPECT_EQ(tab->selectedKeyCode, SKILL_ZU);  // left for the screen to swap
  click({100, 600});  // nowhere: the choice ends without a skill
  EXPECT_TRUE(tab->assignedThisFrame);
  EXPECT_EQ(tab->selectedKeyCode, 0);
  EXPECT_TRUE(tab->assignments().empty());
}

TEST_F(SkillInputTest, KeyboardPickThenConfirmOnASlotAsksForTheKey) {
  tab->grid.selectIndex(1);
  step({{kEnter, 1}});
  EXPECT_EQ(tab->picked(), tab->grid[1]);
  step({{kEnter, 2}});
  EXPECT_EQ(tab->keyCursor, 0);
  step({{kRight, 1}});
  EXPECT_EQ(tab->keyCursor, 4);
  step({{kEnter, 1}});
  EXPECT_TRUE(tab->waitingForKey);
  EXPECT_EQ(tab->keyCursor, -1);
  // Cancel unpicks.
  step({});
  EXPECT_FALSE(tab->waitingForKey);
  step({{kEscape, 1}});
  EXPECT_EQ(tab->picked(), nullptr);
}

// ---------------------------------------------------------------------------
// The cells

TEST_F(SkillTabTest, CellsDrawTheirLevelBarInItsBandColour) {
  addPicture("image/UI/menu/", "normal_skill.png", 1, 164, 40);
  addPicture("image/UI/menu/", "ex_skill.png", 1, 164, 40);
  struct Case {
    int level, maxLevel;
    std::string bar;  // empty: no bar
  };
  // left = x - 330 / 4 + 21 = 539 for x 600; the bar spans left + 25 ..
  const Case cases[] = {
      {1, 5, "drawBox(564,311,584,314,0x6464FF,true)"},
      {3, 5, "drawBox(564,311,625,314,0xFFFF1E,true)"},
      {4, 5, "drawBox(564,311,645,314,0xFF8C00,true)"},
      {5, 5, "drawBox(564,311,666,314,0xFF0000,true)"},
      {2, 4, "drawBox(564,311,615,314,0xFFFF1E,true)"},
      {1, 1, ""},
  };
  for (const Case& c : cases) {
    SkillData r;
    r.name = "x";
    r.maxLevel = c.maxLevel;
    SkillTab::SkillInTab cell(std::make_shared<LearnedSkill>(r, c.level));
    rp->clearCalls();
    EXPECT_EQ(cell.drawCell(600, 300, 435, 0, 765, 720, 255), 1);
    std::string bar;
    for (const std::string& call : rp->texts())
      if (call.rfind("drawBox(564,311", 0) == 0) bar = call;
    EXPECT_EQ(bar, c.bar) << c.level << "/" << c.maxLevel;
  }
}

TEST_F(SkillTabTest, OnlyThePickedCellPulsesRed) {
  learn({"mizugiri", "oonami"});
  tab->show();
  tab->pickedSkill = tab->grid[1];
  tab->frame = 0;
  auto marks = [&](SkillTab::SkillInTab& cell) {
    rp->clearCalls();
    cell.drawCell(600, 300, 435, 0, 765, 720, 255);
    int n = 0;
    for (const std::string& call : rp->texts()) n += call == "drawBox(518,280,682,320,0xFF0000,true)";
    return n;
  };
  EXPECT_EQ(marks(*tab->grid[0]), 0);
  EXPECT_EQ(marks(*tab->grid[1]), 1);
  EXPECT_EQ(rp->texts()[1], "setBlend(2,100)");
}

}  // namespace
