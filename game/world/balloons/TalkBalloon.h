// What a speaker on the map says: a box with a tail pointing at the speaker,
// a name plate on its upper left, the message typed out character by
// character and, once it waits for the player, the key mark. It follows its
// owner on the screen while it opens and while it is shown.
#pragma once

#include <memory>
#include <string>

#include "game/world/balloons/Balloon.h"

class EventOwner;
class FontText;

class TalkBalloon : public Balloon {
 public:
  static constexpr int kLayerBase = 930;
  static constexpr int kFrameLayer = 50002;
  static constexpr int kNameFrameLayer = 50001;
  static constexpr int kTextLayer = 50012;
  static constexpr int kNameTextLayer = 50011;

  // The owner owns the balloon; null lays nothing out.
  explicit TalkBalloon(const EventOwner* owner);

  // A new message: speed in steps per character (0 = at once); with
  // waitForKey the balloon waits for the player and stays on the screen.
  void showText(int speed, const std::wstring& name, const std::wstring& message, bool waitForKey);

  void draw() override;
  void update() override;
  int close() override;
  void layout() override;
  void sizeForStep(int n) override;
  int openStep() override;

  const EventOwner* owner;
  std::shared_ptr<BalloonImage> frame;
  std::shared_ptr<FontText> nameText;
  std::shared_ptr<BalloonImage> nameFrame;
};
