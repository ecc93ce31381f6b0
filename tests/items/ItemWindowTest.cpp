#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ItemFixture.h"
#include "data/records/ImageRecords.h"
#include "game/events/Event.h"
#include "game/GameMain.h"
#include "services/graphics/HandleImage.h"
#include "gui/WindowImage.h"
#include "game/screens/itemmenu/ItemPresentation.h"
#include "platform/Graphics.h"

namespace {

using W = std::vector<std::wstring>;
using ItemWindowTest = ItemFixture;

const int kYellow = static_cast<int>(platform::color(255, 255, 50));

TEST_F(ItemWindowTest, OrdinaryAndConsumableWindowsDifferOnlyInTheirCategory) {
  EtcItem herb(etc("薬草", "よくきく"));
  const W plain = {L"薬草", L"[icon]", L"分類：その他", L"　", L"よくきく", L"　"};
  EXPECT_EQ(rowsOf(*herb.plainInfoWindow()), plain);
  W info = plain;
  info.push_back(L"売値：４０");
  EXPECT_EQ(rowsOf(*herb.infoWindow()), info);
  EXPECT_EQ(colourOf(*herb.infoWindow(), 6), kYellow);
  EXPECT_NE(colourOf(*herb.infoWindow(), 2), kYellow);  // the font's own colour

  ConsumeItem flute(consume("笛", "fue"));
  EXPECT_EQ(rowsOf(*flute.plainInfoWindow())[2], L"分類：使う");
  EXPECT_EQ(rowsOf(*flute.infoWindow()).size(), 7u);
}

TEST_F(ItemWindowTest, AnImportantItemIsNeverPriced) {
  ImportantItem key(important("舟の鍵"));
  EXPECT_EQ(rowsOf(*key.plainInfoWindow()), (W{L"舟の鍵", L"[icon]"}));
  EXPECT_EQ(rowsOf(*key.infoWindow()), (W{L"舟の鍵", L"[icon]", L"舟の鍵の説明", L"  ", L"売値：-"}));
  EXPECT_EQ(colourOf(*key.infoWindow(), 4), kYellow);
}

TEST_F(ItemWindowTest, AnIconMissingFromTheTableFallsBackOrLeavesItsRowOut) {
  EtcData& r = etc("石");
  r.iconName = "nothing.png";
  refreshItemTable();
  EtcItem stone(r);
  ASSERT_TRUE(stone.icon);
  EXPECT_EQ(stone.icon->record->fileName, "empty.png");
  EXPECT_EQ(rowsOf(*stone.infoWindow())[1], L"分類：その他");  // no icon row
}

// The frame's top-left corner goes where asked, kept on the screen: a
// window wider than the screen starts at 0.
TEST_F(ItemWindowTest, DescriptionWindowsStayOnTheScreen) {
  EtcItem herb(etc("薬草"));
  const int w = herb.infoWindow()->contentWidth + 40, h = herb.infoWindow()->contentHeight + 40;
  struct Case {
    int x, y, left, top;
  } cases[] = {{100, 50, 100, 50}, {1270, 710, 1280 - w, 720 - h}, {-30, -5, 0, 0}};
  for (const Case& c : cases) {
    rp->clearCalls();
    EXPECT_EQ(herb.drawInfoWindow(c.x, c.y, true), 0);
    const auto* box = rp->last("drawBox");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->args[0], std::to_string(c.left)) << c.x;
    EXPECT_EQ(box->args[1], std::to_string(c.top)) << c.y;
  }

  herb.infoWindow()->contentWidth = 1300;
  herb.drawInfoWindow(500, 0, true);
  EXPECT_EQ(rp->last("drawBox")->args[0], "0");

  herb.windows->plain.reset();
  EXPECT_EQ(herb.drawInfoWindow(0, 0, false), -1);
}

// The count ends at the icon's lower right, 12 pixels a digit, inside the
// icon's clip rectangle.
TEST_F(ItemWindowTest, CountsEndAtTheIconsLowerRight) {
  EtcItem herb(etc("薬草"));
  const IconPlace place{200, 300, 150, 250, 250, 350, 255};
  struct Case {
    int count;
    std::string x;
  } cases[] = {{5, "212"}, {100, "188"}};
  for (const Case& c : cases) {
    rp->clearCalls();
    EXPECT_EQ(herb.drawIcon(place, c.count, true), 1);
    const auto texts = rp->callsNamed("drawString");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].args[0], c.x);
    EXPECT_EQ(texts[0].args[1], "304");
    EXPECT_EQ(texts[0].args[2], std::to_string(c.count));
    EXPECT_EQ(texts[0].args[3], "0xFFFFFF");
    const auto areas = rp->callsNamed("setDrawArea");
    ASSERT_GE(areas.size(), 2u);
    EXPECT_EQ(areas[areas.size() - 2].text(), "setDrawArea(150,250,250,350)");
    EXPECT_EQ(areas.back().text(), "setDrawArea(0,0,1280,720)");
  }
  rp->clearCalls();
  herb.drawIcon(place, 7, false);
  EXPECT_TRUE(rp->callsNamed("drawString").empty());
  EXPECT_EQ(herb.icon->x, 200);
  EXPECT_EQ(herb.icon->y, 300);

  // An important item ignores the count whatever the flag says.
  ImportantItem key(important("鍵"));
  rp->clearCalls();
  EXPECT_EQ(key.drawIcon(place, 3, true), 1);
  EXPECT_TRUE(rp->callsNamed("drawString").empty());
  EXPECT_FALSE(rp->callsNamed("draw").empty());
}

TEST_F(ItemWindowTest, WithoutAnIconEachStepSaysSoAndTheCountStillShows) {
  EtcItem herb(etc("薬草"));
  herb.icon.reset();
  log.clear();
  rp->clearCalls();
  herb.drawIcon(IconPlace{10, 10, 0, 0, 100, 100, 255}, 2, true);
  EXPECT_EQ(log.lines(), (std::vector<std::string>(3, "pIconImgがありません")));
  EXPECT_EQ(rp->callsNamed("drawString").size(), 1u);
  EXPECT_EQ(drawIconImage(herb), -1);
}

// Stack entries copied from one item share its icon and windows.
TEST_F(ItemWindowTest, StackEntriesShareTheIcon) {
  EtcItem herb(etc("薬草"));
  ItemAndCount<EtcItem> a(herb, 3), b(herb, 5);
  EXPECT_EQ(a.count, 3);
  EXPECT_EQ(a.icon, b.icon);
  EXPECT_EQ(a.infoWindow(), herb.infoWindow());
  setIconAlpha(a, 90);
  EXPECT_EQ(b.icon->alpha, 90);
  setIconAlpha(a, 400);  // held to the opacity range
  EXPECT_EQ(b.icon->alpha, 255);
  setIconAlpha(a, -3);
  EXPECT_EQ(b.icon->alpha, 0);
}

// A stub of the event host: answers what the use script would have left.
class ScriptedUse : public Event {
 public:
  explicit ScriptedUse(int answer_) : Event(gameMain.plays()), answer(answer_) {}
  int resume() override {
    ++calls;
    return answer;
  }
  int answer;
  int calls = 0;
};

TEST_F(ItemWindowTest, AConsumableIsUsedUpOnlyWhenItsScriptAnswersOne) {
  ConsumeItem flute(consume("笛", "fue"));
  ASSERT_TRUE(flute.useEvent);
  EXPECT_EQ(flute.useEvent->getScriptName(), "consume/fue");
  EXPECT_EQ(flute.useEvent->getClusterIndex(), -1);
  EXPECT_EQ(Event::find(flute.useEvent->getMainState(), false), flute.useEvent);
  for (int answer : {0, 1, 2}) {
    auto event = std::make_shared<ScriptedUse>(answer);
    flute.useEvent = event;
    ConsumeItem copy = flute;  // copies share the event
    EXPECT_EQ(copy.use(), answer == 1) << answer;
    EXPECT_EQ(event->calls, 1);
  }
  ConsumeItem fresh;
  EXPECT_FALSE(fresh.use());
}

}  // namespace
