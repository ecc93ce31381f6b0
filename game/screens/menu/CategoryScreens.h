// The menu's category screens, and a page tab with no controls of its own
// that the menu's tests run the ring protocol through.
#pragma once

#include "game/screens/menu/ConfigScreen.h"
#include "game/screens/menu/GameMenu.h"
#include "game/screens/menu/MapScreen.h"
#include "game/screens/menu/SkillPage.h"
#include "game/screens/menu/Tab.h"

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
