// The item page. For now what treasure boxes need of it: giving an item by
// name into the inventory the save data keeps (TabState), with its line in
// the message log. The page itself comes with the item page.
#pragma once

#include <string>

#include "core/Singleton.h"

class ItemTab : public Singleton<ItemTab> {
 public:
  // One item of the name, from the first category that knows it (sword,
  // star, accessory, ordinary, important), with its line in the message log;
  // a name no category knows gives nothing.
  void gainItemByName(const std::string& name);

 private:
  friend class Singleton<ItemTab>;
  ItemTab() = default;
};
