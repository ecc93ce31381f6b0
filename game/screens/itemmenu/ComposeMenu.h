// The composing screen an event script opens (C_compose): the item page's
// equipment category where the shop's selling side stands, the prompt
// "dore.png" above it and the selected sword's window beside it. The choice
// itself is the compose input over the equipment category
// (game/screens/itemmenu/CategoryQuestions), which files the chosen sword in the event's
// sword buffer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/events/EventContent.h"
#include "services/graphics/Drawed.h"
#include "game/screens/itemmenu/CategoryQuestions.h"

class BalloonImage;
class Event;
class FontText;
class HandleImage;
class Image;

class ComposeMenu : public Drawed<ComposeMenu>, public CommandScreen {
 public:
  class ComposeState {
   public:
    ComposeState();
    void draw();
    void refresh();
    int update(const std::weak_ptr<Event>& event);

    std::shared_ptr<Image> caption;
    // "合成する" / "やめる" about the selected sword, once asked.
    EntryQuestion question;
  };

  explicit ComposeMenu(std::wstring text);
  ~ComposeMenu() override;

  // One update step for the calling event: 0 while open, 1 once closed. The
  // first step makes the equipment category current and shows the screen.
  int step(const std::weak_ptr<Event>& caller);
  int stepFor(const std::weak_ptr<Event>& caller) override { return step(caller); }

  void draw() override;
  void update() override;
  double getDepth() const override { return 1.0; }
  int getLayer() const override { return 2000; }
  bool isScreenSpace() const override { return true; }

  std::shared_ptr<ComposeState> state;
  std::shared_ptr<HandleImage> background;
  std::shared_ptr<FontText> title;
  std::shared_ptr<BalloonImage> window;
  std::uint32_t frameCount = 0;
  // The balloon serial when the screen opened: its notes close with it.
  int notesSince = 0;
};
