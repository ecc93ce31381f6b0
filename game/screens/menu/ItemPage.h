// The item page's screen (category 0): the three kind buttons left of the
// item grid and the side panel right of it with the selected item's name,
// kind label, icon in a picture box, explanation and stat columns, framed by
// circles and ornaments. The grid, its selection and the using belong to the
// page's tab; the screen shows what the tab reports as selected, through the
// items it keeps by their types as it makes them.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "game/screens/menu/CategoryScreens.h"
#include "game/screens/menu/GameMenu.h"
#include "game/screens/menu/ItemTab.h"
#include "game/screens/menu/PageItems.h"

class DrawObj_GUICircle;
class DrawObj_screenShot;
class DrawObj_stripedCircle;
class GUII_Item_KindButton;
class GUII_Item_Side_Desc;
class GUII_Item_Side_Title;
class GUII_Item_screenShotField;

// What the side panel shows of the selected entry: the current category's
// record. Nothing selected: empty texts and the empty icon.
using ItemPanelInfo = ItemTab::ItemTabCategory::SelectedItemInfo;

class GameMenu::GMCE_Item : public GameMenuCategoryExecuter {
 public:
  explicit GMCE_Item(GameMenu* menu);

  // First step after opening: the panel; then the tab (through the ring),
  // the panel again when the selection changed, the buttons, the items.
  void update() override;
  void buildItems() override;
  // The side panel takes the tab's selected entry.
  void refresh();

  // The kind button last pressed; it stays across openings.
  int selectedKind = 0;

  // Where the screen reads the tab's selection: the selected entry's texts,
  // and whether the selection changed in this step. They read the item
  // tab's current category; tests may put others in.
  std::function<ItemPanelInfo()> selectedInfo;
  std::function<bool()> selectionChanged;

 protected:
  Tab* tab() override { return ItemTab::getInstance().get(); }

 private:
  // The items the buttons mark and refresh writes; the maps of named items
  // hold them too.
  std::array<std::shared_ptr<GUII_Item_KindButton>, 3> kindButtons;
  // The item's name (0) and its kind label (1).
  std::array<std::shared_ptr<GUII_Item_Side_Title>, 2> titles;
  // The explanation, the stat names, the stat values.
  std::array<std::shared_ptr<GUII_Item_Side_Desc>, 3> descriptions;
  std::shared_ptr<GUII_Item_screenShotField> iconField;
};

// The centre of the side panel: (W/2 + 401, H/2), the length times uiScale.
int itemPanelX();

class GUII_Item_KindButton : public GUIImage {
 public:
  GUII_Item_KindButton(GUI* owner, int index);
  std::int32_t update(std::int32_t phase) override;
  int index;
  // Steps in which the button keeps its normal frame after losing the selection.
  int cooldown = 0;
};

// 0 a translucent black disc behind the panel, 1 a ring around it.
class GUII_Item_SideCircle0 : public GUIDxImage {
 public:
  GUII_Item_SideCircle0(GUI* owner, int index);
  std::int32_t update(std::int32_t phase) override;
  std::shared_ptr<DrawObj_GUICircle> circle;
  int index;
};

// An ornament above (side 0) or, turned, below (side 1) the panel centre.
class GUII_Item_SideCircle1 : public GUIImage {
 public:
  GUII_Item_SideCircle1(GUI* owner, int index, int side);
  std::int32_t update(std::int32_t phase) override;
  int index;
  int side;
};

class GUII_Item_SideCircle0_SS : public GUIDxImage {
 public:
  explicit GUII_Item_SideCircle0_SS(GUI* owner);
  std::int32_t update(std::int32_t phase) override;
  std::shared_ptr<DrawObj_stripedCircle> disc;
  double brightness = 1.0;
  // What the stripe ratio and the brightness move toward, 0.1 a step.
  double targetRatio = 0.5;
  double targetBrightness = 1.0;
};

// The picture box with the selected item's icon.
class GUII_Item_screenShotField : public GUIDxImage {
 public:
  explicit GUII_Item_screenShotField(GUI* owner);
  std::int32_t update(std::int32_t phase) override;
  // The icon's first picture (-1 none) in the box, revealed anew from the
  // next step.
  void showIcon(int graph);
  std::shared_ptr<DrawObj_screenShot> box;
  // Steps since the icon last changed; negative while the reveal waits.
  int iconSteps = 0;

 private:
  // Raised by showIcon, lowered once the reveal restarted.
  int refresh = 0;
};

// 0 the item's name, 1 its kind label beside it.
class GUII_Item_Side_Title : public PageText {
 public:
  GUII_Item_Side_Title(GUI* owner, int index);
  std::int32_t update(std::int32_t phase) override;
  int index;
  // The name's width plus 3, and the label's width: the two are centred
  // together on the panel.
  int nameWidth = 0;
  int labelWidth = 0;

 private:
  void place();
};

// 0 the explanation, 1 the stat names, 2 the stat values.
class GUII_Item_Side_Desc : public PageText {
 public:
  GUII_Item_Side_Desc(GUI* owner, int index);
  std::int32_t update(std::int32_t phase) override;
  int index;

 private:
  void place();
};
