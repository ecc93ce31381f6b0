// The five category screens of the game menu. Until their pages are built
// each is the bare protocol: it opens, closes and runs its tab through the
// ring, and its tab hands the input back to the ring on cancel or Left.
#pragma once

#include "menu/GameMenu.h"
#include "tabs/Tab.h"

// The tab of a page whose own controls are not built yet: entering it takes
// the input off the ring, and cancel or Left (as every page's first control
// column does) gives it back.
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

class GameMenu::GMCE_Item : public GameMenuCategoryExecuter {
 public:
  explicit GMCE_Item(GameMenu* menu) : GameMenuCategoryExecuter(menu) { buildItems(); }

 protected:
  Tab* tab() override { return &pageTab; }
  PlainPageTab pageTab{0, true};
};

class GameMenu::GMCE_Skill : public GameMenuCategoryExecuter {
 public:
  explicit GMCE_Skill(GameMenu* menu) : GameMenuCategoryExecuter(menu) { buildItems(); }

 protected:
  Tab* tab() override { return &pageTab; }
  PlainPageTab pageTab{1, true};
};

class GameMenu::GMCE_Status : public GameMenuCategoryExecuter {
 public:
  explicit GMCE_Status(GameMenu* menu) : GameMenuCategoryExecuter(menu) { buildItems(); }

 protected:
  Tab* tab() override { return &pageTab; }
  PlainPageTab pageTab{2, true};
};

// The world map runs its tab directly: no ring navigation on this page.
class GameMenu::GMCE_Map : public GameMenuCategoryExecuter {
 public:
  explicit GMCE_Map(GameMenu* menu) : GameMenuCategoryExecuter(menu) { buildItems(); }

 protected:
  Tab* tab() override { return &pageTab; }
  bool usesRing() const override { return false; }
  PlainPageTab pageTab{3, false};
};

// The configuration page's tab is not shown or hidden with the screen.
class GameMenu::GMCE_Config : public GameMenuCategoryExecuter {
 public:
  explicit GMCE_Config(GameMenu* menu) : GameMenuCategoryExecuter(menu) { buildItems(); }
  void open() override;
  void startClosing() override;

 protected:
  Tab* tab() override { return &pageTab; }
  PlainPageTab pageTab{4, true};
};
