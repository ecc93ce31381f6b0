// The pause menu of the field: a ring of five category buttons and the frame
// pictures over a screenshot of the field, and one category screen per
// category (GameMenu::Category).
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
  // The categories in the ring's order. The order is each one's index: of
  // its button and picture frames on the ring, of its screen in
  // `executers`, and of its tab (Tab::selectedTab, Tab::kind).
  enum class Category { kItems, kSkills, kStatus, kWorldMap, kConfig };
  static constexpr int kCategories = 5;
  static constexpr int indexOf(Category category) { return static_cast<int>(category); }
  // The category of a ring index from 0 to 4.
  static Category categoryAt(int index) { return static_cast<Category>(index); }

  // A category screen. The defaults below are the protocol every page
  // follows; a page adds its work through the hooks.
  class GameMenuCategoryExecuter : public GUI {
   public:
    // Its visible and closing flags together.
    enum class State {
      kHidden,
      kOpen,
      // Hidden with a stale closing flag.
      kHiddenClosing,
      kClosing,
    };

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

    State state() const { return static_cast<State>((isVisible ? 1 : 0) + (isClosing ? 2 : 0)); }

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
  void changeCategory(Category category);
  // The keyboard moved the ring's selection to another category: its page
  // shows at once. The world map, which takes the menu's input once open,
  // waits for the confirm key: until then no page shows.
  void showRingSelection(Category category);
  // Passing over the world map's button by keyboard: its page not open yet.
  bool mapWaitsForConfirm() const { return mapWaits; }
  // The category buttons' hit radius.
  static int tabHitRadius(int index);
  // The ring's constants are read once; tests that load another table
  // forget them.
  static void forgetConstants();

  // The status page; null until the menu's first opening built the pages.
  GMCE_Status* statusPage() const;

  Category currentCategory = Category::kItems;
  // Steps since the last category change, counted once frame reached 40.
  int changeFrames = 0;
  // Up while open; set to 0 by startClosing and down while closing.
  int frame = 0;
  Category previousCategory = Category::kItems;
  std::array<std::unique_ptr<GameMenuCategoryExecuter>, kCategories> executers;

 private:
  // The screen of a category; null before the first opening built them.
  GameMenuCategoryExecuter* screenOf(Category category) const { return executers[indexOf(category)].get(); }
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
