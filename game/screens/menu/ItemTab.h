// The item page's tab: the view and input over the play's inventory
// (game/models/Inventory). Its three categories (equipment, ordinary items,
// important items) are singletons whose icon grids observe the inventory's
// lists: a grid takes the list's entries and order before each step and
// drawing, and its sort (C or a middle click) sorts the list itself.
//
// A category is the item page's content: its grid, the texts of the selected
// entry (SelectedItemInfo, which the item page screen shows), its three tab
// pictures and the money line, and its input on the item page. The shop and
// the composing screen (game/screens/itemmenu/) show a category too; the questions they
// ask about an entry are theirs.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/Singleton.h"
#include "data/records/Items.h"
#include "services/graphics/Drawed.h"
#include "gui/IconContainerDrawer.h"
#include "game/models/Inventory.h"
#include "game/models/PlayInProgress.h"
#include "platform/Types.h"
#include "game/screens/menu/Tab.h"

class FontText;
class Image;
class Play;

// An item page grid: six columns of six visible rows of 50 x 50 cells. It
// shows one of the inventory's lists, which it sorts by the item's number on
// C or a middle click.
template <class T>
class ItemContainer : public IconContainerDrawer<ItemAndCount<T>> {
 public:
  using Entry = std::shared_ptr<ItemAndCount<T>>;
  ItemContainer(int x, int y) : IconContainerDrawer<ItemAndCount<T>>(6, 6, x, y, 50, 50, false, true) {}

  // Takes the inventory's list when it changed; the selection stays.
  void sync();
  // Follows the inventory after a sale or use of this very entry. When the
  // keyboard sold or used up the selected last entry, the one before it is
  // selected.
  void followRemoval(const Entry& entry);
  void sort() override;

 protected:
  void drawCell(ItemAndCount<T>& element, int cellX, int cellY, const IconArea& area, int alpha) override {
    element.drawIcon(IconPlace{cellX, cellY, area.x1, area.y1, area.x2, area.y2, alpha}, element.count, true);
  }
};

class ItemTab : public Tab, public Singleton<ItemTab>, public Drawed<ItemTab> {
 public:
  class ItemTabCategory;
  template <class T>
  class CategoryOf;
  class EquipCategory;
  class EtcCategory;
  class ImportantCategory;

  // The category tab with the keyboard focus: 0 to 2, or -1 when the grid
  // (or the mouse) has the input. One for the item page, the shop and the
  // composing screen.
  int getFocusedTab() const { return focusedTab; }
  // The pointer took the input: no category tab keeps the keyboard focus.
  void dropTabFocus() { focusedTab = -1; }
  // The grid shows at full strength from now on, without the page's
  // fade-in (the shop and the composing screen).
  void showGridAtOnce() { frame = 50; }

  // The play in progress, whose inventory the categories show (the tab
  // holds the game's seat; PlayInProgress::NoPlay before a game).
  static Play& play();
  static Inventory& inventory();

  // ---- The page.
  // Clicks and confirms on the three category tabs; true on a hit. (The
  // name update is taken by the drawable's step.)
  bool updateTabs();
  // Makes category k current; false when it already is.
  bool selectCategory(int k);
  bool refreshSelection();
  bool isSelectionChanged() const;
  // The current category's selected-entry texts.
  const auto& getSelectedItemInfo() const;

  // Tab.
  void show() override;
  void hide() override;
  void update(int frame_) override;
  void focusFirst() override;
  void focusLast() override {}
  int kind() const override { return 0; }

  // DrawInterface: the current category's drawing and tab pictures.
  void draw() override;
  void update() override;
  double getDepth() const override { return 1.0; }
  int getLayer() const override { return 9850; }
  bool isScreenSpace() const override { return true; }

  // The category of index 0 (equipment), 1 (ordinary) or 2 (important).
  static std::shared_ptr<ItemTabCategory> categoryAt(int index);

  std::shared_ptr<ItemTabCategory> currentCategory;
  int currentCategoryIndex = 0;

 private:
  friend class Singleton<ItemTab>;
  ItemTab();
  // The single tab's focus, for its categories.
  static int& focusedCategoryTab() { return getInstance()->focusedTab; }

  // Makes the equipment category current, as it is in a new play.
  void showEquipmentFirst();

  int focusedTab = -1;
  PlayInProgress& plays;
  // Each play that begins shows the equipment first.
  PlayInProgress::Subscription playBegan;
};

class ItemTab::ItemTabCategory {
 public:
  struct SelectedItemInfo {
    std::wstring name;
    std::wstring kindLabel;
    std::wstring explanation;
    std::wstring statNames;
    std::wstring statValues;
    std::string iconName = "empty.png";
    bool hasComposedItem = false;
  };

  virtual ~ItemTabCategory();

  // One step of the category's input on the item page.
  virtual void update(int frame) = 0;
  virtual void hide() {}
  // Resets the grid's offset and selection and the page's fade.
  virtual void onShow();
  // Selects the first entry; false, changing nothing, when there is none.
  virtual bool refreshSelection() = 0;
  virtual void setOffset(int x, int y) = 0;
  virtual int getOffsetX() const = 0;
  virtual int getOffsetY() const = 0;
  virtual std::pair<int, int> getFirstRowEndPos() const = 0;
  // The centre of the category's own tab.
  std::pair<int, int> getTabPosition() const { return tabCentre(tabIndex()); }
  virtual int entryCount() const = 0;
  // 0 equipment, 2 ordinary items, 3 important items.
  virtual int categoryCode() const = 0;
  // The category's own tab: 0, 1, 2.
  virtual int tabIndex() const = 0;
  // The selected entry's window with its sell price at (x, y); nothing
  // without a selection.
  virtual void drawSelectedDescription(int x, int y) = 0;
  virtual bool isSelectionChanged() const = 0;
  // Grid, tabs and money line; nothing while the page fades in. A screen
  // with a question open draws it over the grid (overGrid, under the tabs)
  // or over the tabs (overTabs, under the money line).
  int draw(const std::function<void()>& overGrid = {}, const std::function<void()>& overTabs = {});

  // The tab pictures' frames: under the pointer, current.
  void updateTabPictures();
  // The keyboard focus onto tab i (the focused one when i < 0), with the
  // pointer.
  void moveMouseToTab(int i);
  // The keyboard on the category tabs; true when the focus moved to another
  // tab. allowLeave: the item page (back to the ring) rather than the shop.
  bool handleInput(bool allowLeave);

  // The centre of tab i for this category's grid offset.
  std::pair<int, int> tabCentre(int i) const;
  // Whether the point hits tab i: within 30 pixels of its centre and left
  // of the line 20 pixels right of it.
  bool hitsTab(int i, int mx, int my) const;

  SelectedItemInfo info;
  std::array<std::shared_ptr<Image>, 3> tabPictures;
  std::shared_ptr<FontText> moneyText;

 protected:
  // The grid's fading draw passes.
  virtual void drawGrid(int frame) = 0;
  // The pictures are made when first shown, not when the first item is
  // gained in the field.
  void ensurePictures();
};

inline const auto& ItemTab::getSelectedItemInfo() const { return currentCategory->info; }

// What the three categories share, by entry type.
template <class T>
class ItemTab::CategoryOf : public ItemTab::ItemTabCategory {
 public:
  using Entry = std::shared_ptr<ItemAndCount<T>>;

  CategoryOf();

  void update(int frame) override;
  bool refreshSelection() override;
  void setOffset(int x, int y) override { container.offsetX = x, container.offsetY = y; }
  int getOffsetX() const override { return container.offsetX; }
  int getOffsetY() const override { return container.offsetY; }
  std::pair<int, int> getFirstRowEndPos() const override {
    container.sync();
    return container.getFirstRowEndPos();
  }
  int entryCount() const override { return static_cast<int>(ItemTab::inventory().list<T>().size()); }
  void drawSelectedDescription(int x, int y) override;
  bool isSelectionChanged() const override { return container.selectionChanged; }
  void onShow() override {
    ItemTabCategory::onShow();
    container.sync();
    container.clearSelection();
  }

  // The grid, holding the inventory's list as it is now.
  ItemContainer<T>& grid() {
    container.sync();
    return container;
  }
  // The selected-entry texts from the grid's selection.
  void refreshInfo();

 protected:
  void drawGrid(int frame) override;

  mutable ItemContainer<T> container;
};

// Swords, stars and accessories: one entry per item, several may share a
// name.
class ItemTab::EquipCategory : public ItemTab::CategoryOf<EquipItem>, public Singleton<EquipCategory> {
 public:
  int categoryCode() const override { return 0; }
  int tabIndex() const override { return 0; }

 private:
  friend class Singleton<EquipCategory>;
  EquipCategory() = default;
};

// Ordinary items, one stack per name.
class ItemTab::EtcCategory : public ItemTab::CategoryOf<EtcItem>, public Singleton<EtcCategory> {
 public:
  int categoryCode() const override { return 2; }
  int tabIndex() const override { return 1; }

 private:
  friend class Singleton<EtcCategory>;
  EtcCategory() = default;
};

// Important items, one entry per item; never sold.
class ItemTab::ImportantCategory : public ItemTab::CategoryOf<ImportantItem>, public Singleton<ImportantCategory> {
 public:
  int categoryCode() const override { return 3; }
  int tabIndex() const override { return 2; }

 private:
  friend class Singleton<ImportantCategory>;
  ImportantCategory() = default;
};

// Resets the view for tests: the tab and the three categories anew.
void resetItemTab();

// The input the categories, the shop and the composing screen read alike.
namespace iteminput {
// Held for exactly this step (a configured key beyond the keyboard never).
bool pressedOnce(int code);
bool confirmPressed();  // event key or Enter
bool cancelPressed();   // cancel key, Backspace or Escape
void consumeConfirm();
void consumeCancel();
}  // namespace iteminput
