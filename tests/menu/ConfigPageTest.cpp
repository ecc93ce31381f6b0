#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

#include "data/SaveDataManager.h"
#include "data/SolidDataFacade.h"
#include "data/records/SaveRecords.h"
#include "game/GameMain.h"
#include "gui/Button.h"
#include "services/input/Keyboard.h"
#include "services/input/Mouse.h"
#include "game/screens/menu/ConfigScreen.h"
#include "game/screens/menu/ConfigTab.h"
#include "game/screens/menu/GameMenu.h"
#include "platform/Keys.h"
#include "platform/Services.h"
#include "platform/recording/RecordingPlatform.h"
#include "support/GameReset.h"
#include "support/Records.h"
#include "game/screens/menu/Tab.h"
#include "support/MouseInside.h"

namespace {

using namespace platform::keys;

class ConfigPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rp = platform::recording::installRecording();
    resetGameState();
    SolidDataFacade::getInstance()->setConstant("MENU_TAB_ANGLE", 30.0);
    SolidDataFacade::getInstance()->setConstant("MENU_TAB_RADIUS", 38.0);
    for (const char* se : {"ui_enter", "ui_cancel", "container_select", "menu_on"})
      addSE(se, std::string(se) + ".ogg");
  }
  void TearDown() override {
    screen.reset();
    menu.reset();
    resetGameState();
    platform::uninstall();
  }
  void play() { gameMain.playData(-1, false); }
  SaveData::ConfigData& config() { return SaveDataManager::getPlayingData()->configData; }
  void build() {
    menu = std::make_unique<GameMenu>();
    screen = std::make_unique<GameMenu::GMCE_Config>(menu.get());
  }
  GUII_Config_LineText& text(int row, int column) {
    return dynamic_cast<GUII_Config_LineText&>(*screen->texts.at("config_" + std::to_string(row) + "_" +
                                                                 std::to_string(column)));
  }
  // The pointer at x over a row, as a click sees it.
  void pointAt(int x, int row) {
    auto& m = mouseState();
    m.x = x;
    m.y = 260 + 28 * row;
  }
  void hold(int code, int frames) { Keyboard::getInstance()->held[code] = frames; }

  std::shared_ptr<platform::recording::RecordingPlatform> rp;
  std::unique_ptr<GameMenu> menu;
  std::unique_ptr<GameMenu::GMCE_Config> screen;
};

TEST_F(ConfigPageTest, RowsSitTwentyEightApartWithTheirCellsAndButtons) {
  play();
  config().BGMVolume = 0.65;
  build();
  struct Case {
    int row, column;
    float x;
  };
  // At 1280 x 720: rows from y 260, labels at 524, choices 60 either side
  // of 716, the meters and their value texts at 716.
  const Case cases[] = {{0, -1, 524}, {0, 0, 656}, {0, 1, 776}, {1, 1, 716}, {4, -1, 524}, {7, 1, 776},
                        // highlights: a two-choice row's current choice, a meter's value point
                        {0, -2, 656}, {1, -2, 746}, {2, -2, 816}, {4, -2, 730}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.column));
    const Point<float> at = ConfigCell{c.row, configIsMeter[c.row], configChoiceCounts[c.row], c.column}.position();
    EXPECT_EQ(at.x, c.x);
    EXPECT_EQ(at.y, 260 + 28 * c.row);
  }
  // A button per choice, one per meter (200 wide), in the table by position.
  for (int row = 0; row < kConfigRows; ++row) {
    SCOPED_TRACE(row);
    const int y = 260 + 28 * row;
    if (configIsMeter[row]) {
      Button* b = screen->buttonAt(716, y);
      ASSERT_TRUE(b);
      EXPECT_EQ(screen->namedButtons["config_" + std::to_string(row) + "_1"], b);
      EXPECT_TRUE(b->contains({617, y}));
      EXPECT_FALSE(b->contains({616, y}));
      EXPECT_TRUE(b->mouseUp && b->mouseDrag && !b->mouseDown);
    } else {
      ASSERT_TRUE(screen->buttonAt(656, y));
      ASSERT_TRUE(screen->buttonAt(776, y));
      EXPECT_TRUE(screen->buttonAt(656, y)->mouseDown);
      EXPECT_FALSE(screen->buttonAt(656, y)->contains({716, y}));
    }
  }
  EXPECT_EQ(screen->buttonTable.size(), 3u);  // columns 656, 716 and 776
}

TEST_F(ConfigPageTest, MeterCellsLieOnTheirStepsAndThePointerChoosesTheNearestStep) {
  build();
  // The keyboard's points: 10 pixels a step on the volume meters, the end
  // steps 2 pixels inside.
  const auto& bgm = configCellPositions.at(1);
  ASSERT_EQ(bgm.size(), 21u);
  EXPECT_FLOAT_EQ(bgm.at(0).x, 618);
  EXPECT_FLOAT_EQ(bgm.at(13).x, 746);
  EXPECT_FLOAT_EQ(bgm.at(20).x, 814);
  ASSERT_EQ(configCellPositions.at(4).size(), 8u);
  EXPECT_EQ(configCellPositions.at(0).size(), 2u);
  for (int row : {1, 4})
    for (const auto& [j, at] : configCellPositions.at(row))
      EXPECT_EQ(ConfigLayout::meterValueAt(static_cast<int>(at.x), configChoiceCounts[row]), j) << row << " " << j;

  struct Case {
    int x, n, value;
  };
  const Case cases[] = {{500, 21, 0}, {611, 21, 0}, {620, 21, 0}, {621, 21, 1}, {746, 21, 13},
                        {811, 21, 20}, {2000, 21, 20}, {630, 8, 0}, {631, 8, 1}, {816, 8, 7}};
  for (const Case& c : cases) EXPECT_EQ(ConfigLayout::meterValueAt(c.x, c.n), c.value) << c.x << " of " << c.n;
}

TEST_F(ConfigPageTest, ChoosingActsAtOnceOnThePlayingData) {
  play();
  build();
  // The music meter at step 13: 65 %, shown and applied.
  pointAt(746, 1);
  screen->applyChange(text(1, 1).cell);
  EXPECT_DOUBLE_EQ(config().BGMVolume, 0.65);
  EXPECT_EQ(configCurrentChoices[1], 13);
  screen->updateItems();
  ASSERT_FALSE(text(1, 1).getLines().empty());
  EXPECT_EQ(text(1, 1).getLines()[0], L"65％");

  struct Case {
    int row, column, pointerX;
    void (*check)(const SaveData::ConfigData&);
  };
  const Case cases[] = {
      {2, 1, 618, [](const SaveData::ConfigData& c) { EXPECT_DOUBLE_EQ(c.SEVolume, 0.0); }},
      {3, 1, 0, [](const SaveData::ConfigData& c) { EXPECT_TRUE(c.isMonoralMode); }},
      // Speed shown as 1 is the slowest (7), shown as 8 the fastest (0).
      {4, 1, 618, [](const SaveData::ConfigData& c) { EXPECT_EQ(c.messageSpeed, 7); }},
      {4, 1, 814, [](const SaveData::ConfigData& c) { EXPECT_EQ(c.messageSpeed, 0); }},
      {5, 1, 0, [](const SaveData::ConfigData& c) { EXPECT_TRUE(c.is30FPS); }},
      {6, 1, 0, [](const SaveData::ConfigData& c) { EXPECT_FALSE(c.isMessageLogOn); }},
      {7, 1, 0, [](const SaveData::ConfigData& c) { EXPECT_FALSE(c.isCunyaRed); }},
      {7, 0, 0, [](const SaveData::ConfigData& c) { EXPECT_TRUE(c.isCunyaRed); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.column));
    pointAt(c.pointerX, c.row);
    screen->applyChange(text(c.row, c.column).cell);
    c.check(config());
  }

  // Window mode: a real switch, and choosing the current choice again
  // changes nothing.
  screen->applyChange(text(0, 1).cell);
  EXPECT_FALSE(gameMain.isWindowed());
  EXPECT_EQ(rp->count("setWindowMode"), 1);
  screen->applyChange(text(0, 1).cell);
  EXPECT_EQ(rp->count("setWindowMode"), 1);
  screen->applyChange(text(0, 0).cell);
  EXPECT_TRUE(gameMain.isWindowed());
  EXPECT_EQ(rp->count("setWindowMode"), 2);
}

TEST_F(ConfigPageTest, WithoutPlayingDataOnlyThePageAndTheWindowChange) {
  build();
  pointAt(618, 1);
  screen->applyChange(text(1, 1).cell);
  EXPECT_EQ(configCurrentChoices[1], 0);
  EXPECT_DOUBLE_EQ(SaveDataManager::getConfigData().BGMVolume, 1.0);
  screen->applyChange(text(0, 1).cell);
  EXPECT_FALSE(gameMain.isWindowed());
}

TEST_F(ConfigPageTest, StoredValuesOutOfRangeShowAtTheEnds) {
  play();
  config().BGMVolume = 3.0;
  config().SEVolume = -1.0;
  config().messageSpeed = 12;
  build();
  EXPECT_EQ(configCurrentChoices[1], 20);
  EXPECT_EQ(configCurrentChoices[2], 0);
  EXPECT_EQ(configCurrentChoices[4], 0);
  // And the page reads them again when it opens: another slot may be on.
  config().messageSpeed = 3;
  config().is30FPS = true;
  screen->open();
  EXPECT_EQ(configCurrentChoices[4], 4);
  EXPECT_EQ(configCurrentChoices[5], 1);
}

// A record's message speed at an end of the int is held when its play
// starts, so the page opens on it (7 minus the lowest int overflowed).
TEST_F(ConfigPageTest, ARecordsMessageSpeedAtTheIntsEndsOpensThePage) {
  for (auto [saved, shown] : {std::pair{INT_MIN, 7}, std::pair{INT_MAX, 0}}) {
    SCOPED_TRACE(saved);
    SaveDataManager::getAllSaveData().saveDatas[1].configData.messageSpeed = saved;
    gameMain.playData(1, false);
    build();
    EXPECT_EQ(configCurrentChoices[4], shown);
  }
}

TEST_F(ConfigPageTest, KeyboardCursorWarpsThePointerAndLeavesAtTheEnds) {
  play();
  build();
  ConfigTab& tab = *ConfigTab::getInstance();
  auto& m = mouseState();
  tab.focusFirst();
  EXPECT_EQ(tab.currentRow, 0);
  EXPECT_EQ(Mouse::getInstance()->pendingWarp(), std::make_pair(656, 260));

  // Right on a two-choice row at its last choice does nothing; Left moves
  // the cursor without changing the value.
  configCurrentChoices[0] = 1;
  tab.columnOffset = 0;
  hold(kRight, 1);
  m.warpX = m.warpY = -1;
  tab.update(0);
  EXPECT_EQ(Mouse::getInstance()->pendingWarp().first, -1);
  hold(kRight, 0);
  hold(kLeft, 1);
  tab.update(0);
  EXPECT_EQ(tab.columnOffset, -1);
  EXPECT_EQ(Mouse::getInstance()->pendingWarp().first, 656);
  EXPECT_EQ(configCurrentChoices[0], 1);
  hold(kLeft, 0);

  // Up on row 0 hands the input back to the ring on the configuration button.
  Tab::selectedTab = -1;
  const int sounds = rp->count("play");
  hold(kUp, 1);
  tab.update(0);
  EXPECT_EQ(Tab::selectedTab, 4);
  EXPECT_EQ(rp->count("play"), sounds + 1);
  hold(kUp, 0);

  // Down repeats by the menus' rule and leaves below the last row.
  Tab::selectedTab = -1;
  tab.currentRow = 0;
  int rowsMoved = 0;
  for (int h = 1; h <= 30; ++h) {
    hold(kDown, h);
    const int before = tab.currentRow;
    tab.update(0);
    rowsMoved += tab.currentRow - before;
  }
  EXPECT_EQ(rowsMoved, 3);  // held frames 1, 25 and 30
  EXPECT_EQ(Tab::selectedTab, -1);
  tab.currentRow = 7;
  hold(kDown, 1);
  tab.update(0);
  EXPECT_EQ(Tab::selectedTab, 4);
  hold(kDown, 0);

  // Cancel goes back to the ring and is used up for the menu.
  Tab::selectedTab = -1;
  hold(kBackspace, 1);
  tab.update(0);
  EXPECT_EQ(Tab::selectedTab, 4);
  EXPECT_EQ(Keyboard::getInstance()->getHeldFrames(kBackspace), 2);

  // A choice out of range is clamped.
  tab.selectCell(1, 99);
  EXPECT_EQ(Mouse::getInstance()->pendingWarp().first, 814);
}

TEST_F(ConfigPageTest, DraggingTheMeterFollowsThePointerAndTheReleaseEndsIt) {
  play();
  build();
  screen->open();
  auto& m = mouseState();
  const int y = 260 + 28;
  // Press on the meter, drag right, release.
  m.x = 700, m.y = y;
  screen->updateButtons();
  m.leftPressed = true;
  m.leftHeldFrames = 1;
  screen->updateButtons();
  m.leftPressed = false;
  for (int x : {720, 760}) {
    m.x = x;
    m.leftHeldFrames += 1;
    screen->updateButtons();
  }
  EXPECT_EQ(configCurrentChoices[1], 14);
  m.leftHeldFrames = 0;
  m.leftReleased = true;
  m.x = 770;
  screen->updateButtons();
  m.leftReleased = false;
  EXPECT_EQ(configCurrentChoices[1], 15);
  EXPECT_DOUBLE_EQ(config().BGMVolume, 0.75);
  // Passing over the meter afterwards changes nothing.
  m.x = 640;
  screen->updateButtons();
  m.y = y + 14;
  screen->updateButtons();
  EXPECT_EQ(configCurrentChoices[1], 15);
}

}  // namespace
