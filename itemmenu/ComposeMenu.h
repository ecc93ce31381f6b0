// The composing screen opened by an event script. Choosing a sword comes
// with the item page's compose selection (which files the choice in the
// event); until then the screen only waits for the player to leave, and the
// event's compose choice stays unset.
#pragma once

#include <memory>
#include <string>

#include "events/EventContent.h"
#include "itemmenu/MenuStandIn.h"

class Event;

class ComposeMenu : public MenuStandIn, public CommandScreen {
 public:
  explicit ComposeMenu(std::wstring text) : text(std::move(text)) {}

  // One frame of the screen for the calling event; 0 while open, 1 once
  // closed.
  int step(const std::weak_ptr<Event>& /*caller*/) { return stepUntilCancelled(); }
  int stepFor(const std::weak_ptr<Event>& caller) override { return step(caller); }

  std::wstring text;
};
