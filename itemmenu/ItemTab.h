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

 private:
  friend class Singleton<ItemTab>;
  ItemTab() = default;
};
