// The input half of a screen: a table of buttons by (column, row), the focus
// that mouse and arrow keys move, and the screen's flags. Owners call
// update once per update step while the screen is open and closeStep while
// it closes.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <utility>

#include "gui/Button.h"

class UI {
 public:
  // Event bits of updateButtons.
  enum : std::int32_t {
    kPressed = 1 << 0,
    kReleased = 1 << 4,
    kEntered = 1 << 8,
    kLeft = 1 << 12,
    kDragged = 1 << 16,
    kCancelled = 1 << 20,
  };

  using ButtonTable = std::map<std::int32_t, std::map<std::int32_t, std::shared_ptr<Button>>>;

  UI(bool usesKeyNavigation_, bool playsSounds_);

  // The screen operations. The defaults do nothing: a screen supplies what
  // it has (the title screen has no closing step, for one).
  virtual void update() {}
  virtual void closeStep() {}
  virtual void open() {
    isVisible = true;
    isClosing = false;
  }
  virtual std::int32_t getFrameCount() { return 0; }
  virtual void build() {}
  virtual void onCancel() {}

  void reset();
  void requestClose() { isClosing = true; }
  void clearVisible() { isVisible = false; }

  // Stores the button at (column, row), replacing one stored there; the
  // hovered, entered and left buttons that were the old one become the new.
  void setButton(std::int32_t column, std::int32_t row, std::shared_ptr<Button> button);
  // One update step of the input; the mask of the events that happened.
  std::int32_t updateButtons();

  // The steps of updateButtons, each callable alone. The fire and check
  // steps return whether their event happened.
  void updateFocus();
  bool fireMouseDown();
  bool fireMouseUp();
  bool fireMouseOver();
  bool fireMouseOut();
  bool fireMouseDrag();
  bool checkCancel();

  // The button stored at (column, row); null when none.
  Button* buttonAt(std::int32_t column, std::int32_t row) const;

  ButtonTable buttonTable;
  Button* hovered = nullptr;
  Button* entered = nullptr;
  Button* left = nullptr;
  std::pair<std::int32_t, std::int32_t> focus{-1, -1};
  bool usesKeyNavigation;
  bool isClosing = false;
  bool isVisible = false;
  bool isInputLocked = false;
  bool playsSounds;
  // Raised together with isClosing by a screen that asks to close and lets
  // the field run meanwhile (the game menu).
  bool next = false;

  virtual ~UI() = default;

 protected:
  // A stored button leaves the table: replaced by `replacement`, or dropped
  // (null) when the table is emptied. Screens that keep further pointers
  // into the table move or clear them here.
  virtual void buttonReplaced(Button* /*old*/, Button* /*replacement*/) {}
};
