// A message that belongs to no speaker: a system-style box centred on a point
// of the screen with the text centred in it, typed at a given speed and, when
// asked to, waiting for the player under the key mark. GameMain keeps these by
// id for the event scripts and the treasure boxes.
#pragma once

#include <memory>
#include <string>

#include "game/world/balloons/Balloon.h"

class SystemBalloon : public Balloon {
 public:
  static constexpr int kLayerBase = 950;
  static constexpr int kFrameLayer = 50001;
  static constexpr int kTextLayer = 60011;

  // Closed until its first text.
  SystemBalloon();

  // A new message: speed in steps per character (0 = at once). On a closed
  // or closing balloon it starts an opening, on an open one it replaces the
  // text at once.
  void setText(int speed, const std::wstring& message, bool waitForKey);
  void showText(int speed, const std::wstring& message, bool waitForKey) {
    setText(speed, message, waitForKey);
    show();
  }

  void draw() override;
  void update() override;
  void layout() override;
  void sizeForStep(int n) override;

  std::shared_ptr<BalloonImage> frame;
};
