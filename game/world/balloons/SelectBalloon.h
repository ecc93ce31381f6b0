// A column of choices in a system-style box at the screen centre: the player
// moves the cursor with the arrow keys or the pointer and confirms one or
// cancels. The event scripts open them through GameMain by number; the shop
// and item screens hold their own. The choices are listed by ascending key.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "game/world/balloons/Balloon.h"
#include "gui/IconContainerDrawer.h"

class BalloonImage;
class FontText;

// One choice of the list: its key and its text.
struct SelectElement {
  int index = 0;
  std::shared_ptr<FontText> text;
};

// The drawn choice list: one column, choices fading in with the balloon.
class SelectList : public IconContainerDrawer<SelectElement> {
 public:
  SelectList(std::uint32_t visibleRows, std::int32_t x, std::int32_t y, std::uint32_t cellWidth,
             std::uint32_t cellHeight);

 protected:
  void drawCell(SelectElement& element, int cellX, int cellY, const IconArea& area, int alpha) override;
};

class SelectBalloon : public Balloon {
 public:
  static constexpr int kLayerBase = 940;
  static constexpr int kFrameLayer = 50001;
  static constexpr int kTextLayer = 60011;
  // Results: the chosen key, or these.
  static constexpr int kCancelled = 9998;
  static constexpr int kNoChoice = 9999;

  // Every caller passes the screen centre.
  SelectBalloon(int x, int y, const std::map<int, std::wstring>& choices);

  int updateState() override;
  int waitForConfirm() override;
  // The chosen key once decided, kCancelled once cancelled, else kNoChoice.
  int getResult() const;
  // The key of the choice under the cursor; -1 with none.
  int getCursorIndex() const;

  void draw() override;
  void update() override;
  void layout() override;
  void sizeForStep(int n) override;

  std::shared_ptr<SelectList> choiceList;
  std::shared_ptr<BalloonImage> frame;
  bool decided = false;
  bool cancelAllowed = true;
  bool cancelled = false;
};
