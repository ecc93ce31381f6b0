// Asks for a quantity: a system-style box at its place with a prompt
// and below it the number in full-width digits, beside an up/down arrow. The
// arrows (with auto-repeat) or the wheel count between 0 and the maximum,
// wrapping at both ends; a confirm or a cancel closes the balloon. The shop
// and the item screens hold their own.
#pragma once

#include <memory>
#include <string>

#include "game/world/balloons/Balloon.h"

class Image;
class TextElement;
class WindowImage;

class NumInputBalloon : public Balloon {
 public:
  static constexpr int kLayerBase = 100;
  static constexpr int kFrameLayer = 50001;
  static constexpr int kTextLayer = 60011;

  // The box is centred on (x, y): the shop puts it below its grids.
  NumInputBalloon(int x, int y, const std::wstring& prompt, int maxValue);

  int updateState() override;
  int waitForConfirm() override;
  int getValue() const { return value; }

  void draw() override;
  void update() override;
  void layout() override;
  void sizeForStep(int n) override;

  std::shared_ptr<BalloonImage> frame;
  std::shared_ptr<WindowImage> window;
  std::weak_ptr<TextElement> valueElement;
  std::shared_ptr<Image> arrowImage;
  // The number in ASCII digits; never empty.
  std::wstring digits = L"0";
  bool decided = false;
  bool cancelAllowed = true;
  bool cancelled = false;
  // The confirmed number; -1 until then.
  int value = -1;
  int step = 1;
  int maxValue;

 private:
  // Counts by `delta`, wrapping past either end, and shows the new number.
  void count(int delta);
};
