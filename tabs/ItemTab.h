// The item page's front: everything that gives, takes or counts items goes
// through it (event scripts, treasure boxes, dropped items, the save data's
// restore through TabState). The lists themselves live in TabState, which
// owns every entry; the status page's slots only observe them. Each gain and
// loss is announced in the message log in a colour that tells the category.
// The page drawing comes with the item page (itemmenu/, on top of this). It
// sits below the world and knows no heroine: an eaten item heals her through
// tabHooks().
#pragma once

#include <memory>
#include <string>

#include "core/Singleton.h"
#include "data/TabState.h"
#include "platform/Types.h"

class ItemTab : public Singleton<ItemTab> {
 public:
  // Log colours.
  static constexpr int kEquipColour = platform::color(255, 100, 100);
  static constexpr int kEtcColour = platform::color(255, 255, 255);
  static constexpr int kImportantColour = platform::color(230, 230, 0);
  static constexpr int kLossColour = platform::color(255, 255, 255);
  static constexpr int kEatenColour = platform::color(100, 255, 100);

  // Swords, stars and accessories add one new entry whatever the count;
  // ordinary items add count to their stack (or are eaten at once when they
  // heal); important items add one new entry. Other kinds add nothing and
  // log nothing.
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

  // Empties every list; the slots are the caller's.
  void clearAllItems();
  int getEquippedSwordIndex() const;
  int getEquippedStarIndex() const;
  int getEquippedAccessoryIndex() const;
  void equipByIndex(int index, bool refresh);

 private:
  friend class Singleton<ItemTab>;
  ItemTab() = default;
};
