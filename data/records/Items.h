// The items: what the heroine owns, buys, sells, equips or uses. Their
// stored fields, the values taken from the item tables, the texts of their
// side panel, and composing and plus values live here, beside the save file
// that holds them; what needs pictures, windows, sounds or events (icons,
// description windows, use) is asked of the ItemPresenter the game installs
// (game/screens/itemmenu/ItemPresentation). Every pass through an archive (reading and
// writing) refreshes an item from the current tables and rebuilds its
// presentation (reload).
// What costs memory is made only when it is needed: the description windows
// when the item is first shown, a sword's weapon script when it first hits,
// so a bag of thousands of items costs little more than their icons.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/records/ItemRecords.h"
#include "data/records/RecordBasics.h"

class HandleImage;
class WindowImage;
class Image;
class Event;
struct lua_State;

// Where and how an icon is drawn in an icon grid: its centre, its clip
// rectangle and its alpha.
struct IconPlace {
  int x = 0, y = 0;
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  int alpha = 255;
};

// An item's two description windows: with the sell price (`info`) and
// without it (`plain`). The presenter fills them when they are first asked
// for.
struct ItemWindows {
  std::shared_ptr<WindowImage> info;
  std::shared_ptr<WindowImage> plain;
  bool built = false;
};

// A sword's weapon-script interpreter, made the first time it is asked for
// (a hit, or composing asking whether there is one), so that swords lying in
// the bag cost none. Copies of the item share it, and with it the script's
// globals.
class SwordScript {
 public:
  using Maker = std::function<std::shared_ptr<lua_State>()>;
  explicit SwordScript(Maker make) : make_(std::move(make)) {}
  explicit SwordScript(std::shared_ptr<lua_State> made) : state_(std::move(made)) {}

  // The interpreter, made now when it was not yet.
  const std::shared_ptr<lua_State>& state();
  bool isMade() const { return state_ != nullptr; }

 private:
  Maker make_;
  std::shared_ptr<lua_State> state_;
};

class Item {
 public:
  // The default item, filled later by the save archive.
  Item() = default;
  // Kind, number, texts and prices from the record; the icon is loaded.
  explicit Item(const ItemData& record);
  Item(const Item&) = default;
  Item& operator=(const Item&) = default;
  virtual ~Item() = default;

  int kind = 9999;
  int num = 0;
  std::string name = "null";
  std::string explanation = "null";
  std::string iconName;
  int sellPrice = 0;
  int price = 0;
  // Shared by copies.
  std::shared_ptr<HandleImage> icon;
  std::shared_ptr<ItemWindows> windows = std::make_shared<ItemWindows>();

  // The description windows with the sell price and without, built for the
  // kind when first asked for.
  const std::shared_ptr<WindowImage>& infoWindow();
  const std::shared_ptr<WindowImage>& plainInfoWindow();
  // The item's figures changed: the item gets a new pair of windows, built
  // when next asked for (copies keep the old pair).
  void buildInfoWindow() { windows = std::make_shared<ItemWindows>(); }
  // The icon at `place`, with `count` at its lower right when showCount is
  // set; always 1.
  virtual int drawIcon(const IconPlace& place, int count, bool showCount);
  // true when the item is used up.
  virtual bool use() = 0;
  virtual std::string getExplanation() const { return explanation; }
  virtual std::wstring getKindLabel() const = 0;
  virtual std::wstring getStatNames() const = 0;
  virtual std::wstring getStatValues() const = 0;
  virtual std::string getName() const { return name; }
  virtual bool hasComposedItem() const { return false; }

  // The window with the price or the plain one, its frame's top-left corner
  // at (x, y) kept on the screen; -1 when the item has no such window.
  int drawInfoWindow(int x, int y, bool withPrice);

  // Takes kind, explanation, icon name and prices from the item table entry
  // of `name`; an unknown name changes nothing.
  void refreshFromData();
  void loadIcon();
  // What follows every pass of the stored fields through an archive: the
  // values from the tables, then what the presenter makes for the kind.
  virtual void reload();

  template <class Ar>
  void serialize(Ar& ar, unsigned int version);

 protected:
  // The presenter's rows of the kind's windows (into `windows`).
  virtual void fillInfoWindows() = 0;
};

// Ordinary items (kept in stacks) and important items (never sold) carry
// nothing of their own.
class EtcItem : public Item {
 public:
  EtcItem() = default;
  explicit EtcItem(const EtcData& record);

  bool use() override { return false; }
  std::wstring getKindLabel() const override { return {}; }
  std::wstring getStatNames() const override { return {}; }
  std::wstring getStatValues() const override { return {}; }

  template <class Ar>
  void serialize(Ar& ar, unsigned int version);

 protected:
  void fillInfoWindows() override;
};

class ImportantItem : public Item {
 public:
  ImportantItem() = default;
  explicit ImportantItem(const ImportantData& record);

  // An important item is one of a kind: never a count.
  int drawIcon(const IconPlace& place, int count, bool showCount) override;
  bool use() override { return false; }
  std::wstring getKindLabel() const override { return {}; }
  std::wstring getStatNames() const override { return {}; }
  std::wstring getStatValues() const override { return {}; }

  template <class Ar>
  void serialize(Ar& ar, unsigned int version);

 protected:
  void fillInfoWindows() override;
};

class ConsumeItem : public Item {
 public:
  ConsumeItem() = default;
  explicit ConsumeItem(const ConsumeData& record);

  std::string luaFileName;
  std::shared_ptr<Event> useEvent;  // shared by copies

  // Runs one step of the use script; true when it answered 1 (used up).
  bool use() override;
  std::wstring getKindLabel() const override { return {}; }
  std::wstring getStatNames() const override { return {}; }
  std::wstring getStatValues() const override { return {}; }

  // A new use event running "consume/" + luaFileName.
  void prepareUseEvent();
  void reload() override;

  template <class Ar>
  void serialize(Ar& ar, unsigned int version);

 protected:
  void fillInfoWindows() override;
};

// Swords, throwing stars and accessories.
class EquipItem : public Item, public std::enable_shared_from_this<EquipItem> {
 public:
  EquipItem() = default;
  explicit EquipItem(const SwordData& record);
  explicit EquipItem(const StarData& record);
  explicit EquipItem(const AcceData& record);
  // A copy shares the script, the composed sword and the pictures; its self
  // reference is its own (empty until a shared pointer holds it).
  EquipItem(const EquipItem& o) = default;
  EquipItem& operator=(const EquipItem& o) = default;

  int ATK = 0, DEF = 0, RUN = 0, WATER_RUN = 0, JMP = 0, CRI = 0, HP = 0, TEN = 0, STR = 0;
  int LEN = 0, SPD = 0, MAX = 0, EXP_PERCENT = 0, DROP_PERCENT = 0;
  // Put before the name of a sword this one is composed into; "-" = never a
  // material.
  std::string composePrefix;
  int PLS = 0;
  // None for a sword without a script (or whose presenter makes none).
  std::shared_ptr<SwordScript> swordScript;
  std::string swordScriptName;
  std::string composedEquipName;
  std::shared_ptr<EquipItem> composedItem;
  // Weapon-image pose, written by the heroine who holds it.
  double poseX = 0.0, poseY = 0.0, poseAngle = 0.0;
  int poseFrame = 0;
  unsigned char poseFacing = 0;
  std::shared_ptr<Image> weaponImage;
  std::shared_ptr<HandleImage> equipIcon;

  // The lowest plus value: powering down has no floor of its own, but a plus
  // value stays far enough inside the int range to add to any attack.
  static constexpr int kLowestPlus = -(1 << 30);

  // Plus value and composed sword marks, and the equipped mark; the count is
  // not drawn.
  int drawIcon(const IconPlace& place, int count, bool showCount) override;
  // Equips or takes off; never used up.
  bool use() override;
  std::string getExplanation() const override;
  std::wstring getKindLabel() const override;
  std::wstring getStatNames() const override;
  std::wstring getStatValues() const override;
  std::string getName() const override;
  bool hasComposedItem() const override { return composedItem != nullptr; }

  // One statistic as the windows and the side panel show it.
  struct StatLine {
    std::wstring label;
    std::wstring value;
  };
  // Attack and speed (swords and stars) and length (swords).
  std::vector<StatLine> baseStatLines() const;
  // Every non-zero bonus, in the order shown.
  std::vector<StatLine> bonusStatLines() const;

  bool hasBonusStats() const;
  bool hasComposePrefix() const { return composePrefix != "-"; }
  // Puts the material's bonuses (when it has any) into this sword and adds
  // its plus value up to MAX.
  void compose(const std::shared_ptr<EquipItem>& material);
  // The plus value raised (or lowered) by n, up to MAX.
  void addPlus(int n);
  // A plus value from a save, a script or a sum, held to kLowestPlus..MAX.
  int heldPlus(long long plus) const;
  // The sword's own weapon script, then its composed sword's.
  std::vector<lua_State*> getSwordScriptStates() const;

  // Reloads the statistics that the kind takes from its table (sword,
  // accessory or star); a missing record changes nothing (false).
  bool loadStats();
  void loadWeaponImage();
  void loadSwordScript();
  // Rebuilds the composed sword of composedEquipName and adds its bonuses to
  // this item's own table values.
  void loadComposedItem();
  void makeEquipIcon();
  void reload() override;

  template <class Ar>
  void serialize(Ar& ar, unsigned int version);

 protected:
  void fillInfoWindows() override;
};

// One entry of an item page: an item copy (sharing its icon and windows)
// with its count.
template <class T>
class ItemAndCount : public T {
 public:
  ItemAndCount(const T& item, int count_) : T(item), count(count_) {}

  int count = 0;
};

// What items ask of the game above the data layer. The one installed by
// default does nothing (the tools read and write items without pictures).
class ItemPresenter {
 public:
  virtual ~ItemPresenter();

  virtual void loadIcon(Item&) {}
  // Fill the item's windows (Item::windows) for the kind.
  virtual void buildInfoWindow(EtcItem&) {}
  virtual void buildInfoWindow(ImportantItem&) {}
  virtual void buildInfoWindow(ConsumeItem&) {}
  virtual void buildInfoWindow(EquipItem&) {}
  virtual int drawIcon(Item&, const IconPlace&, int /*count*/, bool /*showCount*/) { return 1; }
  virtual int drawIcon(EquipItem&, const IconPlace&) { return 1; }
  virtual int drawInfoWindow(Item&, int /*x*/, int /*y*/, bool /*withPrice*/) { return -1; }

  virtual void loadWeaponImage(EquipItem&) {}
  // Gives the sword its SwordScript (made when first needed).
  virtual void loadSwordScript(EquipItem&) {}
  virtual void makeEquipIcon(EquipItem&) {}
  virtual bool use(EquipItem&) { return false; }

  virtual void prepareUseEvent(ConsumeItem&) {}
  virtual bool use(ConsumeItem&) { return false; }
};

// The installed presenter (recordHooks().itemPresenter), or one that does
// nothing.
ItemPresenter& itemPresenter();

// While one lives, items pass through archives as stored: their values are
// taken from the tables, but nothing is asked of the presenter (no icons,
// windows, pictures, scripts or use events). The save file is read and
// written this way: the slots' items are built when a slot is played.
class ItemsAsStored {
 public:
  ItemsAsStored();
  ~ItemsAsStored();
  ItemsAsStored(const ItemsAsStored&) = delete;
  ItemsAsStored& operator=(const ItemsAsStored&) = delete;

 private:
  std::shared_ptr<ItemPresenter> presenter_;
};
