// The game menu over the paused field. For now only the flags and steps the
// field and event states use; the pages come with the menu.
#pragma once

#include "core/Singleton.h"

class GameMenu : public Singleton<GameMenu> {
 public:
  void update() {
    ++updates;
    ++frameCount;
  }
  void closeStep() { ++closeSteps; }
  void open() {
    isOpen = true;
    isClosing = false;
    frameCount = 0;
  }
  // Frames since opening.
  int getFrameCount() const { return frameCount; }

  bool isOpen = false;
  bool isClosing = false;
  // While set, the field steps during the closing animation.
  bool fieldResume = false;
  int frameCount = 0;
  int updates = 0;
  int closeSteps = 0;

 private:
  friend class Singleton<GameMenu>;
  GameMenu() = default;
};
