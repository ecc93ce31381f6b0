// The shop screen opened by an event script: its goods in table order.
// Buying and selling come with the shop; until then the screen only waits
// for the player to leave.
#pragma once

#include <string>
#include <vector>

#include "events/EventContent.h"
#include "itemmenu/MenuStandIn.h"

class ShopMenu : public MenuStandIn, public CommandScreen {
 public:
  using Good = ShopGood;

  ShopMenu(std::wstring shopName, std::vector<Good> goods) : shopName(std::move(shopName)), goods(std::move(goods)) {}

  // One frame of the shop; 1 once it has closed.
  int step() { return stepUntilCancelled(); }
  int stepFor(const std::weak_ptr<Event>& /*caller*/) override { return step(); }

  std::wstring shopName;
  std::vector<Good> goods;
};
