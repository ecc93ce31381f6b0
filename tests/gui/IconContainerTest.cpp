#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GuiFixture.h"
#include "gui/IconContainerDrawer.h"
#include "services/input/Mouse.h"
#include "support/MouseInside.h"

namespace {

struct Icon {
  int key = 0;
};

struct Drawn {
  int key, x, y, alpha;
  IconArea area;
};

// A grid whose cells note where they were drawn.
class Grid : public IconContainerDrawer<Icon> {
 public:
  Grid(std::uint32_t columns, std::uint32_t rows, bool arrowsSelectFirst = false, bool sortsOnKeyC = true)
      : IconContainerDrawer<Icon>(columns, rows, 640, 360, 50, 50, arrowsSelectFirst, sortsOnKeyC,
                                  [](const Icon& a, const Icon& b) { return a.key < b.key; }) {}

  void fill(int n) {
    for (int i = 0; i < n; ++i) push_back(std::make_shared<Icon>(Icon{i}));
  }

  std::vector<Drawn> drawn;

 protected:
  void drawCell(Icon& e, int x, int y, const IconArea& area, int alpha) override {
    drawn.push_back({e.key, x, y, alpha, area});
  }
};

class IconContainerTest : public GuiFixture {
 protected:
  void SetUp() override {
    GuiFixture::SetUp();
    for (const std::string name : {"container_select", "sort"}) addSE(name, name + ".ogg", "se/");
    auto* m = &mouseState();
    m->wheel = 0;
    m->middlePressed = false;
  }
  // The pointer on element i's cell.
  void pointAt(const Grid& g, std::size_t i) { pointer(g.getCellX(i), g.getCellY(i)); }
  static int selectedKey(const Grid& g) {
    auto s = g.getSelected().lock();
    return s ? s->key : -1;
  }
};

TEST_F(IconContainerTest, GeometryOfASixBySixGrid) {
  Grid g(6, 6);
  g.fill(40);
  EXPECT_EQ(g.getLeft(), 490);
  EXPECT_EQ(g.getTop(), 210);
  EXPECT_EQ(g.getBottom(), 510);
  EXPECT_EQ(g.getTrackLeft(), 798);
  EXPECT_EQ(g.getTrackRight(), 818);
  EXPECT_EQ(g.getBarLeft(), 801);
  EXPECT_EQ(g.getBarRight(), 815);
  const IconArea a = g.getGridArea();
  EXPECT_EQ(std::vector<int>({a.x1, a.y1, a.x2, a.y2}), std::vector<int>({489, 209, 791, 536}));
  EXPECT_EQ(g.getRowCount(), 7);
  EXPECT_EQ(g.getLastScrollRow(), 1);
  EXPECT_EQ(g.getCellX(7), 565);
  EXPECT_EQ(g.getCellY(7), 285);
  g.offsetX = 10, g.offsetY = -20;
  EXPECT_EQ(g.getLeft(), 500);
  EXPECT_EQ(g.getTop(), 190);
  EXPECT_EQ(g.getFirstRowEndPos(), std::make_pair(775, 215));
}

TEST_F(IconContainerTest, ThumbOfFortyElementsFollowsTheScroll) {
  Grid g(6, 6);
  g.fill(40);
  // Track 325 high over 7 rows; the thumb shows 6 of them.
  struct Case {
    double scroll;
    int top, bottom;
  };
  for (const Case& c : {Case{0.0, 213, 485}, Case{1.0, 259, 531}, Case{0.5, 236, 508}}) {
    g.scrollRow = c.scroll;
    EXPECT_EQ(g.getThumbTop(), c.top) << c.scroll;
    EXPECT_EQ(g.getThumbBottom(), c.bottom) << c.scroll;
  }
}

TEST_F(IconContainerTest, FirstRowEndOfShortAndEmptyLists) {
  Grid g(6, 6);
  EXPECT_EQ(g.getFirstRowEndPos().first, 765);  // no elements: the last column
  g.fill(3);
  EXPECT_EQ(g.getFirstRowEndPos().first, 615);
}

TEST_F(IconContainerTest, PointerSelectsTheCellUnderItIncludingItsBorderPixels) {
  Grid g(6, 6);
  g.fill(10);
  struct Case {
    int x, y, key;
  };
  const std::vector<Case> cases = {
      {490, 210, 0},  // the grid's own corner
      {540, 260, 0},  // right and bottom border pixel of cell 0
      {541, 260, 1},  {540, 261, 6}, {780, 240, 5},
      {740, 300, -1},  // a cell without element
      {489, 240, -1},  // left of the grid
      {790, 240, 5},   // the right edge counts
      {791, 240, -1},
  };
  for (const Case& c : cases) {
    pointer(c.x, c.y);
    g.update();
    EXPECT_EQ(selectedKey(g), c.key) << c.x << "," << c.y;
  }
}

TEST_F(IconContainerTest, LeavingTheGridClearsTheSelectionAndReportsTheChange) {
  Grid g(6, 6);
  g.fill(10);
  pointAt(g, 2);
  g.update();
  EXPECT_TRUE(g.selectionChanged);
  EXPECT_EQ(takePlayed(), std::vector<std::string>{"se/container_select.ogg"});
  g.update();
  EXPECT_FALSE(g.selectionChanged);
  pointer(100, 100);
  g.update();
  EXPECT_TRUE(g.selectionChanged);
  EXPECT_EQ(selectedKey(g), -1);
  EXPECT_EQ(g.selectedColumn, -1);
  EXPECT_EQ(g.cursorX, IconContainer<Icon>::kOffScreen);
  EXPECT_TRUE(takePlayed().empty());  // nothing selected: no sound
  g.update();
  EXPECT_FALSE(g.selectionChanged);
}

TEST_F(IconContainerTest, HeldArrowRepeatsOnTheRuleFrames) {
  std::vector<int> fired;
  for (int h = 1; h <= 250; ++h)
    if (firesByRepeat(h)) fired.push_back(h);
  std::vector<int> expected = {1};
  for (int h = 25; h <= 120; h += 5) expected.push_back(h);
  for (int h = 121; h <= 250; ++h)
    if (h % 2 == 0 || h % 5 == 0 || h > 240) expected.push_back(h);
  EXPECT_EQ(fired, expected);
  EXPECT_EQ(std::vector<int>(fired.begin(), fired.begin() + 4), std::vector<int>({1, 25, 30, 35}));
  EXPECT_FALSE(firesByRepeat(0));
  EXPECT_FALSE(firesByRepeat(121));
  EXPECT_TRUE(firesByRepeat(125));
  EXPECT_FALSE(firesByRepeat(239));
  EXPECT_TRUE(firesByRepeat(241));

  // Through the grid: a key held 22 frames does not move, 25 does.
  Grid g(6, 6);
  g.fill(20);
  g.selectIndex(0);
  holdKey(208, 22);
  EXPECT_FALSE(g.moveCursorByKeys());
  holdKey(208, 25);
  EXPECT_TRUE(g.moveCursorByKeys());
  EXPECT_EQ(g.selectedRow, 1);
}

TEST_F(IconContainerTest, KeysMoveTheSelectionAndScrollAtTheViewEdges) {
  Grid g(6, 6);
  g.fill(45);  // 8 rows, the last with 3 elements
  auto* m = &mouseState();
  struct Step {
    std::vector<int> keys;
    bool moves;
    int column, row;
    double scroll;
  };
  g.selectIndex(30, false);  // row 5, the last visible one
  const std::vector<Step> steps = {
      {{208}, true, 0, 6, 1.0},        // down out of the view: one row of scroll
      {{208}, true, 0, 7, 2.0},        // the last row
      {{208}, false, 0, 7, 2.0},       // down on the last row: nothing, no wrap
      {{205}, true, 1, 7, 2.0},        // right
      {{205}, true, 2, 7, 2.0},        // the short row's last element
      {{205}, false, 2, 7, 2.0},       // right past it: nothing
      {{200, 203}, true, 1, 6, 2.0},   // up and left together: diagonal
      {{208, 205}, true, 2, 7, 2.0},   // down and right together
  };
  for (const Step& s : steps) {
    clearInput();
    for (int k : s.keys) press(k);
    m->warpX = m->warpY = -1;
    EXPECT_EQ(g.moveCursorByKeys(), s.moves);
    EXPECT_EQ(g.selectedColumn, s.column);
    EXPECT_EQ(g.selectedRow, s.row);
    EXPECT_DOUBLE_EQ(g.scrollRow, s.scroll);
    if (s.moves) {
      // The pointer is taken to the new cell.
      EXPECT_EQ(Mouse::getInstance()->pendingWarp().first, static_cast<int>(g.cursorX));
      EXPECT_EQ(Mouse::getInstance()->pendingWarp().second, static_cast<int>(g.cursorY));
    }
  }
  // Up from the first visible row scrolls back one row.
  g.selectCell(0, 2);
  clearInput();
  press(200);
  EXPECT_TRUE(g.moveCursorByKeys());
  EXPECT_EQ(g.selectedRow, 1);
  EXPECT_DOUBLE_EQ(g.scrollRow, 1.0);
  // Right in the last column stays.
  g.selectCell(5, 3);
  clearInput();
  press(205);
  EXPECT_FALSE(g.moveCursorByKeys());
  EXPECT_EQ(g.selectedColumn, 5);
}

TEST_F(IconContainerTest, ArrowSelectsTheFirstElementOnlyWhereTheGridSaysSo) {
  Grid plain(6, 6, false);
  plain.fill(5);
  press(208);
  EXPECT_FALSE(plain.moveCursorByKeys());
  EXPECT_EQ(selectedKey(plain), -1);
  Grid choices(1, 4, true);
  choices.fill(5);
  EXPECT_TRUE(choices.moveCursorByKeys());
  EXPECT_EQ(selectedKey(choices), 0);
  Grid empty(1, 4, true);
  EXPECT_TRUE(empty.moveCursorByKeys());  // asked, but nothing to select
  EXPECT_EQ(selectedKey(empty), -1);
}

TEST_F(IconContainerTest, AKeyMoveShowsOnlyWhenThePointerFollows) {
  Grid g(6, 6);
  g.fill(12);
  pointAt(g, 0);
  g.update();
  takePlayed();
  nextUpdateStep();
  // The warp lands at the next mouse update: this update's pointer is still
  // over the old cell and selects it again.
  press(205);
  g.update();
  EXPECT_EQ(selectedKey(g), 0);
  EXPECT_FALSE(g.selectionChanged);
  EXPECT_TRUE(takePlayed().empty());
  auto* m = &mouseState();
  pointer(m->warpX, m->warpY);
  clearInput();
  nextUpdateStep();
  g.update();
  EXPECT_EQ(selectedKey(g), 1);
  EXPECT_TRUE(g.selectionChanged);
  EXPECT_EQ(takePlayed(), std::vector<std::string>{"se/container_select.ogg"});
}

TEST_F(IconContainerTest, SelectIndexScrollsOnlyAsFarAsTheLastFullView) {
  Grid g(6, 6);
  g.fill(20);
  g.selectIndex(19);
  EXPECT_DOUBLE_EQ(g.scrollRow, 0.0);  // fits in the view
  Grid longer(6, 6);
  longer.fill(60);  // 10 rows: scroll at most 4
  longer.selectIndex(13);
  EXPECT_DOUBLE_EQ(longer.scrollRow, 2.0);
  longer.selectIndex(55);
  EXPECT_DOUBLE_EQ(longer.scrollRow, 4.0);
  EXPECT_EQ(selectedKey(longer), 55);
  EXPECT_TRUE(longer.selectionChanged);
  longer.selectIndex(60);  // beyond the list: nothing
  EXPECT_EQ(selectedKey(longer), 55);
  longer.selectIndex(static_cast<std::size_t>(-1));
  EXPECT_EQ(selectedKey(longer), 55);
  EXPECT_FALSE(longer.selectCell(-1, 0));
  EXPECT_FALSE(longer.selectCell(6, 0));
  EXPECT_TRUE(longer.selectElement(longer[7], false));
  EXPECT_EQ(selectedKey(longer), 7);
  EXPECT_FALSE(longer.selectElement(std::make_shared<Icon>(), false));
}

TEST_F(IconContainerTest, WheelScrollsOneRowForOneNotchOnly) {
  Grid g(6, 6);
  g.fill(50);  // 9 rows: scroll 0..3
  auto* m = &mouseState();
  struct Case {
    int wheel;
    bool scrolled;
    double scroll;
  };
  const std::vector<Case> cases = {
      {-1, true, 1.0}, {-2, false, 1.0}, {-1, true, 2.0}, {-1, true, 3.0}, {-1, true, 3.0},
      {0, false, 3.0}, {2, false, 3.0},  {1, true, 2.0},  {1, true, 1.0},  {1, true, 0.0},
      {1, true, 0.0},
  };
  for (const Case& c : cases) {
    m->wheel = c.wheel;
    EXPECT_EQ(g.scroll(), c.scrolled) << c.wheel;
    EXPECT_DOUBLE_EQ(g.scrollRow, c.scroll) << c.wheel;
  }
  // A dragged, fractional scroll lands on whole rows.
  g.scrollRow = 1.6;
  m->wheel = -1;
  g.scroll();
  EXPECT_DOUBLE_EQ(g.scrollRow, 2.0);
  // A list that fits stays at the top.
  Grid small(6, 6);
  small.fill(36);
  small.scrollRow = 2;
  EXPECT_FALSE(small.scroll());
  EXPECT_DOUBLE_EQ(small.scrollRow, 0.0);
}

TEST_F(IconContainerTest, ThumbDragFollowsThePointerWhileHeld) {
  Grid g(6, 6);
  g.fill(60);  // 10 rows, track 325 high: 32 pixels a row
  g.selectIndex(0);
  auto* m = &mouseState();
  // Over the thumb: hover; its edges count.
  pointer(801, g.getThumbTop());
  g.scroll();
  EXPECT_EQ(g.barState, 1);
  pointer(800, g.getThumbTop());
  g.scroll();
  EXPECT_EQ(g.barState, 0);
  pointer(815, g.getThumbBottom());
  g.scroll();
  EXPECT_EQ(g.barState, 1);
  // Press on the thumb.
  pointer(808, 250);
  leftDown();
  EXPECT_FALSE(g.scroll());
  EXPECT_EQ(g.barState, 2);
  EXPECT_EQ(g.dragAnchor, std::make_pair(808, 250));
  // Held and moved 48 pixels down, far off the bar.
  m->leftPressed = false;
  leftHeld(2);
  pointer(100, 298);
  EXPECT_TRUE(g.scroll());
  EXPECT_DOUBLE_EQ(g.scrollRow, 1.5);
  EXPECT_EQ(g.barState, 2);
  EXPECT_EQ(selectedKey(g), -1);  // the drag drops the selection
  EXPECT_TRUE(g.selectionChanged);
  // Dragged past the end: clamped to the last full view.
  pointer(100, 2000);
  g.scroll();
  EXPECT_DOUBLE_EQ(g.scrollRow, 4.0);
  pointer(100, -2000);
  g.scroll();
  EXPECT_DOUBLE_EQ(g.scrollRow, 0.0);
  // Released: the drag ends; holding again without a press drags nothing.
  leftUp();
  EXPECT_FALSE(g.scroll());
  EXPECT_EQ(g.dragAnchor, std::make_pair(-1, -1));
  m->leftReleased = false;
  leftHeld(5);
  pointer(100, 400);
  EXPECT_FALSE(g.scroll());
  EXPECT_DOUBLE_EQ(g.scrollRow, 0.0);
  // A press beside the thumb starts no drag.
  pointer(820, 250);
  leftDown();
  g.scroll();
  EXPECT_EQ(g.dragAnchor, std::make_pair(-1, -1));
}

TEST_F(IconContainerTest, ThumbDragGoesOnWhenTheListOutgrowsTheTrack) {
  Grid g(1, 6);
  g.fill(60);
  pointer(g.getBarLeft() + 2, g.getThumbTop() + 5);
  leftDown();
  g.scroll();
  ASSERT_EQ(g.barState, 2);
  // The owner fills the list during the drag: more rows than track pixels.
  g.fill(1000);
  mouseState().leftPressed = false;
  leftHeld(2);
  pointer(g.getBarLeft() + 2, g.dragAnchor.second + 10);
  EXPECT_TRUE(g.scroll());
  EXPECT_DOUBLE_EQ(g.scrollRow, 10.0);  // one pixel a row at least
}

TEST_F(IconContainerTest, SortByKeyOrMiddleClick) {
  Grid g(6, 6, false, true);
  for (int k : {3, 1, 2}) g.push_back(std::make_shared<Icon>(Icon{k}));
  press(46);
  g.update();
  EXPECT_EQ(g[0]->key, 1);
  EXPECT_EQ(g[2]->key, 3);
  EXPECT_EQ(takePlayed(), std::vector<std::string>{"se/sort.ogg"});
  holdKey(46, 2);
  g.update();
  EXPECT_TRUE(takePlayed().empty());
  // A grid without the sort key sorts on a middle click all the same.
  Grid shop(1, 6, true, false);
  for (int k : {2, 1}) shop.push_back(std::make_shared<Icon>(Icon{k}));
  press(46);
  shop.update();
  EXPECT_EQ(shop[0]->key, 2);
  clearInput();
  mouseState().middlePressed = true;
  nextUpdateStep();
  shop.update();
  EXPECT_EQ(shop[0]->key, 1);
  EXPECT_EQ(takePlayed(), std::vector<std::string>{"se/sort.ogg"});
}

TEST_F(IconContainerTest, DrawingClipsToTheGridAndFades) {
  Grid g(2, 2);
  g.fill(5);  // 3 rows
  g.scrollRow = 0.5;
  g.drawElementsFade(4);
  ASSERT_EQ(g.drawn.size(), 5u);
  EXPECT_EQ(g.drawn[3].x, 665);
  EXPECT_EQ(g.drawn[3].y, 360);
  EXPECT_EQ(g.drawn[3].alpha, 102);
  EXPECT_EQ(g.drawn[3].area.y2, 436);
  const auto* area = rp->last("setDrawArea");
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->text(), "setDrawArea(589,309,691,436)");

  rp->clearCalls();
  g.drawGrid();
  auto lines = rp->callsNamed("drawLine");
  ASSERT_EQ(lines.size(), 3u + 4u);
  EXPECT_EQ(lines[0].text().substr(0, 22), "drawLine(590,310,590,4");
  // The row lines move with the fraction of the scroll.
  EXPECT_EQ(lines[3].args[1], "285");
  EXPECT_EQ(lines[4].args[1], "335");

  rp->clearCalls();
  g.barState = 2;
  g.drawScrollbarFade(20);
  auto boxes = rp->callsNamed("drawBox");
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].args[0], "698");
  EXPECT_EQ(boxes[1].args[4], "0xFAFAFA");  // the dragged thumb
  EXPECT_EQ(rp->callsNamed("setBlend")[0].args[1], "255");

  // A list that fits has no thumb.
  Grid small(2, 2);
  small.fill(4);
  rp->clearCalls();
  small.drawScrollbar();
  EXPECT_EQ(rp->count("drawBox"), 1);
}

TEST_F(IconContainerTest, CursorIsDrawnOnlyOverASelection) {
  Grid g(6, 6);
  g.fill(5);
  rp->clearCalls();
  g.drawCursor();
  EXPECT_EQ(rp->count("drawTriangle"), 0);
  g.selectIndex(1);
  g.drawCursor();
  EXPECT_EQ(rp->count("drawTriangle"), 2);
  EXPECT_FLOAT_EQ(g.cursorImage->screenX, 565.0f);
  EXPECT_EQ(g.cursorImage->blendMode, platform::kBlendAdd);
  EXPECT_EQ(g.cursorImage->clipY2, 536);
}

}  // namespace
