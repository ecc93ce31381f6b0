// The skill page's screen: the key list it fills from the skill tab, the
// key selection, swaps and cancel, the level-up button, and the level meter
// and gauge for levels and maxima the pictures do not cover.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/SaveDataManager.h"
#include "data/SolidDataFacade.h"
#include "data/SolidDataTables.h"
#include "data/records/SaveRecords.h"
#include "game/GameMain.h"
#include "gui/SkillShapes.h"
#include "services/input/Keyboard.h"
#include "services/input/Mouse.h"
#include "game/screens/menu/GameMenu.h"
#include "game/screens/menu/SkillPage.h"
#include "game/screens/menu/SkillPageItems.h"
#include "game/models/Play.h"
#include "platform/Keys.h"
#include "platform/Log.h"
#include "platform/Services.h"
#include "platform/recording/RecordingPlatform.h"
#include "support/GameReset.h"
#include "support/Records.h"
#include "support/Sounds.h"
#include "game/screens/menu/SkillTab.h"
#include "game/models/LearnedSkills.h"
#include "support/MouseInside.h"

namespace {

using namespace platform::keys;
using V = std::vector<std::string>;

class SkillPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rp = platform::recording::installRecording();
    resetGameState();
    SolidDataFacade::getInstance()->setConstant("MENU_TAB_ANGLE", 30.0);
    SolidDataFacade::getInstance()->setConstant("MENU_TAB_RADIUS", 38.0);
    for (const char* se : {"ui_enter", "ui_cancel", "ui_ng", "container_select", "skill_assign", "skill_levelup"})
      addSE(se, std::string(se) + ".ogg");
    int number = 1;
    for (const char* name : {"mizugiri", "hane", "oonami"}) {
      SkillData& r = SolidDataFacade::getInstance()->tables().skillData[name];
      r.name = name;
      r.secondName = std::string(name) + "!";
      r.text2 = std::string(name) + ".png";
      r.number = number++;
      r.maxLevel = 3;
      r.kindName = std::string(name) == "oonami" ? "EX" : "ATK";
      addPicture("image/I/icon/", r.text2, 1, 48, 48);
    }
    gameMain.playData(-1, false);
    tab = SkillTab::getInstance();
    for (const char* name : {"mizugiri", "hane", "oonami"}) gameMain.play().skills().masterSkill(name);
    SaveDataManager::storeSkills(gameMain.play());
    menu = std::make_unique<GameMenu>();
    screen = std::make_unique<GameMenu::GMCE_Skill>(menu.get());
  }
  void TearDown() override {
    screen.reset();
    menu.reset();
    tab.reset();
    resetGameState();
    platform::uninstall();
  }
  void open() {
    screen->open();
    Tab::selectedTab = -1;
    step();
  }
  // One update with the pointer at `at` and nothing pressed unless asked.
  void step(std::pair<int, int> at = {5, 700}, bool press = false, bool release = false) {
    Keyboard::getInstance()->held.fill(0);
    auto& m = mouseState();
    m.moved = m.x != at.first || m.y != at.second;
    m.x = at.first;
    m.y = at.second;
    m.leftPressed = press;
    m.leftReleased = release;
    m.leftHeldFrames = press ? 1 : 0;
    m.rightPressed = m.rightReleased = false;
    screen->update();
  }
  // Hover first (the focus does not move while a button is held), then press.
  void click(std::pair<int, int> at) {
    step(at);
    step(at, true);
    step(at);
  }
  std::wstring slotName(int slot) {
    return dynamic_cast<SkillPageText*>(screen->texts["keys_name_" + std::to_string(slot)].get())->getContent();
  }
  std::map<int, std::wstring> assigned() const {
    std::map<int, std::wstring> out;
    for (const auto& [code, r] : tab->assignments()) out[code] = r.name;
    return out;
  }

  std::shared_ptr<platform::recording::RecordingPlatform> rp;
  std::shared_ptr<SkillTab> tab;
  std::unique_ptr<GameMenu> menu;
  std::unique_ptr<GameMenu::GMCE_Skill> screen;
  platform::LogCapture log;
};

TEST_F(SkillPageTest, KeyListShowsTheSlotsSkillsAndSkipsButtonsWithoutASlot) {
  gameMain.play().skills().setSkill("hane", SKILL_Z);
  gameMain.play().skills().setSkill("mizugiri", SKILL_KEY3);  // a digit key: no slot on the page
  open();
  EXPECT_EQ(slotName(1), L"hane!");
  EXPECT_EQ(slotName(0), L"　　----　　");
  auto* icon0 = dynamic_cast<GUII_Skill_SideKeyList_Icon*>(screen->dxImages["keys_icon_0"].get());
  auto* icon1 = dynamic_cast<GUII_Skill_SideKeyList_Icon*>(screen->dxImages["keys_icon_1"].get());
  EXPECT_EQ(icon0->shape->picture, -1);
  EXPECT_NE(icon1->shape->picture, -1);
  EXPECT_EQ(screen->selectedKey, -1);
}

TEST_F(SkillPageTest, ClickingTwoSlotsSwapsThemAndCancelEndsASelection) {
  gameMain.play().skills().setSkill("hane", SKILL_ZU);
  open();
  click(SkillTab::keySlotPosition(0));
  EXPECT_EQ(screen->selectedKey, 0);
  auto* field = dynamic_cast<GUII_Skill_KeySelectingField*>(screen->dxImages["keyselfld"].get());
  EXPECT_EQ(field->followedKey(), 0);
  click(SkillTab::keySlotPosition(5));
  EXPECT_EQ(assigned(), (std::map<int, std::wstring>{{SKILL_X, L"hane"}}));
  EXPECT_EQ(screen->selectedKey, -1);
  EXPECT_EQ(slotName(5), L"hane!");

  // Cancel with a slot selected ends the selection and uses the press up.
  click(SkillTab::keySlotPosition(2));
  ASSERT_EQ(screen->selectedKey, 2);
  Keyboard::getInstance()->held.fill(0);
  Keyboard::getInstance()->held[kEscape] = 1;
  mouseState().leftPressed = false;
  screen->update();
  EXPECT_EQ(screen->selectedKey, -1);
  EXPECT_EQ(Keyboard::getInstance()->getHeldFrames(kEscape), 2);
}

TEST_F(SkillPageTest, SkillFirstGoesToTheSlotClickedAfterIt) {
  open();
  for (int i = 0; i < 25; ++i) step();
  const auto [cx, cy] = std::pair<int, int>{tab->grid.getCellX(1), tab->grid.getCellY(1)};
  click({cx, cy});  // picks hane
  EXPECT_EQ(tab->picked(), tab->grid[1]);
  click(SkillTab::keySlotPosition(8));  // EX slot: refused, still picked
  EXPECT_TRUE(tab->assignments().empty());
  EXPECT_EQ(tab->picked(), tab->grid[1]);
  click(SkillTab::keySlotPosition(6));
  EXPECT_EQ(assigned(), (std::map<int, std::wstring>{{SKILL_XS, L"hane"}}));
  EXPECT_EQ(slotName(6), L"hane!");
  EXPECT_EQ(tab->picked(), nullptr);
}

TEST_F(SkillPageTest, LevelUpButtonLevelsOnlyWhenReleasedInside) {
  SaveDataManager::addSkillPoint(2);
  open();
  tab->pickedSkill = tab->grid[0];
  const auto button = std::pair<int, int>{SkillTab::levelUpButtonPosition().first - 10, 266};
  step(button);
  step(button, true);
  step({100, 600}, false, true);  // released outside
  EXPECT_EQ(tab->grid[0]->level(), 1);
  step(button);
  step(button, true);
  step(button, false, true);
  EXPECT_EQ(tab->grid[0]->level(), 2);
  EXPECT_EQ(SaveDataManager::getSkillPoint(), 1);
  auto* burst = dynamic_cast<GUII_Skill_PowUp_Btn_ClickedFireFlower*>(screen->dxImages["side_powup_fireflower_1"].get());
  EXPECT_TRUE(burst->isRegistered());  // the bursts started at once
  EXPECT_DOUBLE_EQ(burst->shape->minDistance, 95.0);
  // With a key slot selected the button does nothing.
  screen->selectedKey = 3;
  step(button);
  step(button, true);
  screen->selectedKey = 3;
  step(button, false, true);
  EXPECT_EQ(tab->grid[0]->level(), 2);
}

TEST_F(SkillPageTest, MeterAndGaugeStayWithinWhatTheyCanShow) {
  struct Frame {
    int levelIndex, maxLevel, frame;
  };
  const Frame frames[] = {{-1, 5, 6}, {0, 1, 6}, {2, 5, 2}, {0, 10, 0}, {1, 10, 1}, {2, 10, 1}, {3, 10, 2}};
  for (const Frame& f : frames)
    EXPECT_EQ(GUII_Skill_LvMeter::levelFrame(f.levelIndex, f.maxLevel), f.frame) << f.levelIndex << "/" << f.maxLevel;
  struct Arc {
    int levelIndex, maxLevel;
    double end, position;
  };
  log.clear();
  const Arc arcs[] = {{-1, 5, -90, -1}, {0, 1, 0, -1}, {4, 5, 270, 4}, {2, 5, 126, 2}, {0, 0, 0, -1}};
  for (const Arc& a : arcs) {
    const auto [end, position] = GUII_Skill_LvMeterGage::arc(a.levelIndex, a.maxLevel, 6, 1.0);
    EXPECT_DOUBLE_EQ(end, a.end) << a.levelIndex << "/" << a.maxLevel;
    EXPECT_DOUBLE_EQ(position, a.position) << a.levelIndex << "/" << a.maxLevel;
  }
  // A maximum level of 0 is said once, when the gauge is given it.
  GUII_Skill_LvMeterGage gauge(screen.get());
  gauge.showLevel(0, 0);
  for (int i = 0; i < 30; ++i) gauge.update(0);
  EXPECT_EQ(log.lines(), V{"スキルの最大レベル0は1として表示します"});
  EXPECT_DOUBLE_EQ(gauge.shape->endAngle, 0.0);

  // A maximum level of 8 on a meter picture of six levels: the highest.
  addPicture("image/UI/menu/", "skilllv.png", 7, 96, 96);
  GUII_Skill_LvMeter meter(screen.get(), 2);
  meter.showLevel(7, 8);
  for (int i = 0; i <= 25; ++i) meter.update(0);
  EXPECT_EQ(meter.getCurrentIndex(), 5u);
  EXPECT_EQ(log.lines().back(), "スキルレベル8の目盛りの絵がないので6番目の絵を出します");
}

}  // namespace
