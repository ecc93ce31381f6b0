#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GuiFixture.h"
#include "gui/WindowImage.h"

namespace {

// A fixed-size element that notes where it was drawn.
class Block : public WindowElement {
 public:
  Block(int w_, int h_, std::vector<std::string>* log_) : w(w_), h(h_), log(log_) {}
  std::int32_t getWidth() override { return w; }
  std::int32_t getHeight() override { return h; }
  void update() override { log->push_back("update"); }
  void drawAt(std::int32_t x, std::int32_t y) override {
    log->push_back(std::to_string(x) + "," + std::to_string(y));
  }
  int w, h;
  std::vector<std::string>* log;
};

using V = std::vector<std::string>;
using WindowImageTest = GuiFixture;

std::shared_ptr<OneElementRow> rowOf(std::initializer_list<std::shared_ptr<WindowElement>> elements) {
  auto row = std::make_shared<OneElementRow>();
  for (const auto& e : elements) row->add(e);
  return row;
}

TEST_F(WindowImageTest, AnchorsPlaceTheContent) {
  std::vector<std::string> log;
  WindowImage w(true);
  w.addRow(rowOf({std::make_shared<Block>(201, 60, &log)}));
  w.addRow(rowOf({std::make_shared<Block>(50, 40, &log)}));
  ASSERT_EQ(w.contentWidth, 201);
  ASSERT_EQ(w.contentHeight, 100);
  struct Case {
    int kind, ax, ay, cx, top;
  };
  const std::vector<Case> cases = {
      {0, 0, 0, 120, 20},     {1, 1000, 50, 880, 70},    {2, 640, 30, 640, 30},
      {3, 10, 700, 130, 580}, {4, 1270, 700, 1150, 580}, {7, 300, 300, 0, 0},
  };
  for (const Case& c : cases) {
    w.anchorKind = c.kind;
    w.anchorX = c.ax;
    w.anchorY = c.ay;
    EXPECT_EQ(w.getOrigin(), (std::pair<std::int32_t, std::int32_t>{c.cx, c.top})) << "kind " << c.kind;
  }

  // Top-left at (0, 0): the frame spans (0, 0) to (240, 140), the rows stack.
  w.anchorKind = 0;
  w.anchorX = w.anchorY = 0;
  rp->clearCalls();
  EXPECT_EQ(w.draw(), 0);
  EXPECT_EQ(rp->texts(), V({"setBlend(1,180)", "drawBox(0,0,240,140,0x010101,true)", "setBlend(0,0)",
                            "drawBox(0,0,240,140,0xFFFFFF,false)"}));
  EXPECT_EQ(log, V({"120,20", "120,80"}));
}

TEST_F(WindowImageTest, EmptyFramedWindowIsABoxOfTwiceTheMargin) {
  WindowImage w(true);
  w.anchorX = 100;
  w.anchorY = 200;
  w.draw();
  const auto* box = rp->last("drawBox");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->args[0], "80");
  EXPECT_EQ(box->args[1], "180");
  EXPECT_EQ(box->args[2], "120");
  EXPECT_EQ(box->args[3], "220");

  WindowImage bare(false);
  rp->clearCalls();
  bare.draw();
  EXPECT_EQ(rp->count("drawBox"), 0);
}

TEST_F(WindowImageTest, RowSizesAreReadWhenAdded) {
  std::vector<std::string> log;
  WindowImage w(false);
  auto row = rowOf({std::make_shared<Block>(30, 10, &log), std::make_shared<Block>(40, 25, &log)});
  EXPECT_EQ(row->rowWidth, 70);
  EXPECT_EQ(row->rowHeight, 25);
  w.addRow(row);
  row->add(std::make_shared<Block>(500, 90, &log));
  EXPECT_EQ(row->rowWidth, 570);
  EXPECT_EQ(w.contentWidth, 70);
  EXPECT_EQ(w.contentHeight, 25);
  w.anchorX = 300;
  w.anchorY = 50;
  w.update();
  w.draw();
  // Every element of the row on the same centre line: they overlap.
  EXPECT_EQ(log, V({"update", "update", "update", "300,50", "300,50", "300,50"}));
}

TEST_F(WindowImageTest, ElementsArePlacedOnTheCentreLine) {
  addFont("WIN", 10, 20, 16).alignment = 0;
  addFont("MID", 10, 20, 16).alignment = 1;
  ImageData& pic = addPicture("image/I/icon/", "gem.png", 1, 31, 21);
  auto left = std::make_shared<TextElement>(-1, 5, "", "WIN");
  left->setText(L"abcd");
  left->showAll();
  auto mid = std::make_shared<TextElement>(-1, 5, "", "MID");
  mid->setText(L"abcd");
  mid->showAll();
  auto icon = std::make_shared<ImageElement>(pic);
  icon->scaleX = icon->scaleY = 2.0;
  EXPECT_EQ(left->getWidth(), 46);  // 3 x 10 + 16
  EXPECT_EQ(icon->getWidth(), 62);
  EXPECT_EQ(icon->getHeight(), 42);

  left->drawAt(200, 40);
  EXPECT_EQ(left->getX(), 177);
  EXPECT_EQ(left->getY(), 40);
  mid->drawAt(200, 40);
  EXPECT_EQ(mid->getX(), 200);
  // The picture's top edge at the row's top: centred 21 below it.
  icon->drawAt(200, 40);
  EXPECT_FLOAT_EQ(icon->screenX, 200.0f);
  EXPECT_FLOAT_EQ(icon->screenY, 61.0f);
}

}  // namespace
