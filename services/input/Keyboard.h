// Per-key frame counters of the 256 keyboard scan codes, with the first game
// pad folded onto keys. Refreshed once per displayed frame (by the main loop,
// and by the map build's loading loop while it runs).
//
// Characters never read it directly: the heroine reads it through her
// KeyboardController (services/input/Controller.h). What reads it by named key is
// what no character steers: the GUI toolkit, the balloons, the menu's pages,
// the game states (the title's start, the menu key, the event skip key) and
// the key call types of the event scripts' get (the player's keyboard,
// whatever steers the heroine).
#pragma once

#include <array>

#include "core/Singleton.h"
#include "platform/Input.h"

class Keyboard : public Singleton<Keyboard> {
 public:
  static constexpr int kKeyCount = platform::kKeyCount;
  static constexpr int kMaxFrames = 50000;

  void update();

  // Frames the key has been down, this one included; -1 for a code that is
  // no key.
  int getHeldFrames(int code) const;
  int getPrevHeldFrames(int code) const;
  bool isJustPressed(int code) const;
  bool isJustReleased(int code) const;
  // A fresh press no longer reads as fresh for the rest of this frame.
  void consumePress(int code);

  static bool isKey(int code) { return code >= 0 && code < kKeyCount; }

  std::array<int, kKeyCount> held{};
  std::array<int, kKeyCount> prevHeld{};
  std::array<int, kKeyCount> released{};

 private:
  friend class Singleton<Keyboard>;
  Keyboard() = default;
};
