// The commands that show text: screen texts, the dream text in the middle of
// the screen, and what characters say in their talk balloons.
#pragma once

#include <memory>
#include <string>

#include "game/events/EventContent.h"

class EventOwner;
class FontText;

// A text on the screen under the script's number; it runs on without
// blocking once typed, and stays until it is ended.
class TextContent : public EventContent {
 public:
  TextContent(int number, const std::string& fontName, int x, int y, int layer, bool instant,
              const std::wstring& text);
  ~TextContent() override;
  int update() override;
  // (Two bytes a character, as the script wrote it at most.)
  std::size_t shownBytes() const override { return text.size() * 2; }

  int number;
  std::string fontName;
  int x, y;
  int layer;
  bool instant;
  std::wstring text;
  std::shared_ptr<FontText> drawable;
  bool finish = false;
};

// The one dream text of the game, shown over everything in the middle of the
// screen; it outlives its command until the next dream text or its closing.
class DreamContent : public EventContent {
 public:
  DreamContent(bool wait, const std::wstring& text);
  int update() override;

  static std::shared_ptr<FontText>& dreamText();

  bool wait;
};

class CloseDreamContent : public EventContent {
 public:
  CloseDreamContent();
  int update() override { return 1; }
};

// A character says something in its talk balloon; the main speech waits for
// the player's confirm.
class BalloonContent : public EventContent {
 public:
  BalloonContent(const std::shared_ptr<EventOwner>& speaker, const std::wstring& text, bool main);
  int update() override;

  std::weak_ptr<EventOwner> speaker;
  bool main;
};

// Lasts until the character's talk balloon has closed and gone.
class CloseBalloonContent : public EventContent {
 public:
  explicit CloseBalloonContent(std::string name) : name(std::move(name)) {}
  int update() override;

  std::string name;
};
