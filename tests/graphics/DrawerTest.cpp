#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Services.h"
#include "game/world/balloons/NoteBalloon.h"
#include "platform/recording/RecordingPlatform.h"
#include "services/graphics/Drawed.h"
#include "services/graphics/Drawer.h"
#include "services/graphics/Text.h"
#include "support/GameReset.h"

namespace {

// A drawable that writes "u:name" and "d:name" into a shared log.
class Probe : public Drawed<Probe> {
 public:
  Probe(std::vector<std::string>& log, std::string name, double depth, int layer, bool screen = false)
      : log(log), name(std::move(name)), depth(depth), layer(layer), screen(screen) {}

  void draw() override { log.push_back("d:" + name); }
  void update() override {
    log.push_back("u:" + name);
    if (onUpdate) onUpdate();
  }
  double getDepth() const override { return depth; }
  int getLayer() const override { return layer; }
  bool isScreenSpace() const override { return screen; }
  bool coversScreen() const override { return covers; }

  std::vector<std::string>& log;
  bool covers = false;
  std::string name;
  double depth;
  int layer;
  bool screen;
  std::function<void()> onUpdate;
};

class DrawerTest : public ::testing::Test {
 protected:
  void SetUp() override { resetGameState(); }
  void TearDown() override { resetGameState(); }

  std::shared_ptr<Probe> make(const std::string& name, double depth, int layer, bool screen = false) {
    auto p = std::make_shared<Probe>(log, name, depth, layer, screen);
    p->show();
    return p;
  }
  std::vector<std::string> draws() const {
    std::vector<std::string> out;
    for (const auto& s : log)
      if (s.rfind("d:", 0) == 0) out.push_back(s.substr(2));
    return out;
  }
  Drawer& drawer() { return *Drawer::getInstance(); }

  std::vector<std::string> log;
};

TEST_F(DrawerTest, WorldFarthestFirstThenScreenByLayerAndCreation) {
  auto s0 = make("s0", 1.0, 5, true);
  auto near = make("near", 1.0, -100);
  auto farHigh = make("farHigh", 2.0, 50);
  auto farLow = make("farLow", 2.0, 1);
  auto sNeg = make("sNeg", 1.0, -1, true);
  auto same1 = make("same1", 1.0, 7);
  auto same2 = make("same2", 1.0, 7);
  auto s1 = make("s1", 1.0, 5, true);
  auto backdrop = make("backdrop", 10.0, 99999);

  drawer().draw(false);
  EXPECT_EQ(draws(), (std::vector<std::string>{"backdrop", "farLow", "farHigh", "near", "same1", "same2",
                                               "sNeg", "s0", "s1"}));
  // Each object's update runs just before its own draw.
  ASSERT_GE(log.size(), 4u);
  EXPECT_EQ(log[0], "u:backdrop");
  EXPECT_EQ(log[1], "d:backdrop");
  EXPECT_EQ(log[2], "u:farLow");
}

TEST_F(DrawerTest, ShowAndHideAreIdempotent) {
  auto a = make("a", 1.0, 0);
  a->show();
  EXPECT_TRUE(a->isRegistered());
  EXPECT_EQ(drawer().entryCount(), 1u);
  drawer().draw(false);
  EXPECT_EQ(draws(), std::vector<std::string>{"a"});

  a->hide();
  a->hide();
  EXPECT_FALSE(a->isRegistered());
  EXPECT_EQ(drawer().entryCount(), 0u);

  auto never = std::make_shared<Probe>(log, "never", 1.0, 0);
  never->hide();
  EXPECT_FALSE(never->isRegistered());

  // An object no shared pointer owns cannot register.
  Probe loose(log, "loose", 1.0, 0);
  loose.show();
  EXPECT_FALSE(loose.isRegistered());

  log.clear();
  drawer().draw(false);
  EXPECT_TRUE(log.empty());
}

TEST_F(DrawerTest, AdvanceOnlyPassUpdatesWithoutDrawing) {
  auto w = make("w", 1.0, 0);
  auto s = make("s", 1.0, 0, true);
  drawer().draw(true);
  EXPECT_EQ(log, (std::vector<std::string>{"u:w", "u:s"}));
}

TEST_F(DrawerTest, UnderAScreenCoverOnlyTheUpdatesRun) {
  auto w = make("w", 1.0, 0);
  auto below = make("below", 1.0, 1, true);
  auto cover = make("cover", 1.0, 5, true);
  auto later = make("later", 1.0, 5, true);
  auto above = make("above", 1.0, 9, true);
  auto hiddenCover = make("hiddenCover", 1.0, 7, true);
  hiddenCover->covers = true;
  hiddenCover->hide();
  cover->covers = true;
  drawer().draw(false);
  EXPECT_EQ(log, (std::vector<std::string>{"u:w", "u:below", "u:cover", "d:cover", "u:later", "d:later", "u:above",
                                           "d:above"}));
  // The last cover counts; one that stops covering lets everything draw
  // again, and an update-only pass draws nothing still.
  above->covers = true;
  log.clear();
  drawer().draw(false);
  EXPECT_EQ(draws(), std::vector<std::string>{"above"});
  cover->covers = above->covers = false;
  log.clear();
  drawer().draw(false);
  EXPECT_EQ(draws(), (std::vector<std::string>{"w", "below", "cover", "later", "above"}));
  cover->covers = true;
  log.clear();
  drawer().draw(true);
  EXPECT_TRUE(draws().empty());
  EXPECT_EQ(log.size(), 5u);
}

// The drawer keeps the drawables that may cover apart from the rest; they
// stay found as the list around them changes between passes: one shown
// after the first pass, while entries before it are removed or die.
TEST_F(DrawerTest, ACoverShownLaterIsFoundAsTheListAroundItChanges) {
  auto w = make("w", 1.0, 0);
  auto gone = make("gone", 1.0, 1, true);
  auto dies = make("dies", 1.0, 2, true);
  auto below = make("below", 1.0, 3, true);
  auto first = make("first", 1.0, 4, true);
  first->covers = true;
  drawer().draw(false);
  EXPECT_EQ(draws(), (std::vector<std::string>{"first"}));

  gone->hide();
  dies.reset();
  auto mid = make("mid", 1.0, 5, true);
  auto later = std::make_shared<Probe>(log, "later", 1.0, 6, true);
  later->covers = true;
  later->show();
  auto above = make("above", 1.0, 8, true);
  log.clear();
  drawer().draw(false);
  EXPECT_EQ(draws(), (std::vector<std::string>{"later", "above"}));
  later->hide();
  below->hide();
  log.clear();
  drawer().draw(false);
  EXPECT_EQ(draws(), (std::vector<std::string>{"first", "mid", "above"}));
}

TEST_F(DrawerTest, DeadDrawablesDropOutAtTheNextPassThatMeetsThem) {
  auto w = make("w", 1.0, 0);
  auto s = make("s", 1.0, 0, true);
  auto keep = make("keep", 1.0, 1);
  w.reset();
  s.reset();
  EXPECT_EQ(drawer().entryCount(), 3u);

  // While the world is hidden its dead entries stay, and nothing of it runs.
  drawer().worldVisible = false;
  drawer().draw(false);
  EXPECT_EQ(drawer().entryCount(), 2u);
  EXPECT_TRUE(log.empty());

  drawer().worldVisible = true;
  drawer().draw(false);
  EXPECT_EQ(drawer().entryCount(), 1u);
  EXPECT_EQ(draws(), std::vector<std::string>{"keep"});
}

TEST_F(DrawerTest, ChangedLayerWhileRegisteredIsStillRemovedFromItsEntry) {
  auto a = make("a", 1.0, 3);
  a->layer = 9;
  a->depth = 4.0;
  a->hide();
  EXPECT_EQ(drawer().entryCount(), 0u);
  a->show();
  EXPECT_EQ(drawer().entryCount(), 1u);
  auto b = make("b", 2.0, 0);
  drawer().draw(false);
  EXPECT_EQ(draws(), (std::vector<std::string>{"a", "b"}));
}

TEST_F(DrawerTest, RegistrationChangesDuringAPassTakeEffectAfterIt) {
  auto first = make("first", 1.0, 0);
  auto victim = make("victim", 1.0, 1);
  std::shared_ptr<Probe> late;
  // `first` hides itself and `victim`, kills nothing, and shows a new one.
  first->onUpdate = [&] {
    first->hide();
    victim->hide();
    late = std::make_shared<Probe>(log, "late", 1.0, 2);
    late->show();
  };
  drawer().draw(false);
  // `first` was already being stepped; `victim` is skipped; `late` waits.
  EXPECT_EQ(draws(), std::vector<std::string>{"first"});
  EXPECT_FALSE(first->isRegistered());
  EXPECT_TRUE(late->isRegistered());
  EXPECT_EQ(drawer().entryCount(), 1u);

  log.clear();
  first->onUpdate = nullptr;
  drawer().draw(false);
  EXPECT_EQ(draws(), std::vector<std::string>{"late"});

  // Hiding and showing again under another layer mid-pass leaves one entry.
  late->onUpdate = [&] {
    late->hide();
    late->layer = -5;
    late->show();
  };
  drawer().draw(false);
  EXPECT_EQ(drawer().entryCount(), 1u);

  // A clear during a pass also drops what was shown earlier in that pass.
  auto shownMidPass = std::make_shared<Probe>(log, "mid", 1.0, 0);
  late->onUpdate = [&] {
    shownMidPass->show();
    drawer().clear();
  };
  drawer().draw(false);
  EXPECT_EQ(drawer().entryCount(), 0u);
  EXPECT_FALSE(late->isRegistered());
  EXPECT_FALSE(shownMidPass->isRegistered());
}

TEST_F(DrawerTest, ClearForgetsDrawablesButKeepsNoteBalloons) {
  auto w = make("w", 1.0, 0);
  auto s = make("s", 1.0, 0, true);
  auto note = NoteBalloon::show(L"note");
  drawer().clear();
  EXPECT_FALSE(w->isRegistered());
  EXPECT_FALSE(s->isRegistered());
  EXPECT_EQ(drawer().entryCount(), 0u);
  EXPECT_FALSE(note.expired());
  drawer().draw(false);
  EXPECT_TRUE(log.empty());
  // Cleared drawables can be shown again.
  w->show();
  EXPECT_EQ(drawer().entryCount(), 1u);
}

TEST_F(DrawerTest, NoteBalloonsLiveUntilClosedAlsoInAdvanceOnlyPasses) {
  auto rec = platform::recording::installRecording();
  for (bool advanceOnly : {false, true}) {
    std::weak_ptr<NoteBalloon> note = NoteBalloon::show(L"hello");
    ASSERT_FALSE(note.expired());
    EXPECT_EQ(note.lock()->text->getLines(), std::vector<std::wstring>{L"hello"});
    int passes = 0;
    while (!note.expired() && passes < 1000) {
      drawer().draw(advanceOnly);
      ++passes;
    }
    EXPECT_TRUE(note.expired()) << advanceOnly;
    EXPECT_GT(passes, NoteBalloon::kShownFrames) << advanceOnly;
  }
}

TEST_F(DrawerTest, ScreenshotDrawsTheWorldHeldStillThenCaptures) {
  auto rec = platform::recording::installRecording();
  auto w = make("w", 1.0, 0);
  auto s = make("s", 1.0, 0, true);
  bool advancingSeen = true;
  int capturesSeen = -1;
  w->onUpdate = [&] {
    advancingSeen = drawer().advancing;
    capturesSeen = rec->count("captureScreen");
  };
  // The world is drawn even while hidden from the ordinary passes.
  drawer().worldVisible = false;
  int h = drawer().takeScreenshot(true, false);
  EXPECT_EQ(draws(), std::vector<std::string>{"w"});
  EXPECT_FALSE(advancingSeen);
  EXPECT_EQ(capturesSeen, 0);
  EXPECT_TRUE(drawer().advancing);
  EXPECT_TRUE(rec->pictureLive(h));
  EXPECT_EQ(drawer().getScreenshots(), std::deque<int>{h});

  log.clear();
  drawer().takeScreenshot(false, true);
  EXPECT_EQ(draws(), (std::vector<std::string>{"w", "s"}));
  platform::uninstall();
}

TEST_F(DrawerTest, ScreenshotTakenFromInsideAPassIsSafe) {
  auto rec = platform::recording::installRecording();
  auto dead = make("dead", 1.0, 1);
  auto taker = make("taker", 1.0, 0);
  auto after = make("after", 1.0, 2);
  dead.reset();
  bool taken = false;
  taker->onUpdate = [&] {
    if (taken) return;
    taken = true;
    after->hide();
    drawer().takeScreenshot(true, true);
  };
  drawer().draw(false);
  // The inner pass dropped the dead entry; the hidden one waits for the outer
  // pass to end and is then gone.
  EXPECT_EQ(draws(), (std::vector<std::string>{"taker", "taker"}));
  EXPECT_EQ(drawer().entryCount(), 1u);
  EXPECT_EQ(rec->count("captureScreen"), 1);
  platform::uninstall();
}

// Many shows and hides between passes, some undone before a pass and some
// re-shown at another depth or layer: the pass draws exactly the shown ones,
// farthest first (NaN as the farthest), then by layer and creation.
// A few changes between passes, and a crowd's many (whose waiting entries
// go into the sorted list before the pass comes).
TEST_F(DrawerTest, ManyChangesBetweenPassesKeepTheDrawingOrder) {
  for (auto [count, changes] : {std::pair{60, 40}, {900, 2000}}) {
    resetGameState();
    const double depths[] = {1.0, 2.5, std::nan(""), 0.5, 2.5};
    std::vector<std::shared_ptr<Probe>> all;
    for (int i = 0; i < count; ++i)
      all.push_back(std::make_shared<Probe>(log, std::to_string(i), depths[i % 5], (i * 7) % 4));
    unsigned seed = 12345;
    auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    for (int round = 0; round < 6; ++round) {
      for (int k = 0; k < changes; ++k) {
        Probe& p = *all[next() % all.size()];
        if (next() % 3 == 0 && !p.isRegistered()) p.layer = static_cast<int>(next() % 4) - 1;
        if (next() % 2)
          p.show();
        else
          p.hide();
      }
      std::vector<Probe*> shown;
      for (auto& p : all)
        if (p->isRegistered()) shown.push_back(p.get());
      std::stable_sort(shown.begin(), shown.end(), [](const Probe* a, const Probe* b) {
        if (std::isnan(a->depth) != std::isnan(b->depth)) return std::isnan(a->depth);
        if (!std::isnan(a->depth) && a->depth != b->depth) return a->depth > b->depth;
        if (a->layer != b->layer) return a->layer < b->layer;
        return a->getId() < b->getId();
      });
      std::vector<std::string> want;
      for (const Probe* p : shown) want.push_back(p->name);
      log.clear();
      drawer().draw(false);
      EXPECT_EQ(draws(), want) << count << " drawables, round " << round;
      EXPECT_EQ(drawer().entryCount(), shown.size());
    }
  }
}

TEST_F(DrawerTest, KeepsTheFiveNewestScreenshots) {
  auto rec = platform::recording::installRecording();
  std::vector<int> handles;
  for (int i = 0; i < 7; ++i) handles.push_back(drawer().takeScreenshot(true, true));
  EXPECT_EQ(drawer().getScreenshots(), std::deque<int>(handles.begin() + 2, handles.end()));
  EXPECT_FALSE(rec->pictureLive(handles[0]));
  EXPECT_FALSE(rec->pictureLive(handles[1]));
  for (int i = 2; i < 7; ++i) EXPECT_TRUE(rec->pictureLive(handles[i])) << i;
  EXPECT_EQ(rec->count("deletePicture"), 2);
  platform::uninstall();
}

}  // namespace
