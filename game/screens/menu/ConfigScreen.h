// The configuration page of the game menu (category 4): eight rows, each a
// label with two choices or a meter, acting at once on the window mode and
// on the playing data's configuration (which a save then keeps).
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "gui/GUI.h"
#include "game/screens/menu/ConfigTab.h"
#include "game/screens/menu/GameMenu.h"

class DrawObj_GUIConfigCursor;
class DrawObj_GUIConfigMeter;
class DrawObj_GUIHilightBox;
class GUII_Config_LineText;

class GameMenu::GMCE_Config : public GameMenuCategoryExecuter {
 public:
  explicit GMCE_Config(GameMenu* menu);
  // Opens without the tab (it is entered from the ring only).
  void open() override;
  void startClosing() override;

  // Applies the choice a cell stands for (a choice row) or the pointer's
  // place on the meter (a meter row).
  void applyChange(const ConfigCell& cell);

  // Reads the rows' current choices from the window mode and the
  // configuration (volumes and speeds outside their range are clamped).
  static void readCurrentChoices();

  // The cell under the pointer (a choice, or a meter's value text, column
  // 1), where the keyboard cursor puts it too; row -1 for none.
  ConfigCell cellUnderPointer() const;

 protected:
  Tab* tab() override;
  // The cells' texts follow a replaced button as the names do.
  void buttonReplaced(Button* old, Button* replacement) override;

 private:
  // The texts of the cells that choose, by row and column: the two choices
  // of a choice row, the value text (column 1) of a meter row. The maps of
  // named items hold them too.
  std::array<std::array<std::shared_ptr<GUII_Config_LineText>, 2>, kConfigRows> cellTexts;
  // The text of a row's column; null for a column without one.
  GUII_Config_LineText* cellText(int row, int column) const;
};

// A row's label, a choice or a meter's value text.
class GUII_Config_LineText : public GUIText {
 public:
  GUII_Config_LineText(GUI* owner, const ConfigCell& cell, int layer);
  std::int32_t update(std::int32_t phase) override;
  // The text from the row table.
  void makeText();

  ConfigCell cell;
  // -1 just deselected, 0 plain, 1 just selected, 2 selected.
  std::int32_t selection = 0;
  // The cell's button, which the text keeps on its place (a choice or a
  // meter's value text); not owned.
  Button* button = nullptr;
};

class GUII_Config_LineMeter : public GUIDxImage {
 public:
  GUII_Config_LineMeter(GUI* owner, const ConfigCell& cell, int steps, int markedTick);
  std::int32_t update(std::int32_t phase) override;

  ConfigCell cell;
  std::shared_ptr<DrawObj_GUIConfigMeter> shape;
};

// The cursor: a frame around the cell under the pointer (the keyboard's
// cursor warps the pointer onto the cells), shown while there is one.
class GUII_Config_Cursor : public GUIDxImage {
 public:
  static constexpr int kLayer = 1305;
  explicit GUII_Config_Cursor(GUI* owner);
  std::int32_t update(std::int32_t phase) override;

  std::shared_ptr<DrawObj_GUIConfigCursor> shape;
};

class GUII_Config_HilightBox : public GUIDxImage {
 public:
  GUII_Config_HilightBox(GUI* owner, const ConfigCell& cell, double boxWidth);
  std::int32_t update(std::int32_t phase) override;

  ConfigCell cell;
  std::int32_t colour = -1;
  std::shared_ptr<DrawObj_GUIHilightBox> shape;
};
