// The base of the game menu's page tabs and the ring of category buttons
// they share. The input of the menu is either on the ring (selectedTab holds
// a category) or in the shown page's tab (-1), which then runs its update.
#pragma once

#include <utility>

// The menu's layout scale: screen height / 720, set when the menu is built;
// every menu length is multiplied by it.
extern double uiScale;

class Tab {
 public:
  virtual ~Tab() = default;

  // The page's screen opens (register drawing, prepare content) or starts
  // closing (unregister).
  virtual void show() = 0;
  virtual void hide() = 0;
  // One step of the tab's own input while it has the input.
  virtual void update(int frame) = 0;
  // Entered from the ring: cursor and pointer onto the first control.
  virtual void focusFirst() = 0;
  // Entered from below the ring; only a tab with rows above the ring's
  // lowest button uses it.
  virtual void focusLast() {}
  // The category index of the tab's page (0 items .. 4 configuration).
  virtual int kind() const = 0;

  // One step of the page's tab, handed the screen's frame: the tab while it
  // has the input, the ring navigation otherwise.
  void runRing(int frame_);
  // The arrow and confirm keys on the ring, for this (the shown) page.
  void ringNavigate();

  // The ring takes the input on category `index`; the pointer is warped
  // onto its button.
  static void selectTab(int index);
  // Radians: categories 0 to 3 left of the centre, MENU_TAB_ANGLE degrees
  // apart, 0 highest; 4 straight below.
  static double tabAngle(int index);
  // Pixels from the centre: 348 (292 for category 4) times uiScale.
  static int ringRadius(int index);
  // The ring position of a category, untruncated.
  static std::pair<double, double> ringPosition(int index);
  // The constant read on the first tabAngle call, for tests that load
  // another table.
  static void forgetTabAngle();

  // The category the ring has selected; -1 while a tab has the input.
  static int selectedTab;

  // The screen frame last handed over while the ring had the input.
  int frame = 0;

 private:
  void enter(bool first);
  void moveTo(int index) { selectTab(index); }
};
