// The world-map screen (category 3): it runs the page's tab (game/screens/menu/MapTab.h),
// which has all the input and draws the map over the screen, and plays the
// decorations of the right-hand side: two ring assemblies, two striped
// discs, a screenshot field and three text lines.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "gui/GUI.h"
#include "game/screens/menu/GameMenu.h"

class DrawObj_GUICircle;
class DrawObj_screenShot;
class DrawObj_stripedCircle;

class GameMenu::GMCE_Map : public GameMenuCategoryExecuter {
 public:
  explicit GMCE_Map(GameMenu* menu);
  void open() override;

 protected:
  Tab* tab() override;
  // No ring on this page: the tab runs every step.
  bool usesRing() const override { return false; }
  // While the page holds the input, the menu's buttons and cancel rest.
  void pageWork() override;
};

// Ring kind 0 an outline arc, 1 a filled sector, 2 a full circle; side 0
// the upper assembly, 1 the lower.
class GUII_Map_SideCircle0 : public GUIDxImage {
 public:
  GUII_Map_SideCircle0(GUI* owner, int ringKind, int side);
  std::int32_t update(std::int32_t phase) override;

  int ringKind;
  int side;
  std::shared_ptr<DrawObj_GUICircle> shape;
};

class GUII_Map_SideStripedCircle : public GUIDxImage {
 public:
  GUII_Map_SideStripedCircle(GUI* owner, int side);
  std::int32_t update(std::int32_t phase) override;

  int side;
  std::shared_ptr<DrawObj_stripedCircle> shape;
};

class GUII_Map_screenShotField : public GUIDxImage {
 public:
  explicit GUII_Map_screenShotField(GUI* owner);
  std::int32_t update(std::int32_t phase) override;

  std::int32_t restartFrames = 0;
  std::int32_t refreshFlag = 0;
  std::shared_ptr<DrawObj_screenShot> shape;
};

class GUII_Map_Side_Text : public GUIText {
 public:
  GUII_Map_Side_Text(GUI* owner, int line);
  std::int32_t update(std::int32_t phase) override;

  std::int32_t refreshFlag = 0;
  int line;
  // What the line shows; the page gives it nothing.
  std::wstring content;

 private:
  void place();
};
