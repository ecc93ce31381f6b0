// The shop screen opened by an event script: its goods in table order.
// Buying and selling come with the shop; until then the screen only waits
// for the player to leave.
#pragma once

#include <string>
#include <vector>

#include "itemmenu/MenuStandIn.h"

class ShopMenu : public MenuStandIn {
 public:
  struct Good {
    int kind;
    std::string name;
    int price;
  };

  ShopMenu(std::wstring shopName, std::vector<Good> goods) : shopName(std::move(shopName)), goods(std::move(goods)) {}

  // One frame of the shop; 1 once it has closed.
  int step() { return stepUntilCancelled(); }

  std::wstring shopName;
  std::vector<Good> goods;
};
