// The skill page of the game menu: the skill tab's grid in the middle, and
// around it the side panel (the current skill, its level meter, the skill
// points and the level-up button), the key list at the top (nine key slots,
// the screen's buttons) and the key-selecting field. The screen selects a
// key slot, hands its code to the tab, reads the tab's signals after the
// tab's step and copies the tab's state into its pictures (refresh), which
// it keeps by their types as it makes them.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "game/screens/menu/GameMenu.h"
#include "game/screens/menu/SkillPageItems.h"
#include "game/screens/menu/SkillTab.h"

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
  // The pictures refresh writes; the maps of named items hold them too.
  struct KeySlotPictures {
    std::shared_ptr<GUII_Skill_SideKeyList_Icon> icon;
    std::shared_ptr<GUII_Skill_SideKeyList_Name> name;
    std::array<std::shared_ptr<GUII_Skill_SideKeyList_Darken>, 2> darkeners;
  };
  struct Pictures {
    std::shared_ptr<GUII_Skill_PowUp_Btn> levelUpButton;
    std::shared_ptr<GUII_Skill_PowUp_Count> skillPoints;
    std::array<std::shared_ptr<GUII_Skill_LvMeter>, 4> meters;
    std::shared_ptr<GUII_Skill_LvMeterGage> gauge;
    std::array<std::shared_ptr<GUII_Skill_PowUp_Btn_ClickedFireFlower>, 2> bursts;
    std::shared_ptr<GUII_Skill_Side_Title> title;
    std::shared_ptr<GUII_Skill_Side_Desc> description;
    std::shared_ptr<GUII_Skill_screenShotField> screenshotField;
    std::array<std::shared_ptr<GUII_Skill_SideKeyList_KeyCore>, 3> columnLabels;
    std::array<KeySlotPictures, SkillTab::kKeySlots> keySlots;
    // The key-selecting field: frame, prompt, current-key box, dashed path.
    std::vector<std::shared_ptr<SelectionFollower>> field;
  };
  Pictures pictures;
  // The pictures the side panel's screenshot box shows, held loaded.
  std::shared_ptr<HandleImage> screenshot;
  std::shared_ptr<HandleImage> screenshotIcon;
};
