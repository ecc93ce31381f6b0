// The composing screen opened by an event script. Choosing a sword comes
// with the item page's compose selection (which files the choice in the
// event); until then the screen only waits for the player to leave, and the
// event's compose choice stays unset.
#pragma once

#include <memory>
#include <string>

#include "itemmenu/MenuStandIn.h"

class Event;

class ComposeMenu : public MenuStandIn {
 public:
  explicit ComposeMenu(std::wstring text) : text(std::move(text)) {}

  // One frame of the screen for the calling event; 0 while open, 1 once
  // closed.
  int step(const std::weak_ptr<Event>& /*caller*/) { return stepUntilCancelled(); }

  std::wstring text;
};
