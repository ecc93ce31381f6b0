// The shop screen an event script opens (C_shop): the goods for sale on the
// right half, the item page's current category as the selling side on the
// left. One side takes the input at a time and the side follows the
// pointer; a keyboard move out of a side warps the pointer onto the other
// side's cursor and the switch follows on the next step. Everything is drawn
// over a still screenshot taken when the shop is built.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Coordinates.h"
#include "game/events/EventContent.h"
#include "services/graphics/Drawed.h"
#include "gui/IconContainerDrawer.h"
#include "game/screens/itemmenu/CategoryQuestions.h"

class BalloonImage;
class FontText;
class HandleImage;
class Image;
class Item;
class Mouse;
class NumInputBalloon;
class PlayInProgress;
class SelectBalloon;

// One good as the shop shows and sells it.
struct ItemInShop {
  // Null when the entry cannot become an item (such goods are left out).
  static std::shared_ptr<Item> makeItem(int kind, const std::string& name);
  // Icon, name and price in the cell centred on (x, y).
  void drawCell(int x, int y, const IconArea& area, int alpha);

  std::int32_t price = 0;
  std::shared_ptr<Item> item;
};

class ShopMenu : public Drawed<ShopMenu>, public CommandScreen {
 public:
  using Good = ShopGood;
  class ShopState;
  class ShopStateBuy;
  class ShopStateSell;

  // The goods grid: one column of six rows of 300 x 50 cells that keeps the
  // script's order (a middle click plays "sort" and moves nothing).
  class ShopContainer : public IconContainerDrawer<ItemInShop> {
   public:
    ShopContainer();
    void sort() override {}

   protected:
    void drawCell(ItemInShop& good, int cellX, int cellY, const IconArea& area, int alpha) override {
      good.drawCell(cellX, cellY, area, alpha);
    }
  };

  // The goods are bought into the play in progress in `plays`.
  ShopMenu(PlayInProgress& plays, std::wstring shopName, std::vector<Good> goods);
  ~ShopMenu() override;

  // One update step: 0 while open, 1 once closed. The first step only shows
  // the shop; every later one reads the mouse once and hands it to the side
  // that has the input.
  int step();
  int stepFor(const std::weak_ptr<Event>& /*caller*/) override { return step(); }
  void swapState();

  void draw() override;
  void update() override;
  double getDepth() const override { return 1.0; }
  int getLayer() const override { return 2000; }
  bool isScreenSpace() const override { return true; }

  std::weak_ptr<ShopState> current;
  std::shared_ptr<ShopStateBuy> buy;
  std::shared_ptr<ShopStateSell> sell;
  std::shared_ptr<HandleImage> background;
  std::shared_ptr<FontText> title;
  std::shared_ptr<BalloonImage> window;
  std::uint32_t frameCount = 0;
  // The balloon serial when the shop opened: the notes shown since (a sale
  // of what she wears, money short) close with the shop.
  int notesSince = 0;
};

class ShopMenu::ShopState {
 public:
  // What a side's step asks of the shop.
  enum class Step { kStay, kClose, kSwitchSides };

  virtual ~ShopState() = default;
  // One step of the side with the input. p: the other side's cursor.
  virtual Step update(Point<int>& p, Mouse& mouse) = 0;
  // The pointer has crossed to the other side (and no question holds it).
  virtual bool wantsSwitch(const Mouse& mouse) const = 0;
  virtual void refresh() = 0;
  // Where the pointer goes when the keyboard comes to this side.
  virtual Point<int> cursorPosition() const = 0;
  virtual void draw() = 0;
};

// The buying side asks "買う" / "やめる" of equipment and a count of other
// goods; one balloon at most is open.
class ShopMenu::ShopStateBuy : public ShopMenu::ShopState {
 public:
  ShopStateBuy(PlayInProgress& plays, const std::vector<Good>& list);
  Step update(Point<int>& p, Mouse& mouse) override;
  bool wantsSwitch(const Mouse& mouse) const override;
  void refresh() override;
  Point<int> cursorPosition() const override;
  void draw() override;
  // Where the selected good's description window stands.
  Point<int> getInfoWindowPosition() const;

  std::shared_ptr<Image> caption;
  ShopContainer goods;
  std::shared_ptr<SelectBalloon> choiceBalloon;
  std::shared_ptr<NumInputBalloon> countBalloon;

 private:
  // Buys n of the good (game/models/Inventory's buy), or says the money is
  // short.
  void buySelected(long long n);

  PlayInProgress& plays;
};

class ShopMenu::ShopStateSell : public ShopMenu::ShopState {
 public:
  ShopStateSell();
  Step update(Point<int>& p, Mouse& mouse) override;
  bool wantsSwitch(const Mouse& mouse) const override;
  void refresh() override;
  Point<int> cursorPosition() const override;
  void draw() override;

  std::shared_ptr<Image> caption;
  // What the selling side has asked about the selected entry.
  EntryQuestion question;
};

// A caption picture of "image/UI/shop/" in screen pixels at (x, y); null
// (after the table's warning) when the record is missing.
std::shared_ptr<Image> shopCaption(const std::string& file, int x, int y);
