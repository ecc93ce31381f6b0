// The item page's tab and the inventory it owns. Everything that gives, takes
// or counts items goes through ItemTab (event scripts, treasure boxes, dropped
// items, the shop, composing, the save data through its hooks). The items
// live in three categories (equipment, ordinary items, important items), each
// a singleton whose icon grid is its list of entries; the status page's slots
// only observe entries. Each gain and loss is announced in the message log in
// a colour that tells the category.
//
// A category is also the item page's content: its grid, the texts of the
// selected entry (SelectedItemInfo, which the item page screen shows), its
// three tab pictures and the money line, and its input on the item page. The
// questions it asks in the shop and the composing screen are balloons, which
// live above the models: the screens (itemmenu/) put them in as
// CategoryQuestion and run the selling and compose input themselves.
//
// It sits below the world and knows no heroine: an eaten item heals her
// through tabHooks().
#pragma once

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/Singleton.h"
#include "data/records/Items.h"
#include "graphics/Drawed.h"
#include "gui/IconContainerDrawer.h"
#include "platform/Types.h"
#include "tabs/Tab.h"

class FontText;
class Image;

// An item page grid: six columns of six visible rows of 50 x 50 cells, sorted
// by the item's number on C or a middle click. It is the category's list.
template <class T>
class ItemContainer : public IconContainerDrawer<ItemAndCount<T>> {
 public:
  using Entry = std::shared_ptr<ItemAndCount<T>>;
  ItemContainer(int x, int y)
      : IconContainerDrawer<ItemAndCount<T>>(6, 6, x, y, 50, 50, false, true,
                                             [](const ItemAndCount<T>& a, const ItemAndCount<T>& b) {
                                               return a.num < b.num;
                                             }) {}

  // Removes this very entry (not one of the same name). When the keyboard
  // sold or used up the selected last entry, the one before it is selected.
  void removeElement(const Entry& entry);

 protected:
  void drawCell(ItemAndCount<T>& element, int cellX, int cellY, const IconArea& area, int alpha) override {
    element.drawIcon(IconPlace{cellX, cellY, area.x1, area.y1, area.x2, area.y2, alpha}, element.count, true);
  }
};

// A question a category has open (the shop's "売る" / "やめる" or count, the
// compose choice); the balloon behind it belongs to the screen that asked.
class CategoryQuestion {
 public:
  virtual ~CategoryQuestion() = default;
  virtual void draw() = 0;
  virtual void update() {}
};

class ItemTab : public Tab, public Singleton<ItemTab>, public Drawed<ItemTab> {
 public:
  class ItemTabCategory;
  template <class T>
  class CategoryOf;
  class EquipCategory;
  class EtcCategory;
  class ImportantCategory;

  // Log colours.
  static constexpr int kEquipColour = platform::color(255, 100, 100);
  static constexpr int kEtcColour = platform::color(255, 255, 255);
  static constexpr int kImportantColour = platform::color(230, 230, 0);
  static constexpr int kLossColour = platform::color(255, 255, 255);
  static constexpr int kEatenColour = platform::color(100, 255, 100);

  // The category tab with the keyboard focus: 0 to 2, or -1 when the grid
  // (or the mouse) has the input. One for the item page, the shop and the
  // composing screen.
  static int focusedTab;

  // Swords, stars and accessories add one new entry whatever the count;
  // ordinary items add count to their stack (or are eaten at once when they
  // heal); important items add one new entry. Other kinds add nothing and
  // log nothing; a count below 1 adds nothing and says so on the console.
  void gainItem(const std::string& name, int kind, int count);
  // Equipment: the first entry of the name goes (its slot emptied when it
  // is the equipped one of that kind); ordinary items: count from the stack,
  // which goes when it runs out; important items: the first of the name.
  // The loss line is logged whether or not anything went.
  void loseItem(const std::string& name, int kind, int count);
  // Equipment: 1 when any entry has the name; ordinary items: the stack's
  // count; important items: 1 when held; other kinds 0.
  int getItemCount(const std::string& name, int kind) const;

  // One item of the name, from the first list that takes it (sword, star,
  // accessory, ordinary, important), with its line in the message log.
  void gainItemByName(const std::string& name);

  // A new sword of the name joins and is equipped; the line is logged even
  // for a name the sword table does not know.
  void gainAndEquipSword(const std::string& name);
  // A copy of the item joins and is equipped (the list never holds the
  // object passed in); the new entry.
  std::shared_ptr<EquipItem> gainAndEquipSwordItem(const std::shared_ptr<EquipItem>& item);
  // The entry that is this very item goes, its slot emptied first.
  void loseEquipItem(const std::shared_ptr<EquipItem>& item);

  // Empties every list and makes the equipment category current; the slots
  // are the caller's.
  void clearAllItems();
  int getEquippedSwordIndex() const;
  int getEquippedStarIndex() const;
  int getEquippedAccessoryIndex() const;
  void equipByIndex(int index, bool refresh);
  // Lets the save data capture and restore the inventory.
  static void installSaveDataHook();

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
  // Drops the questions, resets the grid's offset and selection and the
  // page's fade.
  virtual void onShow();
  virtual void clear() = 0;
  virtual bool gainItem(const std::string& name, int kind, int count) = 0;
  virtual bool loseItem(const std::string& name, int kind, int count) = 0;
  virtual int countItem(const std::string& name) const = 0;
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
  // Grid, question, tabs and money line; nothing while the page fades in.
  int draw();

  // The tab pictures' frames: under the pointer, current.
  void updateTabPictures();
  bool hasOpenBalloon() const { return selectBalloon || numInputBalloon; }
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
  std::shared_ptr<CategoryQuestion> selectBalloon;
  std::shared_ptr<CategoryQuestion> numInputBalloon;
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
  void clear() override { container.clear(), container.clearSelection(); }
  bool refreshSelection() override;
  void setOffset(int x, int y) override { container.offsetX = x, container.offsetY = y; }
  int getOffsetX() const override { return container.offsetX; }
  int getOffsetY() const override { return container.offsetY; }
  std::pair<int, int> getFirstRowEndPos() const override { return container.getFirstRowEndPos(); }
  int entryCount() const override { return static_cast<int>(container.size()); }
  void drawSelectedDescription(int x, int y) override;
  bool isSelectionChanged() const override { return container.selectionChanged; }
  void onShow() override {
    ItemTabCategory::onShow();
    container.clearSelection();
  }

  // The selected-entry texts from the grid's selection.
  void refreshInfo();
  // The entry of the name, or null.
  Entry find(const std::string& name) const;

  ItemContainer<T> container;

 protected:
  void drawGrid(int frame) override;
};

// Swords, stars and accessories: one entry per item, several may share a
// name. Whether an entry is equipped is whether a slot observes that very
// entry.
class ItemTab::EquipCategory : public ItemTab::CategoryOf<EquipItem>, public Singleton<EquipCategory> {
 public:
  bool gainItem(const std::string& name, int kind, int count) override;
  bool loseItem(const std::string& name, int kind, int count) override;
  int countItem(const std::string& name) const override { return find(name) ? 1 : 0; }
  int categoryCode() const override { return 0; }
  int tabIndex() const override { return 0; }

  // Appends a copy of the item as a new entry; no merging, no log.
  const Entry& addItem(const EquipItem& item);
  // A copy of every entry's item, in list order.
  void appendItemsTo(std::vector<EquipItem>& out) const;
  // Puts the entry at index in the slot of its kind; out of range or a
  // kind without a slot does nothing.
  void equipByIndex(int index, bool refresh);
  // Position of the entry the slot of that kind observes: -1 for an empty
  // slot, the number of entries when the slot's item is not in the list.
  int equippedIndex(int kind) const;
  int getEquippedSwordIndex() const { return equippedIndex(ITEM_SWORD); }
  int getEquippedStarIndex() const { return equippedIndex(ITEM_STAR); }
  int getEquippedAccessoryIndex() const { return equippedIndex(ITEM_ACCE); }
  // A new sword of the table's name, equipped; nothing for an unknown name.
  void gainAndEquipSword(const std::string& name);
  // A copy of the sword, equipped; the new entry.
  const Entry& addAndEquipSword(const EquipItem& item);
  // Erases the entry that is this very object, emptying its slot first
  // when it is equipped; false when not held.
  bool removeItem(const std::shared_ptr<EquipItem>& item);

 private:
  friend class Singleton<EquipCategory>;
  EquipCategory() = default;
};

// Ordinary items, one stack per name.
class ItemTab::EtcCategory : public ItemTab::CategoryOf<EtcItem>, public Singleton<EtcCategory> {
 public:
  bool gainItem(const std::string& name, int kind, int count) override;
  bool loseItem(const std::string& name, int kind, int count) override;
  int countItem(const std::string& name) const override;
  int categoryCode() const override { return 2; }
  int tabIndex() const override { return 1; }

  // A new stack of count (below 1: none).
  void addItem(const EtcItem& item, int count);
  // Each stack as its item and its count, in list order.
  void appendItemsTo(std::vector<std::pair<EtcItem, int>>& out) const;

 private:
  friend class Singleton<EtcCategory>;
  EtcCategory() = default;
};

// Important items, one entry per item; never sold.
class ItemTab::ImportantCategory : public ItemTab::CategoryOf<ImportantItem>, public Singleton<ImportantCategory> {
 public:
  bool gainItem(const std::string& name, int kind, int count) override;
  bool loseItem(const std::string& name, int kind, int count) override;
  int countItem(const std::string& name) const override;
  int categoryCode() const override { return 3; }
  int tabIndex() const override { return 2; }

  void addItem(const ImportantItem& item);
  void appendItemsTo(std::vector<ImportantItem>& out) const;

 private:
  friend class Singleton<ImportantCategory>;
  ImportantCategory() = default;
};

// Resets the model for tests: the tab and the three categories anew.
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
