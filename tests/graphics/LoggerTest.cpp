#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TextFixture.h"
#include "data/SaveDataManager.h"
#include "data/SolidDataFacade.h"
#include "game/GameMain.h"
#include "services/graphics/Logger.h"
#include "services/graphics/Text.h"
#include "support/GameMainProbe.h"

namespace {

// Font "LOG": pitch 10 x 20, 30 columns, size 16, so a one-line text is 16
// pixels high and the box spans y 614 (top) to 714 (bottom), right edge 306.
class LoggerTest : public TextFixture {
 protected:
  void SetUp() override {
    TextFixture::SetUp();
    addTextFont("LOG", 10, 20, 30, 1, 0, 16);
    GameMainProbe::countAsIn(GameMain::FIELD);
  }
  Logger& logger() { return *Logger::getInstance(); }
  // The y of each drawn line (by its one character), in draw order.
  std::vector<std::pair<std::string, std::string>> drawnLines() {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& c : rec->callsNamed("drawString")) out.emplace_back(c.args[2], c.args[1]);
    return out;
  }
  std::vector<int> ages(const std::list<std::shared_ptr<Logger::Log>>& l) {
    std::vector<int> out;
    for (const auto& e : l) out.push_back(e->age);
    return out;
  }
};

using Lines = std::vector<std::pair<std::string, std::string>>;

TEST_F(LoggerTest, LinesSlideInOneAfterTheOtherAndPushOlderLinesUp) {
  setConstant("LOG_FRAME", 4);
  logger().addLine(L"!", -1);
  logger().addLine(L"?", -1);
  std::vector<std::string> ys;
  for (int f = 0; f < 4; ++f) {
    rec->clearCalls();
    logger().draw();
    ASSERT_EQ(drawnLines().size(), 1u);
    ys.push_back(drawnLines()[0].second);
  }
  EXPECT_EQ(ys, (std::vector<std::string>{"714", "710", "706", "702"}));
  EXPECT_EQ(logger().getShown().size(), 1u);
  EXPECT_EQ(logger().getPending().size(), 1u);

  rec->clearCalls();
  logger().draw();
  // b starts its slide at the bottom; a sits one line above it.
  EXPECT_EQ(drawnLines(), (Lines{{"?", "714"}, {"!", "698"}}));
  for (int f = 0; f < 4; ++f) logger().draw();
  rec->clearCalls();
  logger().draw();
  EXPECT_EQ(drawnLines(), (Lines{{"?", "698"}, {"!", "682"}}));
  EXPECT_TRUE(logger().getPending().empty());
}

TEST_F(LoggerTest, BoxAndDrawStateAreSetAndReset) {
  setConstant("LOG_FRAME", 4);
  logger().addLine(L"!", -1);
  logger().draw();
  std::vector<std::string> state;
  for (const auto& c : rec->calls())
    if (c.name == "setBlend" || c.name == "drawBox" || c.name == "setDrawArea" || c.name == "resetDrawArea")
      state.push_back(c.text());
  ASSERT_GE(state.size(), 5u);
  EXPECT_EQ(state[0], "setBlend(1,150)");
  EXPECT_EQ(state[1], "drawBox(0,608,312,720,0x010101,true)");
  EXPECT_EQ(state[2], "drawBox(0,608,312,720,0xFFFFFF,false)");
  EXPECT_EQ(state[3], "setDrawArea(6,614,306,714)");
  EXPECT_EQ(state[state.size() - 2], "resetDrawArea()");
  EXPECT_EQ(state.back(), "setBlend(0,255)");
}

TEST_F(LoggerTest, OldLinesFadeBetween400And600) {
  setConstant("LOG_FRAME", 1);
  logger().addLine(L"!", -1);
  logger().draw();  // slid in, age 1
  const auto& text = logger().getShown().front()->text;
  for (int age = 2; age <= 700; ++age) {
    logger().draw();
    if (age == 399) {
      EXPECT_EQ(text->getAlpha(), 255);
    }
    if (age == 500) {
      EXPECT_EQ(text->getAlpha(), 127);
    }
    if (age == 600) {
      EXPECT_EQ(text->getAlpha(), 0);
    }
  }
  EXPECT_EQ(text->getAlpha(), 0);
  EXPECT_EQ(logger().getShown().size(), 1u);  // invisible, but kept
}

TEST_F(LoggerTest, NoSlideFramesPutsTheLineInPlaceAtOnce) {
  for (double frames : {0.0, -3.0}) {
    Logger::resetInstance();
    setConstant("LOG_FRAME", frames);
    logger().addLine(L"!", -1);
    rec->clearCalls();
    logger().draw();
    EXPECT_EQ(drawnLines(), (Lines{{"!", "698"}}));
    EXPECT_TRUE(logger().getPending().empty());
    EXPECT_EQ(logger().getShown().size(), 1u);
  }
}

TEST_F(LoggerTest, LinesScrolledAboveTheBoxAreLetGo) {
  setConstant("LOG_FRAME", 1);
  for (const wchar_t* s : {L"1", L"2", L"3", L"4", L"5", L"6", L"7", L"8", L"9"}) logger().addLine(s, -1);
  // Nine frames slide the nine lines in; in the tenth the newest seven are
  // visited (the seventh is the first above the top, 602 < 614) and the two
  // older ones, which no later frame reaches, are gone.
  for (int f = 0; f < 10; ++f) logger().draw();
  std::vector<int> before = ages(logger().getShown());
  ASSERT_EQ(before.size(), 7u);
  logger().draw();
  std::vector<int> after = ages(logger().getShown());
  ASSERT_EQ(after.size(), 7u);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(after[i] - before[i], 1) << "line " << i;
}

TEST_F(LoggerTest, AFloodOfLinesKeepsTheNewestWaitingAndSaysSoOnce) {
  setConstant("LOG_FRAME", 4);
  platform::LogCapture console;
  logger().addLine(L"first", -1);
  logger().draw();  // "first" starts its slide
  const std::size_t most = Logger::kMostPending;
  for (std::size_t i = 0; i < 3 * most; ++i) logger().addLine(std::to_wstring(i), -1);
  const auto& pending = logger().getPending();
  ASSERT_EQ(pending.size(), most);
  // The sliding line finishes its slide; the newest lines wait behind it.
  EXPECT_EQ(pending.front()->age, 1);
  EXPECT_EQ(pending.back()->text->getLines().back(), std::to_wstring(3 * most - 1));
  EXPECT_EQ((*std::next(pending.begin()))->text->getLines().back(), std::to_wstring(2 * most + 1));
  EXPECT_EQ(console.lines().size(), 1u);
}

TEST_F(LoggerTest, NothingIsDrawnOrAgedOutsideTheFieldAndEventStatesOrWhileSwitchedOff) {
  setConstant("LOG_FRAME", 4);
  logger().addLine(L"!", -1);
  rec->clearCalls();
  for (int kind : {int(GameMain::TITLEMENU), int(GameMain::STARTUP)}) {
    GameMainProbe::countAsIn(kind);
    logger().draw();
  }
  EXPECT_TRUE(rec->calls().empty());
  EXPECT_EQ(logger().getPending().front()->age, 0);

  GameMainProbe::countAsIn(GameMain::EVENT_SUB);
  logger().draw();
  EXPECT_EQ(logger().getPending().front()->age, 1);

  // Switching the log off (or on) through the save data clears it.
  Logger::installSaveDataHook();
  {
    platform::LogCapture quiet;
    gameMain.playData(1, true);
  }
  ASSERT_NE(SaveDataManager::getPlayingData(), nullptr);
  logger().addLine(L"?", -1);
  SaveDataManager::setMessageLogOn(false);
  EXPECT_TRUE(logger().getPending().empty());
  logger().addLine(L"c", -1);
  rec->clearCalls();
  logger().draw();
  EXPECT_TRUE(rec->calls().empty());
  EXPECT_EQ(logger().getPending().front()->age, 0);
}

TEST_F(LoggerTest, WithoutTheFontRecordNothingIsDrawn) {
  SolidDataFacade::resetInstance();
  logger().addLine(L"!", -1);
  rec->clearCalls();
  logger().draw();
  EXPECT_TRUE(rec->calls().empty());
  EXPECT_TRUE(log.contains("LOGというフォントは存在しません"));
}

}  // namespace
