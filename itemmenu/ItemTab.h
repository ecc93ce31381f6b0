// The item page. For now the gain of items into the inventory the playing
// data keeps (TabState) and, for treasure boxes, the gain by name with its
// message-log line; the page itself and eating an item on gain come with the
// item page.
#pragma once

#include <string>

#include "core/Singleton.h"
#include "data/TabState.h"

class ItemTab : public Singleton<ItemTab> {
 public:
  // Adds `count` items of that kind and name, built from their table
  // records: equipment one entry each, ordinary items and consumables
  // stacked, an important item once.
  void gainItem(const std::string& name, int kind, int count);

  // One item of the name, from the first category that knows it (sword,
  // star, accessory, ordinary, important), with its line in the message log;
  // a name no category knows gives nothing.
  void gainItemByName(const std::string& name);

  // Removes up to `count` held items of that kind and name (equipment entry
  // by entry, stacks by number; an emptied stack goes). Equipped entries are
  // kept in their slots' places: the equipped indices follow the removal.
  void loseItem(const std::string& name, int kind, int count);
  // How many items of that kind and name are held.
  int getItemCount(const std::string& name, int kind) const;

 private:
  friend class Singleton<ItemTab>;
  ItemTab() = default;
};
