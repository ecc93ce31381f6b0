// The title screen: maker logo, title logo over a panning sky, then the main
// title with the blinking request to click. It only counts clicks and steps
// its stages; the start-up state holds it and takes the press on the main
// title itself.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "gui/Button.h"
#include "gui/GUI.h"

class HomeMenu : public GUI {
 public:
  // The stage in which the start-up state takes the press.
  static constexpr int kPressStartPhase = 2;

  HomeMenu();
  ~HomeMenu() override;

  void update() override;
  std::int32_t getFrameCount() override { return frameCount; }
  void build() override;
  // The cancel keys do nothing here.
  void onCancel() override {}

  int getPhase() const { return state; }
  // Creates the items of part 0, 1 or 2 once.
  void buildTitlePart(int part);
  // Where the first title logo stands; (0, 0) while it is missing (the
  // lookup reports it).
  std::pair<float, float> getMLogo1Pos();

  std::int32_t frameCount = 0;
  std::int32_t state = 0;
  std::int32_t clickCount = 0;
  std::int32_t builtParts = 0;
};

// Counts a click of the full-screen button on its title, which owns the
// button and so outlives it.
class BA_TitleMouseDown : public Button::Action {
 public:
  explicit BA_TitleMouseDown(HomeMenu* home_) : home(home_) {}
  void act() override;

 private:
  HomeMenu* home;
};
