#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GuiFixture.h"
#include "gui/GUI.h"
#include "platform/Log.h"

namespace {

// Writes "<name>:<refined phase>:<progress>" per update.
class Probe : public GUIDxImage {
 public:
  Probe(GUI* owner, std::string name_, std::vector<std::string>* log_)
      : GUIDxImage(owner, 5), name(std::move(name_)), log(log_) {}
  std::int32_t update(std::int32_t phase) override {
    phase = refinePhase(phase);
    if (phase == 1) show();
    log->push_back(name + ":" + std::to_string(phase) + ":" + std::to_string(progress(phase)));
    advanceCounter(phase);
    return 0;
  }
  std::string name;
  std::vector<std::string>* log;
};

class Screen : public GUI {
 public:
  Screen() : GUI(false, true) {}
};

using V = std::vector<std::string>;
using GUITest = GuiFixture;

TEST_F(GUITest, PhasesCountUpWhileOpenAndDownWhileClosing) {
  Screen s;
  std::vector<std::string> log;
  s.dxImages["b"] = std::make_shared<Probe>(&s, "b", &log);
  s.dxImages["a"] = std::make_shared<Probe>(&s, "a", &log);
  s.updateItems();
  s.updateItems();
  s.updateItemsClosing();
  s.updateItemsClosing();
  EXPECT_EQ(log, V({"a:1:0", "b:1:0", "a:0:1", "b:0:1", "a:3:0", "b:3:0", "a:2:1", "b:2:1"}));
  EXPECT_EQ(s.dxImages["a"]->counter, -2);

  // Closing on the very first update runs the first closing update at once.
  log.clear();
  s.dxImages["c"] = std::make_shared<Probe>(&s, "c", &log);
  s.dxImages["c"]->update(2);
  EXPECT_EQ(log, V({"c:3:0"}));
}

TEST_F(GUITest, NamedMapsInsertEmptyEntriesThatPassesSkip) {
  Screen s;
  std::vector<std::string> log;
  EXPECT_EQ(s.dxImages["missing"], nullptr);
  EXPECT_EQ(s.dxImages.count("missing"), 1u);
  EXPECT_EQ(s.images["nothing"], nullptr);
  s.dxImages["x"] = std::make_shared<Probe>(&s, "first", &log);
  s.dxImages["x"] = std::make_shared<Probe>(&s, "second", &log);
  s.updateItems();
  s.hideAllItems();
  s.skipOpening();
  EXPECT_EQ(log, V({"second:1:0"}));
  EXPECT_EQ(s.dxImages["x"]->counter, 200);
}

TEST_F(GUITest, HideAllItemsMakesTheNextUpdateAFirstOpeningAgain) {
  Screen s;
  std::vector<std::string> log;
  auto p = std::make_shared<Probe>(&s, "p", &log);
  s.dxImages["p"] = p;
  s.updateItems();
  s.updateItems();
  EXPECT_TRUE(p->isRegistered());
  s.hideAllItems();
  EXPECT_FALSE(p->isRegistered());
  EXPECT_EQ(p->counter, 0);
  s.updateItems();
  EXPECT_EQ(log.back(), "p:1:0");
  EXPECT_TRUE(p->isRegistered());
}

TEST_F(GUITest, NamedButtonsFollowTheirPlaceInTheTable) {
  Screen s;
  auto button = [] {
    return std::make_shared<Button>(Button::Point{0, 0}, std::make_shared<RectShape>(10.0, 10.0), nullptr,
                                    nullptr, nullptr, nullptr, nullptr);
  };
  auto first = button();
  s.setButton(3, 0, first);
  s.namedButtons["ok"] = first.get();
  s.namedButtons["also"] = first.get();
  // The table owns the buttons: a replaced one is gone, its names move on.
  auto second = button();
  first.reset();
  s.setButton(3, 0, second);
  EXPECT_EQ(s.namedButtons["ok"], second.get());
  EXPECT_EQ(s.namedButtons["also"], second.get());
  // Emptying the table leaves the names pointing at nothing.
  second.reset();
  s.reset();
  EXPECT_EQ(s.namedButtons["ok"], nullptr);
  EXPECT_EQ(s.namedButtons["also"], nullptr);
}

TEST_F(GUITest, MissingImageIsReportedNotFatal) {
  Screen s;
  platform::LogCapture capture;
  EXPECT_EQ(s.getaImg("mlogo1"), nullptr);
  EXPECT_FALSE(capture.lines().empty());
}

}  // namespace

namespace {

class Picture : public GUIImage {
 public:
  using GUIImage::GUIImage;
  std::int32_t update(std::int32_t phase) override {
    advanceCounter(refinePhase(phase));
    return 0;
  }
};

class Label : public GUIText {
 public:
  using GUIText::GUIText;
  std::int32_t update(std::int32_t phase) override {
    advanceCounter(refinePhase(phase));
    return 0;
  }
};

TEST_F(GUITest, ItemsTakeTheirRecords) {
  Screen s;
  // A missing record is reported; the item exists and draws nothing.
  {
    platform::LogCapture capture;
    auto none = std::make_shared<Picture>(&s, "image/UI/title/", "absent.png");
    EXPECT_FALSE(capture.lines().empty());
    rp->clearCalls();
    none->draw();
    EXPECT_EQ(rp->count("draw"), 0);
  }

  ImageData& rec = addPicture("image/UI/menu/", "frame.png", 1, 64, 32);
  auto pic = std::make_shared<Picture>(&s, "frame.png");
  EXPECT_TRUE(pic->isScreenSpace());
  EXPECT_EQ(pic->getDepth(), 1.0);
  EXPECT_EQ(pic->getWidth(), 64);
  EXPECT_EQ(pic->getRecord(), &rec);

  addFont("GUI", 12, 24, 16).alignment = 1;
  auto label = std::make_shared<Label>(7, &s, 20, 30, 0x123456, 0, "GUI");
  label->setText(L"ab");
  label->showAll();
  EXPECT_EQ(label->getLayer(), 7);
  EXPECT_EQ(label->getColour(), 0x123456);
  EXPECT_EQ(label->getSize(), (std::pair<int, int>{20 + 16, 16}));
  auto plain = std::make_shared<Label>(7, &s, 20, 30, -1, 0, 4, 1, "GUI");
  plain->setText(L"abcdefgh");
  plain->showAll();
  EXPECT_EQ(plain->getMaxLineLength(), 4);
  EXPECT_NE(plain->getColour(), -1);
}

}  // namespace
