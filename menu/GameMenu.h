// The pause menu of the field: a ring of five category buttons and the frame
// pictures over a screenshot of the field, and one category screen per
// category (0 items, 1 skills, 2 status, 3 world map, 4 configuration).
// The field state opens it, runs update (twice per frame while the frame
// count is below 40) and, once closing is raised, closeStep twice per frame
// until visible drops on the 26th closing step.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "gui/GUI.h"

class GUII_CategBtn;
class GUII_OutCircle;
class Tab;

class GameMenu : public GUI {
 public:
  // A category screen. Its state is visible + 2 * closing: 0 hidden, 1
  // open, 2 hidden (a stale closing flag), 3 closing. The defaults below are
  // the protocol every page follows; a page adds its work through the hooks.
  class GameMenuCategoryExecuter : public GUI {
   public:
    explicit GameMenuCategoryExecuter(GameMenu* menu);
    ~GameMenuCategoryExecuter() override = default;

    // One open step: the first-step work, the page's tab (through the ring
    // when it has one), the page work, the screen's buttons, the items.
    void update() override;
    // One closing step; the screen hides itself on its 41st.
    void closeStep() override;
    // Takes every item off the drawer with its counter at 0.
    virtual void buildItems() {}
    virtual void open();
    virtual void startClosing();
    virtual void relayout();

    int state() const { return (isVisible ? 1 : 0) + (isClosing ? 2 : 0); }

    // Up while open, down while closing.
    int frame = 0;
    double scale;
    GameMenu* menu;  // the owner, not owned

   protected:
    // The page's tab; null for a page without one.
    virtual Tab* tab() { return nullptr; }
    // Whether the tab runs through the ring navigation (all but the map).
    virtual bool usesRing() const { return true; }
    virtual void firstStep() {}
    virtual void pageWork() {}
    virtual void closeReset() {}
  };
  class GMCE_Item;
  class GMCE_Skill;
  class GMCE_Status;
  class GMCE_Map;
  class GMCE_Config;

  GameMenu();
  ~GameMenu() override;

  void update() override;
  void closeStep() override;
  void open() override;
  std::int32_t getFrameCount() override { return frame; }
  void build() override { buildCategoryButtons(); }
  // The menu's cancel keys close the whole menu.
  void onCancel() override { startClosing(); }

  void buildCategoryButtons();
  void startClosing();
  void changeCategory(int index);
  // The keyboard moved the ring's selection to another category: its page
  // shows at once. The world map, which takes the menu's input once open,
  // waits for the confirm key: until then no page shows.
  void showRingSelection(int index);
  // Passing over the world map's button by keyboard: its page not open yet.
  bool mapWaitsForConfirm() const { return mapWaits; }
  // The category buttons' hit radius.
  static int tabHitRadius(int index);
  // The ring's constants are read once; tests that load another table
  // forget them.
  static void forgetConstants();

  // The status page; null until the menu's first opening built the pages.
  GMCE_Status* statusPage() const;

  int currentCategory = 0;
  // Steps since the last category change, counted once frame reached 40.
  int changeFrames = 0;
  // Up while open; set to 0 by startClosing and down while closing.
  int frame = 0;
  int previousCategory = 0;
  std::array<std::unique_ptr<GameMenuCategoryExecuter>, 5> executers;

 private:
  void buildExecuters();
  void resetBaseImages();
  // The ring's keys while the world map waits for the confirm key (no page
  // runs them then); the map opens once they leave the ring.
  void ringOnWaitingMap();

  bool mapWaits = false;

  // The pictures the menu comes back to after making them; the maps of
  // named items hold them too. The base circle, its rims (two per
  // category) and the category buttons.
  std::shared_ptr<GUII_OutCircle> baseCircle;
  std::array<std::array<std::shared_ptr<GUII_OutCircle>, 5>, 2> baseRims;
  std::array<std::shared_ptr<GUII_CategBtn>, 5> categoryButtons;
};
