// The status page (category 2): the heroine's statistics in two text
// columns, the sword and accessory equip buttons, and her large picture on
// the right that materialises cell by cell and dissolves on closing. The
// equipped icons, the info window and the keys belong to its tab, StatusTab.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gui/GUIShapes.h"
#include "game/screens/menu/GameMenu.h"
#include "game/screens/menu/PageItems.h"

class DrawObj_GUICircle;
class GUII_Status_EquipButton;
class GUII_Status_EquipButtonIcon;
class GUII_Status_Text;

class GameMenu::GMCE_Status : public GameMenuCategoryExecuter {
 public:
  explicit GMCE_Status(GameMenu* menu);

  // First step after opening: the statistics, then focus from the pointer,
  // the tab (through the ring), the buttons and the items.
  void update() override;
  void buildItems() override;
  // The statistics texts of the live heroine, taken once per opening.
  void refreshStats();
  // The values column as the page shows it, a line an entry.
  const std::vector<std::wstring>& valueLines() const;

 protected:
  Tab* tab() override;

 private:
  // The items the buttons mark and refreshStats writes; the maps of named
  // items hold them too. Index 0 the sword, 1 the accessory.
  std::array<std::shared_ptr<GUII_Status_EquipButton>, 2> equipButtons;
  std::array<std::shared_ptr<GUII_Status_EquipButtonIcon>, 2> equipIcons;
  // The labels (0) and the values (1).
  std::array<std::shared_ptr<GUII_Status_Text>, 2> columns;
};

// The statistics labels and values as the page shows them; empty texts
// without a heroine.
struct StatusTexts {
  std::wstring labels;
  std::wstring values;
};
StatusTexts statusTexts();
// The critical chance as the page writes it, in percent: the nearest whole
// number when the product lies within a millionth of one (0.29 shows 29),
// else truncated.
int criticalPercent(double rate);

// The heroine's picture cut into 20 x 24 cells of 28 x 30, drawn cell by
// cell: copy 0 an additive flash, copy 1 the picture itself.
class GUII_Status_BigCunya : public GUIImage, public MeshedImageSetter {
 public:
  GUII_Status_BigCunya(GUI* owner, int index);
  std::int32_t update(std::int32_t phase) override;
  bool drawImage() override;
  int index;
};

class GUII_Status_EquipButton : public GUIDxImage {
 public:
  GUII_Status_EquipButton(GUI* owner, int index);
  std::int32_t update(std::int32_t phase) override;
  std::shared_ptr<DrawObj_GUICircle> circle;
  int index;
};

// The placeholder in each button: frame 0 a sword, frame 1 an accessory.
class GUII_Status_EquipButtonIcon : public GUIImage {
 public:
  GUII_Status_EquipButtonIcon(GUI* owner, int index);
  std::int32_t update(std::int32_t phase) override;
  int index;
};

class GUII_Status_Text : public PageText {
 public:
  GUII_Status_Text(GUI* owner, int index);
  std::int32_t update(std::int32_t phase) override;
  int index;

 private:
  void place();
};
