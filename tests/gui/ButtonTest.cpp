#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GuiFixture.h"
#include "gui/Button.h"
#include "gui/UI.h"

namespace {

struct Case {
  const char* what;
  std::shared_ptr<Button::Shape> shape;
  Button::Point point;
  bool inside;
};

TEST(ShapeTest, ContainmentAtTheEdges) {
  const Button::Point at{100, 100};
  auto rect = std::make_shared<RectShape>(20.0, 10.0);
  auto twin =
      std::make_shared<DoubleRectShape>(10.0, 10.0, Button::Point{-50, 0}, 4.0, 40.0, Button::Point{50, 0});
  auto circle = std::make_shared<CircleShape>(10.0);
  auto sliced = std::make_shared<SlicedCircleShape>(10.0, 3.0, -2.0);
  auto uncut = std::make_shared<SlicedCircleShape>(10.0, 0.0, 5.0);
  const std::vector<Case> cases = {
      {"rect centre", rect, {100, 100}, true},
      {"rect left edge is outside", rect, {90, 100}, false},
      {"rect just inside left", rect, {91, 100}, true},
      {"rect right edge", rect, {110, 100}, false},
      {"rect top edge", rect, {100, 95}, false},
      {"rect bottom inside", rect, {100, 104}, true},
      {"twin first", twin, {52, 104}, true},
      {"twin first edge", twin, {55, 100}, false},
      {"twin second tall", twin, {151, 119}, true},
      {"twin between", twin, {100, 100}, false},
      {"twin second edge", twin, {152, 100}, false},
      {"circle on radius", circle, {110, 100}, false},
      {"circle diagonal inside", circle, {109, 104}, true},
      {"circle diagonal on 6-8-10", circle, {106, 108}, false},
      {"sliced kept quarter", sliced, {102, 101}, true},
      {"sliced beyond x cut", sliced, {103, 101}, false},
      {"sliced before y cut", sliced, {101, 98}, false},
      {"sliced just after y cut", sliced, {101, 97}, false},
      {"sliced after y cut", sliced, {100, 99}, true},
      {"sliced outside circle", sliced, {92, 107}, false},
      {"cut 0 keeps nothing", uncut, {100, 100}, false},
      {"cut 0 keeps nothing off-centre", uncut, {95, 101}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.shape->contains(at, c.point), c.inside) << c.what;
}

struct Log {
  std::vector<std::string> events;
};

class Record : public Button::Action {
 public:
  Record(std::shared_ptr<Log> log_, std::string what_) : log(std::move(log_)), what(std::move(what_)) {}
  void act() override { log->events.push_back(what); }
  std::shared_ptr<Log> log;
  std::string what;
};

class ButtonScreen : public UI {
 public:
  ButtonScreen(bool keys, std::shared_ptr<Log> log_) : UI(keys, true), log(std::move(log_)) {}
  void onCancel() override { log->events.push_back("cancel"); }
  std::shared_ptr<Log> log;
};

class UITest : public GuiFixture {
 protected:
  void SetUp() override {
    GuiFixture::SetUp();
    for (const std::string name : {"ui_enter", "container_select"}) addSE(name, name + ".ogg", "se/");
  }

  // A 40 x 40 button at (x, y) whose actions write "<name>.<event>".
  std::shared_ptr<Button> button(const std::string& name, int x, int y) {
    auto a = [&](const char* e) { return std::make_shared<Record>(log, name + "." + e); };
    return std::make_shared<Button>(Button::Point{x, y}, std::make_shared<RectShape>(40.0, 40.0), a("over"),
                                    a("out"), a("down"), a("up"), a("drag"));
  }

  std::vector<std::string> take() {
    auto out = log->events;
    log->events.clear();
    return out;
  }

  std::shared_ptr<Log> log = std::make_shared<Log>();
};

using V = std::vector<std::string>;

TEST_F(UITest, PressAndReleaseInOneUpdateRunBothInOrder) {
  ButtonScreen s(false, log);
  s.setButton(0, 0, button("a", 100, 100));
  pointer(100, 100);
  EXPECT_EQ(s.updateButtons(), UI::kEntered);
  EXPECT_EQ(take(), V({"a.over"}));
  EXPECT_EQ(takePlayed(), V({"se/container_select.ogg"}));

  nextUpdateStep();
  press(44);
  release(28);
  EXPECT_EQ(s.updateButtons(), UI::kPressed | UI::kReleased);
  EXPECT_EQ(take(), V({"a.down", "a.up"}));
  EXPECT_EQ(takePlayed(), V({"se/ui_enter.ogg"}));
}

TEST_F(UITest, EmptyActionsStillSetTheirBitsButPlayNothing) {
  ButtonScreen s(false, log);
  s.setButton(0, 0,
              std::make_shared<Button>(Button::Point{50, 50}, std::make_shared<CircleShape>(20.0), nullptr,
                                       nullptr, nullptr, nullptr, nullptr));
  pointer(50, 50);
  EXPECT_EQ(s.updateButtons(), UI::kEntered);
  nextUpdateStep();
  leftDown();
  EXPECT_EQ(s.updateButtons(), UI::kPressed | UI::kEntered);
  EXPECT_TRUE(takePlayed().empty());
}

TEST_F(UITest, FocusIsFrozenWhileAButtonIsHeld) {
  ButtonScreen s(false, log);
  s.setButton(0, 0, button("a", 100, 100));
  s.setButton(0, 1, button("b", 300, 100));
  // A press in the first update finds no focus yet: a held button freezes it.
  pointer(100, 100);
  leftDown();
  EXPECT_EQ(s.updateButtons(), 0);
  nextUpdateStep();
  clearInput();
  EXPECT_EQ(s.updateButtons(), UI::kEntered);
  nextUpdateStep();
  leftDown();
  EXPECT_EQ(s.updateButtons(), UI::kPressed | UI::kEntered);
  EXPECT_EQ(take(), V({"a.over", "a.down", "a.over"}));

  // Dragged onto b: the focus stays on a, which was entered just before the
  // press, so its over runs again each held update.
  nextUpdateStep();
  clearInput();
  leftHeld(2);
  pointer(300, 100);
  EXPECT_EQ(s.updateButtons(), UI::kEntered | UI::kDragged);
  EXPECT_EQ(take(), V({"a.over", "a.drag"}));
  EXPECT_EQ(s.focus, (std::pair<int, int>{0, 0}));

  // The release is aimed at the button under the pointer.
  nextUpdateStep();
  clearInput();
  leftUp();
  EXPECT_EQ(s.updateButtons(), UI::kReleased | UI::kEntered | UI::kLeft);
  EXPECT_EQ(take(), V({"b.up", "b.over", "a.out"}));
}

TEST_F(UITest, PointerOnTheScreenEdgeIsInsideAndArrowsActOnlyOutside) {
  ButtonScreen s(true, log);
  s.setButton(0, 0,
              std::make_shared<Button>(Button::Point{1280, 720}, std::make_shared<RectShape>(4.0, 4.0),
                                       nullptr, nullptr, nullptr, nullptr, nullptr));
  s.setButton(0, 1, button("b", 100, 100));
  pointer(1280, 720);
  s.updateButtons();
  EXPECT_EQ(s.focus, (std::pair<int, int>{0, 0}));

  // Inside the screen over nothing: no focus, and arrows do not give one.
  nextUpdateStep();
  pointer(640, 600);
  press(208);
  s.updateButtons();
  EXPECT_EQ(s.focus, (std::pair<int, int>{-1, -1}));

  // Outside: Z does nothing until an arrow gives focus.
  nextUpdateStep();
  clearInput();
  pointer(-1, 300);
  press(44);
  EXPECT_EQ(s.updateButtons(), 0);
  nextUpdateStep();
  clearInput();
  press(200);
  EXPECT_EQ(s.updateButtons(), UI::kEntered);
  EXPECT_EQ(s.focus, (std::pair<int, int>{0, 0}));
  nextUpdateStep();
  clearInput();
  press(208);
  s.updateButtons();
  EXPECT_EQ(s.focus, (std::pair<int, int>{0, 1}));
  EXPECT_EQ(take(), V({"b.over"}));
  nextUpdateStep();
  clearInput();
  press(28);
  EXPECT_EQ(s.updateButtons(), UI::kPressed);
  EXPECT_EQ(take(), V({"b.down"}));
}

TEST_F(UITest, KeyNavigationBetweenColumns) {
  ButtonScreen s(true, log);
  for (int r = 0; r < 4; ++r) s.setButton(0, r, button("l" + std::to_string(r), 100, 100 + 50 * r));
  for (int r = 0; r < 2; ++r) s.setButton(1, r, button("r" + std::to_string(r), 300, 100 + 50 * r));
  pointer(2000, 100);
  s.focus = {0, 3};
  struct Step {
    int key;
    std::pair<int, int> focus;
  };
  const std::vector<Step> steps = {
      {205, {1, 1}},                 // right from row 3 into a column of two: its last row
      {205, {1, 1}},                 // no column 2
      {208, {1, 1}},                 // no row 2
      {200, {1, 0}}, {200, {1, 0}},  // row 0 is the top
      {203, {0, 0}}, {203, {0, 0}},  // no column -1
      {208, {0, 1}},
  };
  for (const Step& st : steps) {
    nextUpdateStep();
    clearInput();
    press(st.key);
    s.updateButtons();
    EXPECT_EQ(s.focus, st.focus) << "key " << st.key;
  }
  // Held keys do not repeat here: only a press moves.
  nextUpdateStep();
  clearInput();
  holdKey(208, 2);
  s.updateButtons();
  EXPECT_EQ(s.focus, (std::pair<int, int>{0, 1}));
}

TEST_F(UITest, CancelInputsCallTheScreenWithoutAFocus) {
  ButtonScreen s(false, log);
  for (int code : {45, 14, 1, 57}) {
    nextUpdateStep();
    clearInput();
    press(code);
    EXPECT_EQ(s.updateButtons(), UI::kCancelled) << code;
  }
  nextUpdateStep();
  clearInput();
  rightDown();
  EXPECT_EQ(s.updateButtons(), UI::kCancelled);
  EXPECT_EQ(take(), V(5, "cancel"));
  // Held longer than one update is not a cancel.
  nextUpdateStep();
  clearInput();
  holdKey(45, 2);
  EXPECT_EQ(s.updateButtons(), 0);
}

TEST_F(UITest, LockedInputDoesNothing) {
  ButtonScreen s(false, log);
  s.setButton(0, 0, button("a", 100, 100));
  s.isInputLocked = true;
  pointer(100, 100);
  leftDown();
  press(1);
  EXPECT_EQ(s.updateButtons(), 0);
  EXPECT_EQ(s.focus, (std::pair<int, int>{-1, -1}));
  EXPECT_TRUE(take().empty());
}

TEST_F(UITest, ReplacingAButtonKeepsTheFocusAndTheNextUpdateFindsTheNewOne) {
  ButtonScreen s(false, log);
  s.setButton(0, 0, button("a", 100, 100));
  pointer(100, 100);
  s.updateButtons();
  take();
  s.setButton(0, 0, button("n", 100, 100));
  nextUpdateStep();
  press(44);
  EXPECT_EQ(s.updateButtons(), UI::kPressed);
  EXPECT_EQ(take(), V({"n.down"}));

  // Replaced while a held mouse button freezes the focus: the new button
  // takes the old one's place, the old one is never touched again.
  nextUpdateStep();
  clearInput();
  leftHeld(5);
  s.setButton(0, 0, button("m", 100, 100));
  EXPECT_EQ(s.updateButtons(), UI::kDragged);
  EXPECT_EQ(take(), V({"m.drag"}));
}

}  // namespace
