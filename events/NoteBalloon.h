// A short note shown over the game for a moment, held by the Drawer as an
// overlay until it has closed. For now this holds only what the Drawer steps: the text and
// the balloon's state machine; the picture of the balloon comes with the
// other balloons.
#pragma once

#include <memory>
#include <string>

#include "graphics/Drawer.h"

class NoteBalloon : public DrawerOverlay {
 public:
  // Shows a new note over the game.
  static std::weak_ptr<NoteBalloon> show(const std::wstring& text);

  // States of the balloon's state machine.
  enum State : int { kOpening = 0, kShown = 1, kClosing = 2, kClosed = 3 };

  static std::shared_ptr<NoteBalloon> create(const std::wstring& text);
  virtual ~NoteBalloon() = default;

  virtual void draw();
  virtual void update();
  // One step of the state machine; the note asks for its own closing once
  // more than kShownFrames steps have passed.
  virtual void updateState();

  int getState() const { return state; }
  const std::wstring& getText() const { return text; }

  void stepOverlay(bool drawn) override;
  bool overlayDone() const override { return state == kClosed; }

  static constexpr int kShownFrames = 60;

 protected:
  explicit NoteBalloon(const std::wstring& text);

  std::wstring text;
  int state = kOpening;
  int frames = 0;
};
