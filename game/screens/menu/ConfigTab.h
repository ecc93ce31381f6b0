// The configuration page's tables, its cells and its tab. The page is eight
// rows of two choices or a meter; the tab moves a keyboard cursor over the
// cells by warping the pointer onto them, and the screen's buttons (under
// the pointer) do the choosing.
#pragma once

#include <array>
#include <cstdint>
#include <map>

#include "core/Coordinates.h"
#include "core/Singleton.h"
#include "game/screens/menu/Tab.h"

class Button;

constexpr int kConfigRows = 8;

// One set for the program, refilled each time the configuration screen is
// built (and its current choices each time it opens).
extern std::array<std::int32_t, kConfigRows> configChoiceCounts;
extern std::array<std::int32_t, kConfigRows> configCurrentChoices;
extern std::array<bool, kConfigRows> configIsMeter;
// Where the keyboard cursor puts the pointer: row -> choice -> point.
extern std::map<std::int32_t, std::map<std::int32_t, Point<float>>> configCellPositions;

// The page's layout: a row's y and the x of its columns at the menu scale.
struct ConfigLayout {
  static int rowY(int row);
  static double base();
  static double right() { return base() + 352; }
  static int mid();
  // The x of choice k of a row of n choices (two-choice rows).
  static int choiceX(int k, int n);
  // The meter value a pointer x stands for, 0..n-1.
  static int meterValueAt(int pointerX, int n);
};

// One cell of the page, carried by the row's items and reached by the
// buttons' actions.
struct ConfigCell {
  std::int32_t row = 0;
  bool isMeter = false;
  std::int32_t count = 2;
  // -2 the highlight, -1 the label, 0..n-1 a choice; in a meter row 0 is the
  // meter and 1 its value text.
  std::int32_t column = -1;

  // The cell's place on the screen. Given the cell's button, a choice or a
  // meter's value text also keeps that button on it.
  Point<float> position(Button* button = nullptr) const;
};

class ConfigTab : public Tab, public Singleton<ConfigTab> {
 public:
  // The screen opens and closes without the tab.
  void show() override {}
  void hide() override {}
  void update(int frame_) override;
  void focusFirst() override;
  void focusLast() override;
  int kind() const override { return 4; }

  // The cursor onto a row's choice (clamped to the row), the pointer warped
  // onto that cell.
  void selectCell(int row, int choice);

  std::int32_t currentRow = 0;
  // The cursor's distance from the row's current choice.
  std::int32_t columnOffset = 0;

 private:
  friend class Singleton<ConfigTab>;
  ConfigTab() = default;
};
