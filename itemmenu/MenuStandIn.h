// What the shop and composing screens do until they are built: the screen
// opens on its first step, shows nothing and closes when the player cancels
// (cancel key, Backspace, Escape, right click or the menu key), so a script
// that opened it waits for the player and then goes on.
#pragma once

#include "gui/UI.h"

class MenuStandIn : public UI {
 public:
  MenuStandIn() : UI(false, false) {}
  // 0 while open, 1 once the player has cancelled.
  int stepUntilCancelled();
};
