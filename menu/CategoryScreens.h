// The menu's category screens, and a page tab with no controls of its own
// that the menu's tests run the ring protocol through.
#pragma once

#include "menu/ConfigScreen.h"
#include "menu/GameMenu.h"
#include "menu/MapScreen.h"
#include "menu/SkillPage.h"
#include "menu/Tab.h"

// A page tab without controls: entering it takes the input off the ring,
// and cancel or Left (as every page's first control column does) gives it
// back.
class PlainPageTab : public Tab {
 public:
  // A page without controls (the map) keeps no input to give back.
  PlainPageTab(int kind_, bool leavesToRing_) : kindIndex(kind_), leavesToRing(leavesToRing_) {}
  void show() override {}
  void hide() override {}
  void update(int frame_) override;
  void focusFirst() override {}
  int kind() const override { return kindIndex; }

 private:
  int kindIndex;
  bool leavesToRing;
};
