// The skill page of the game menu: the skill tab's grid in the middle, and
// around it the side panel (the current skill, its level meter, the skill
// points and the level-up button), the key list at the top (nine key slots,
// the screen's buttons) and the key-selecting field. The screen selects a
// key slot, hands its code to the tab, reads the tab's signals after the
// tab's step and copies the tab's state into its pictures (refresh).
#pragma once

#include <array>
#include <memory>

#include "menu/GameMenu.h"

class HandleImage;

class GameMenu::GMCE_Skill : public GameMenuCategoryExecuter {
 public:
  // Refresh bits.
  enum : int {
    kLevelUpButton = 0x001,
    kPointsAndMeter = 0x002,
    kPanel = 0x004,
    kKeyList = 0x008,
    kSelection = 0x010,
    kBursts = 0x400,
  };

  explicit GMCE_Skill(GameMenu* menu);
  void update() override;
  void buildItems() override;
  // Copies the skill tab's state into the pictures; a negative value
  // refreshes bits 0x001 to 0x010.
  void refresh(int flags);

  // The key slot selected on this screen, -1 none (-2 within an update:
  // the selection just ended).
  int selectedKey = -1;
  int previousSelectedKey = -1;

 protected:
  Tab* tab() override;
  void closeReset() override { selectedKey = -1; }

 private:
  // The pictures the side panel's screenshot box shows, held loaded.
  std::shared_ptr<HandleImage> screenshot;
  std::shared_ptr<HandleImage> screenshotIcon;
};
