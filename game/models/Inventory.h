// The inventory: everything that gives, takes, counts, sells or buys items
// goes through here (event scripts, treasure boxes, dropped items, the shop,
// composing, the save through the play). The items live in three lists:
// equipment (swords, stars, accessories: one entry per item), ordinary items
// (one stack per name) and important items (one entry per item). The
// equipment slots (game/models/Equipment, the same play's) only observe entries.
//
// It draws nothing, plays nothing and reads no input: each gain and loss is
// announced through inventoryHooks().announce with a colour that tells the
// list, an eaten item heals the heroine through inventoryHooks().healHeroine,
// and its sounds play through inventoryHooks().playSound. The
// item page, the shop and the composing screen (game/screens/menu/ItemTab, game/screens/itemmenu/) show
// the lists in their grids.
//
// The equipment and important lists take one entry per gain, so a script
// that gains without end would fill memory: a gain into a list that holds
// kMostEntries is refused (once said on the console, no message-log line).
// A save is restored whole, whatever it holds.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/Bound.h"
#include "data/records/Items.h"
#include "data/records/SaveRecords.h"
#include "platform/Types.h"

class Equipment;

// What the inventory asks of those above it; the game installs these
// (game/Hooks.cpp). Empty: the line is not shown, nobody is healed, no sound
// plays.
struct InventoryHooks {
  // A gain's or loss's line for the message log, in its colour.
  std::function<void(const std::wstring&, int)> announce;
  // The heroine recovers this many hit points, with her sound and glow.
  std::function<void(int)> healHeroine;
  // A sound of the sound table played on the screen, not at a place: an
  // item eaten, an important item gained.
  std::function<void(const std::string&)> playSound;
};
InventoryHooks& inventoryHooks();

class Inventory {
 public:
  template <class T>
  using Entry = std::shared_ptr<ItemAndCount<T>>;
  template <class T>
  using List = std::vector<Entry<T>>;

  // An empty inventory whose equipment goes into these slots.
  explicit Inventory(Equipment& slots) : slots_(slots) {}
  Inventory(const Inventory&) = delete;
  Inventory& operator=(const Inventory&) = delete;

  // Log colours.
  static constexpr int kEquipColour = platform::color(255, 100, 100);
  static constexpr int kEtcColour = platform::color(255, 255, 255);
  static constexpr int kImportantColour = platform::color(230, 230, 0);
  static constexpr int kLossColour = platform::color(255, 255, 255);
  static constexpr int kEatenColour = platform::color(100, 255, 100);

  // Entries of the equipment list, and of the important list, that gains
  // fill up to: far past any game's whole catalogue carried at once.
  static constexpr std::size_t kMostEntries = 999;

  // Swords, stars and accessories add one new entry whatever the count
  // (none, and no line, into a full list);
  // ordinary items add count to their stack (or are eaten at once when they
  // heal), a stack stopping at the int's end; important items add one new
  // entry (none into a full list). Other kinds add nothing and log nothing; a count below 1 adds
  // nothing and says so on the console, as does a name the tables lack for
  // its kind (once for each name; `place`, when given, says where the gain
  // was asked for: a script's file and line).
  void gainItem(const std::string& name, int kind, int count, const std::string& place = {});
  // Equipment: the first entry of the name goes (its slot emptied when it
  // is the equipped one of that kind); ordinary items: count from the stack,
  // which goes when it runs out; important items: the first of the name.
  // The loss line is logged whether or not anything went.
  void loseItem(const std::string& name, int kind, int count);
  // Equipment: 1 when any entry has the name; ordinary items: the stack's
  // count; important items: 1 when held; other kinds 0.
  int getItemCount(const std::string& name, int kind) const;

  // One item of the name, from the first list that takes it (sword, star,
  // accessory, ordinary, important), with its line.
  void gainItemByName(const std::string& name);

  // A new sword of the name joins and is equipped; the line is logged even
  // for a name the sword table does not know (not when the list is full).
  void gainAndEquipSword(const std::string& name);
  // A copy of the item joins and is equipped (the list never holds the
  // object passed in); the new entry, or null when the list is full. Its
  // line is left out when `logged` is false.
  std::shared_ptr<EquipItem> gainAndEquipSwordItem(const std::shared_ptr<EquipItem>& item, bool logged = true);
  // The entry that is this very item goes, its slot emptied first; its line
  // is left out when `logged` is false.
  void loseEquipItem(const std::shared_ptr<EquipItem>& item, bool logged = true);
  // The line of an equipment item lost.
  static void announceLoss(const std::string& name);
  // A sword as the change line names it: its name with the prefix of a
  // sword composed in, then its plus value ("しなる木の枝＋２").
  static std::wstring swordLook(const EquipItem& sword);
  // The line of a sword handed back changed: what it was, what it became.
  static void announceChange(const std::wstring& was, const std::wstring& now);

  // Empties every list; the slots are left as they are.
  void clearAllItems();
  // Position of the entry the slot of that kind observes: -1 for an empty
  // slot, the number of entries when the slot's item is not in the list.
  int getEquippedSwordIndex() const { return equippedIndex(ITEM_SWORD); }
  int getEquippedStarIndex() const { return equippedIndex(ITEM_STAR); }
  int getEquippedAccessoryIndex() const { return equippedIndex(ITEM_ACCE); }
  // Puts the equipment entry at index in the slot of its kind; out of range
  // or a kind without a slot does nothing.
  void equipByIndex(int index, bool refresh);
  // Whether the slot of the item's own kind observes this very item.
  bool isEquipped(const EquipItem& item) const;

  // ---- The save's side.
  // The three lists and the equipped indices into the data.
  void store(SaveData& data) const;
  // The lists become the data's, and the slots hold the data's equipped
  // entries (empty where an index points at none); the heroine is
  // refreshed once, after the last slot.
  void restore(const SaveData& data);

  // ---- The lists, in their order (the item page's grids show them).
  const List<EquipItem>& equipment() const { return equip_; }
  const List<EtcItem>& ordinary() const { return etc_; }
  const List<ImportantItem>& important() const { return important_; }
  template <class T>
  const List<T>& list() const;

  // Appending as a save restores: no merging, no line. A stack of fewer
  // than one is not added.
  const Entry<EquipItem>& addEquipItem(const EquipItem& item);
  void addEtcItem(const EtcItem& item, int count);
  void addImportantItem(const ImportantItem& item);

  // The list ascending by the items' numbers, ties in their order.
  template <class T>
  void sortByNumber();
  // One piece of the entry used: its count goes down by one and it leaves
  // the list at none; true when it left.
  template <class T>
  bool spendOne(const Entry<T>& entry);
  // Erases the entry that is this very object (an equipped one leaves its
  // slot first); false when not held.
  template <class T>
  bool removeEntry(const Entry<T>& entry);

 private:
  template <class T>
  List<T>& mutableList();
  int equippedIndex(int kind) const;
  bool gainEquipment(const std::string& name, int kind);
  // False when nothing joined (unknown, or eaten at once).
  bool gainOrdinary(const std::string& name, int count);
  bool gainImportant(const std::string& name);
  // Room for one more entry of the kind's list (the refusal said once).
  bool hasRoom(int kind);

  Equipment& slots_;
  List<EquipItem> equip_;
  List<EtcItem> etc_;
  List<ImportantItem> important_;
  Bound equipBound_{kMostEntries, "items: the equipment list holds " + std::to_string(kMostEntries) +
                                      " entries; further gains are refused"};
  Bound importantBound_{kMostEntries, "items: the important-item list holds " + std::to_string(kMostEntries) +
                                          " entries; further gains are refused"};
};

template <>
inline const Inventory::List<EquipItem>& Inventory::list<EquipItem>() const {
  return equip_;
}
template <>
inline const Inventory::List<EtcItem>& Inventory::list<EtcItem>() const {
  return etc_;
}
template <>
inline const Inventory::List<ImportantItem>& Inventory::list<ImportantItem>() const {
  return important_;
}

// Whether the shop buys an item of the kind: important items never.
bool isSellable(int kind);

// What a sale did.
struct Sale {
  enum Outcome { kNothing, kRefused, kSold };
  Outcome outcome = kNothing;
  // Pieces sold and the money paid for them.
  int sold = 0;
  int paid = 0;
  // The entry was equipped and left its slot first.
  bool unequipped = false;
};

// Sells count pieces of the entry (at most what it holds) at its sell
// price: the money (held within int) is paid, an equipped entry leaves its
// slot, and the entry leaves the list when none is left. An important item
// is refused; a count below 1, or an entry not held, sells nothing.
template <class T>
Sale sell(Inventory& inventory, const Inventory::Entry<T>& entry, int count);

// What a purchase did.
enum class Purchase { kNothing, kShortOfMoney, kBought };

// Buys count of the item at price each: when the money covers the whole
// price it is paid and the items are gained as any gain is (with its line);
// otherwise nothing changes. A count below 1 buys nothing.
Purchase buy(Inventory& inventory, int kind, const std::string& name, int price, long long count);
