// The commands an event script queues with its C_ functions: each runs one
// step per event update and says whether it has finished (1), runs on without
// blocking the script (2), or goes on as it is (anything else). Here the
// timed ones: waits, fades, camera moves, zoom, sounds, effects and enemies.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Counter.h"

class EffectImage;
class Enemy;
class Event;

class EventContent : public Counter<EventContent> {
 public:
  virtual ~EventContent() = default;
  virtual int update() = 0;
  // The bytes of text the command holds to lay out and draw while it is
  // queued (Event::kMostQueuedTextBytes).
  virtual std::size_t shownBytes() const { return 0; }
};

// A command that runs for a number of steps: each step counts first, then
// acts with the new count, and the step that reaches the count finishes. A
// count of 0 or less acts once with the final value.
class CountingContent : public EventContent {
 public:
  explicit CountingContent(int frames) : frames(frames) {}
  int update() final;

  int frames;
  int count = 0;

 protected:
  // Acts for progress done / frames (exactly 1 on the last step).
  virtual void step(int done, int total) = 0;
};

class WaitContent : public CountingContent {
 public:
  using CountingContent::CountingContent;

 protected:
  void step(int, int) override {}
};

class BlackContent : public CountingContent {
 public:
  BlackContent(int frames, int layer) : CountingContent(frames), layer(layer) {}
  int layer;

 protected:
  void step(int done, int total) override;
};

class UnblackContent : public CountingContent {
 public:
  using CountingContent::CountingContent;

 protected:
  void step(int done, int total) override;
};

// The camera stops following the player and slides to the target.
class CameraMoveContent : public CountingContent {
 public:
  CameraMoveContent(int frames, int targetX, int targetY);
  double startX, startY;
  int targetX, targetY;

 protected:
  void step(int done, int total) override;
};

class ZoomContent : public CountingContent {
 public:
  ZoomContent(int frames, double target);
  double start;
  double target;

 protected:
  void step(int done, int total) override;
};

// The music's volume moves to the target (0 to 255).
class ChangeBGMVolumeContent : public CountingContent {
 public:
  ChangeBGMVolumeContent(int target, int frames);
  int target;
  int start;

 protected:
  void step(int done, int total) override;
};

// Plays an effect sound and lasts as long as it sounds.
class PlaySEContent : public EventContent {
 public:
  explicit PlaySEContent(std::string name);
  int update() override;

  std::string name;
  int handle = -1;
};

// Fades the music out and lasts until the fade is over.
class FadeOutBGMContent : public EventContent {
 public:
  FadeOutBGMContent();
  int update() override;
};

class WaitEffectContent : public EventContent {
 public:
  WaitEffectContent(int number, std::weak_ptr<EffectImage> effect) : number(number), effect(std::move(effect)) {}
  int update() override;

  int number;
  std::weak_ptr<EffectImage> effect;
};

// The enemy dies away (on the ground or in the air); lasts until it is gone.
class FadeOutEnemyContent : public EventContent {
 public:
  FadeOutEnemyContent(int number, const std::shared_ptr<Enemy>& enemy);
  int update() override;

  int number;
  std::weak_ptr<Enemy> enemy;
};

// A screen an event command opens and waits on: the shop and the composing
// screen (game/screens/itemmenu/), which sit above the events. The game installs their
// makers (commandScreens()). One is open at a time: a command whose screen
// was queued while another is open waits, its screen not stepped, until the
// open one has closed.
class CommandScreen {
 public:
  virtual ~CommandScreen() = default;
  // One update step for the event that opened it: 0 while open, 1 once
  // closed.
  virtual int stepFor(const std::weak_ptr<Event>& caller) = 0;
};

// One good of a shop, as the shop command lists it.
struct ShopGood {
  int kind;
  std::string name;
  int price;
};

struct CommandScreens {
  // The shop of that name with its goods in the script's order.
  std::function<std::shared_ptr<CommandScreen>(std::wstring shopName, std::vector<ShopGood> goods)> shop;
  // The composing screen under that title.
  std::function<std::shared_ptr<CommandScreen>(std::wstring text)> compose;
};
// Empty makers make no screen (the command then finishes at once).
CommandScreens& commandScreens();

// The shop screen: lasts until the shop has closed.
class ShopContent : public EventContent {
 public:
  explicit ShopContent(std::shared_ptr<CommandScreen> menu) : menu(std::move(menu)) {}
  int update() override;

  std::shared_ptr<CommandScreen> menu;
};

// The composing screen: lasts until it has closed; the choice made there is
// filed in the event.
class ComposeContent : public EventContent {
 public:
  ComposeContent(std::shared_ptr<CommandScreen> menu, std::weak_ptr<Event> event)
      : menu(std::move(menu)), event(std::move(event)) {}
  int update() override;

  std::shared_ptr<CommandScreen> menu;
  std::weak_ptr<Event> event;
};
