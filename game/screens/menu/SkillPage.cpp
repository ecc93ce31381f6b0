#include "game/screens/menu/SkillPage.h"

#include <string>

#include "core/Numbers.h"
#include "data/SaveDataManager.h"
#include "data/SolidDataFacade.h"
#include "data/records/SaveRecords.h"
#include "services/graphics/HandleImage.h"
#include "gui/MenuShapes.h"
#include "gui/SkillShapes.h"
#include "services/input/Keyboard.h"
#include "services/input/Mouse.h"
#include "game/screens/menu/PageItems.h"
#include "game/screens/menu/SkillPageItems.h"
#include "platform/Keys.h"
#include "platform/Types.h"

using page::numbered;

namespace {

using platform::frame::W;
using platform::frame::H;

bool skillPageKeyHeldOnce(int code) {
  return Keyboard::isKey(code) && Keyboard::getInstance()->getHeldFrames(code) == 1;
}

void consumeSkillPageKey(int code) {
  if (Keyboard::isKey(code)) Keyboard::getInstance()->consumePress(code);
}

std::shared_ptr<HandleImage> firstFrameOf(const std::string& directory, const std::string& file) {
  ImageData* record = SolidDataFacade::getInstance()->getImageData(true, directory, file);
  return record ? std::make_shared<HandleImage>(*record, 0) : nullptr;
}

// A key slot's actions share its four pictures: icon, name, two darkeners.
using SlotPictures = std::array<GUIItem*, 4>;

class BA_Skill_keys : public Button::Action {
 public:
  BA_Skill_keys(GameMenu::GMCE_Skill* screen_, int keyIndex_, std::shared_ptr<SlotPictures> pictures_)
      : screen(screen_), keyIndex(keyIndex_), pictures(std::move(pictures_)) {}

 protected:
  void mark(int bit) {
    for (GUIItem* p : *pictures)
      if (p) p->buttonState |= bit;
  }
  GameMenu::GMCE_Skill* screen;  // not owned
  int keyIndex;
  std::shared_ptr<SlotPictures> pictures;
};

class BA_Skill_keys_MouseDown : public BA_Skill_keys {
 public:
  using BA_Skill_keys::BA_Skill_keys;
  void act() override {
    if (screen->selectedKey != keyIndex) screen->selectedKey = keyIndex;
    mark(0x0001);
  }
};

class BA_Skill_keys_MouseOver : public BA_Skill_keys {
 public:
  using BA_Skill_keys::BA_Skill_keys;
  void act() override {
    if (screen->selectedKey != keyIndex) mark(0x0100);
  }
};

class BA_Skill_keys_MouseOut : public BA_Skill_keys {
 public:
  using BA_Skill_keys::BA_Skill_keys;
  void act() override {
    if (screen->selectedKey != keyIndex) mark(0x1000);
  }
};

// The button the level-up actions belong to, set once it is made; they live
// and go with it.
struct LevelUpButton {
  const Button* button = nullptr;
};

// The level-up button's actions do nothing while a key slot is selected.
class BA_Skill_LvlUp : public Button::Action {
 public:
  BA_Skill_LvlUp(GameMenu::GMCE_Skill* screen_, GUII_Skill_PowUp_Btn* button_, std::shared_ptr<const LevelUpButton> own_)
      : screen(screen_), button(button_), own(std::move(own_)) {}

 protected:
  bool pointerInside() const {
    const Button* b = own ? own->button : nullptr;
    const Mouse& m = *Mouse::getInstance();
    return b && b->contains({m.x(), m.y()});
  }
  GameMenu::GMCE_Skill* screen;   // not owned
  GUII_Skill_PowUp_Btn* button;   // not owned; null without the picture
  std::shared_ptr<const LevelUpButton> own;
};

class BA_Skill_LvlUp_MouseOver : public BA_Skill_LvlUp {
 public:
  using BA_Skill_LvlUp::BA_Skill_LvlUp;
  void act() override {
    if (screen->selectedKey != -1) return;
    if (button) button->buttonState |= 0x0100;
    screen->refresh(GameMenu::GMCE_Skill::kLevelUpButton);
  }
};

class BA_Skill_LvlUp_MouseOut : public BA_Skill_LvlUp {
 public:
  using BA_Skill_LvlUp::BA_Skill_LvlUp;
  void act() override {
    if (screen->selectedKey != -1) return;
    if (button) button->buttonState |= 0x1000;
    screen->refresh(GameMenu::GMCE_Skill::kLevelUpButton);
  }
};

class BA_Skill_LvlUp_MouseDrag : public BA_Skill_LvlUp {
 public:
  using BA_Skill_LvlUp::BA_Skill_LvlUp;
  void act() override {
    if (screen->selectedKey != -1) return;
    if (button) button->buttonState |= pointerInside() ? 0x0100 : 0x1000;
    screen->refresh(GameMenu::GMCE_Skill::kLevelUpButton);
  }
};

class BA_Skill_LvlUp_MouseUp : public BA_Skill_LvlUp {
 public:
  using BA_Skill_LvlUp::BA_Skill_LvlUp;
  void act() override {
    if (screen->selectedKey != -1 || !button) return;
    if (!pointerInside()) {
      button->buttonState |= 0x0010;
      screen->refresh(GameMenu::GMCE_Skill::kLevelUpButton);
      return;
    }
    button->buttonState |= 0x1010;
    const bool levelled = SkillTab::getInstance()->levelUp();
    screen->refresh(levelled ? GameMenu::GMCE_Skill::kBursts | GameMenu::GMCE_Skill::kPointsAndMeter |
                                   GameMenu::GMCE_Skill::kLevelUpButton
                             : GameMenu::GMCE_Skill::kLevelUpButton);
  }
};

// Puts a new item into the screen's map under its name and hands it back
// by its own type.
template <class Item, class Base>
std::shared_ptr<Item> addSkillPageItem(std::map<std::string, std::shared_ptr<Base>>& items,
                                       const std::string& name, std::shared_ptr<Item> made) {
  items[name] = made;
  return made;
}

}  // namespace

GameMenu::GMCE_Skill::GMCE_Skill(GameMenu* menu_) : GameMenuCategoryExecuter(menu_) {
  Pictures& p = pictures;
  dxImages["side_circle0"] = std::make_shared<GUII_Skill_SideCircle0>(this);
  images[numbered("side_circle1%d", 0)] = std::make_shared<GUII_Skill_SideCircle1>(this, 0);
  dxImages["side_circle0_ss"] = std::make_shared<GUII_Skill_SideCircle0_SS>(this);
  p.screenshotField =
      addSkillPageItem(dxImages, "side_ssfield", std::make_shared<GUII_Skill_screenShotField>(this));
  for (int i = 0; i < 4; ++i)
    p.meters[i] = addSkillPageItem(images, numbered("side_lvmeter_%d", i),
                                   std::make_shared<GUII_Skill_LvMeter>(this, i));
  p.gauge = addSkillPageItem(dxImages, "side_lvmeter_gage", std::make_shared<GUII_Skill_LvMeterGage>(this));
  dxImages["side_powup_back"] = std::make_shared<GUII_Skill_PowUp_Back>(this);
  p.skillPoints =
      addSkillPageItem(texts, "side_powup_skillpoint", std::make_shared<GUII_Skill_PowUp_Count>(this));
  p.levelUpButton =
      addSkillPageItem(images, "side_powup_skillbtn", std::make_shared<GUII_Skill_PowUp_Btn>(this));
  for (int i = 0; i < 2; ++i)
    p.bursts[i] = addSkillPageItem(dxImages, numbered("side_powup_fireflower_%d", i),
                                   std::make_shared<GUII_Skill_PowUp_Btn_ClickedFireFlower>(this, i));
  p.title = addSkillPageItem(texts, "side_skilltitle", std::make_shared<GUII_Skill_Side_Title>(this));
  p.description = addSkillPageItem(texts, "side_skilldesc", std::make_shared<GUII_Skill_Side_Desc>(this));
  for (int c = 0; c < 3; ++c)
    p.columnLabels[c] = addSkillPageItem(texts, numbered("keys_core_%d", c),
                                         std::make_shared<GUII_Skill_SideKeyList_KeyCore>(this, c));
  for (int v = 0; v < 2; ++v)
    for (int c = 0; c < 3; ++c)
      images[numbered("side_keys_%d_%d", v, c)] = std::make_shared<GUII_Skill_SideKeyList>(this, v == 1, c);
  for (int i = 0; i < SkillTab::kKeySlots; ++i) {
    KeySlotPictures& slot = p.keySlots[i];
    slot.icon = addSkillPageItem(dxImages, numbered("keys_icon_%d", i),
                                 std::make_shared<GUII_Skill_SideKeyList_Icon>(this, i));
    slot.name = addSkillPageItem(texts, numbered("keys_name_%d", i),
                                 std::make_shared<GUII_Skill_SideKeyList_Name>(this, i));
    for (int part = 0; part < 2; ++part)
      slot.darkeners[part] = addSkillPageItem(dxImages, numbered("keys_darken_%d_%d", i, part),
                                              std::make_shared<GUII_Skill_SideKeyList_Darken>(this, i, part));
  }
  p.field.push_back(
      addSkillPageItem(dxImages, "keyselfld", std::make_shared<GUII_Skill_KeySelectingField>(this)));
  p.field.push_back(
      addSkillPageItem(texts, "keyselfld_text", std::make_shared<GUII_Skill_KeySelectingField_Text>(this)));
  p.field.push_back(addSkillPageItem(dxImages, "keyselfld_current",
                                     std::make_shared<GUII_Skill_KeySelectingField_CurrentAssign>(this)));
  for (int i = 0; i < 7; ++i)
    p.field.push_back(addSkillPageItem(dxImages, numbered("keyselfld_dot_%d", i),
                                       std::make_shared<GUII_Skill_KeySelectingField_DottedLine>(this, i)));
  buildItems();
}

Tab* GameMenu::GMCE_Skill::tab() { return SkillTab::getInstance().get(); }

void GameMenu::GMCE_Skill::buildItems() {
  const double s = scale;
  {
    GUII_Skill_PowUp_Btn* picture = pictures.levelUpButton.get();
    const Button::Point at{W / 2 + truncToInt(466 * s), H / 2 - truncToInt(94 * s)};
    auto own = std::make_shared<LevelUpButton>();
    auto button = std::make_shared<Button>(
        at, std::make_shared<DoubleRectShape>(242 * s, 70 * s, Button::Point{0, 0}, 242 * s, 70 * s, Button::Point{0, 0}),
        std::make_shared<BA_Skill_LvlUp_MouseOver>(this, picture, own),
        std::make_shared<BA_Skill_LvlUp_MouseOut>(this, picture, own), nullptr,
        std::make_shared<BA_Skill_LvlUp_MouseUp>(this, picture, own),
        std::make_shared<BA_Skill_LvlUp_MouseDrag>(this, picture, own));
    own->button = button.get();
    namedButtons["side_powup_skillbtn"] = button.get();
    setButton(at.first, at.second, std::move(button));
  }
  for (int i = 0; i < SkillTab::kKeySlots; ++i) {
    const KeySlotPictures& slot = pictures.keySlots[i];
    auto slotPictures = std::make_shared<SlotPictures>(
        SlotPictures{slot.icon.get(), slot.name.get(), slot.darkeners[0].get(), slot.darkeners[1].get()});
    const auto [x, y] = SkillTab::keySlotPosition(i);
    auto button = std::make_shared<Button>(Button::Point{x, y}, SkillTab::keySlotShape(),
                                           std::make_shared<BA_Skill_keys_MouseOver>(this, i, slotPictures),
                                           std::make_shared<BA_Skill_keys_MouseOut>(this, i, slotPictures),
                                           std::make_shared<BA_Skill_keys_MouseDown>(this, i, slotPictures),
                                           nullptr, nullptr);
    namedButtons[numbered("keys_%d", i)] = button.get();
    setButton(x, y, std::move(button));
  }
}

void GameMenu::GMCE_Skill::update() {
  SkillTab& skills = *SkillTab::getInstance();
  Keyboard& keys = *Keyboard::getInstance();
  Mouse& mouse = *Mouse::getInstance();
  const SaveData::KeyConfigData& config = SaveDataManager::getKeyConfigData();
  if (frame <= 0) {
    frame = 0;
    selectedKey = -1;
    previousSelectedKey = -1;
    refresh(-1);
  }
  skills.selectedKeyCode = SkillTab::keyIndexToCode(selectedKey);
  skills.runRing(frame);
  if (skills.waitingForKey) {
    // The picked skill goes to the key slot under the pointer, now.
    fireMouseDown();
    if (selectedKey >= 0) {
      skills.assignPickedSkill(selectedKey);
      selectedKey = -2;
      if (keys.getHeldFrames(config.eventKey) == 1) consumeSkillPageKey(config.eventKey);
      if (keys.getHeldFrames(platform::keys::kEnter) == 1) consumeSkillPageKey(platform::keys::kEnter);
      mouse.consumeLeftPress();
      refresh(kKeyList);
    }
  } else {
    int flags = skills.currentChanged ? (kLevelUpButton | kPointsAndMeter | kPanel) : 0;
    if (skillPageKeyHeldOnce(config.eventKey) || skillPageKeyHeldOnce(platform::keys::kEnter) ||
        mouse.leftPressed())
      flags |= kSelection;
    if (selectedKey >= 0 && selectedKey < SkillTab::kKeySlots) {
      if (skills.keySelectedFrames == 1) flags |= kSelection;
      if (selectedKey != previousSelectedKey) {
        if (selectedKey < 0 || previousSelectedKey < 0) {
          flags |= kSelection;
        } else {
          skills.swapKeys(selectedKey, previousSelectedKey);
          flags |= kKeyList | kSelection;
          selectedKey = -2;
        }
      }
      if (skills.assignedThisFrame) {
        selectedKey = -2;
        flags |= kKeyList;
      }
      if (skillPageKeyHeldOnce(config.cancelKey) || skillPageKeyHeldOnce(platform::keys::kBackspace) ||
          skillPageKeyHeldOnce(platform::keys::kEscape) || mouse.rightPressed()) {
        selectedKey = -2;
        flags |= kSelection;
        for (int code : {config.cancelKey, platform::keys::kBackspace, platform::keys::kEscape})
          if (skillPageKeyHeldOnce(code)) consumeSkillPageKey(code);
        mouse.consumeRightPress();
      }
    }
    if (flags != 0) refresh(flags);
  }
  previousSelectedKey = selectedKey;
  updateButtons();
  updateItems();
  frame += 1;
}

void GameMenu::GMCE_Skill::refresh(int flags) {
  SkillTab& skills = *SkillTab::getInstance();
  const SkillTab::AssignedSkill& current = skills.current;
  const int points = SaveDataManager::getSkillPoint();
  const bool canLevelUp = !current.displayName.empty() && current.level < current.maxLevel && points != 0;
  std::array<std::wstring, SkillTab::kKeySlots> names;
  std::array<std::string, SkillTab::kKeySlots> icons;
  for (const auto& [code, record] : skills.assignments()) {
    // Buttons the page has no slot for (the digit keys, ...) are not shown.
    if (!SkillTab::hasKeySlot(code)) continue;
    const int slot = SkillTab::codeToKeyIndex(code);
    names[static_cast<std::size_t>(slot)] = record.displayName;
    icons[static_cast<std::size_t>(slot)] = record.iconImage;
  }
  if (selectedKey < -1) selectedKey = -1;
  const bool all = flags < 0;
  auto has = [&](int bit) { return all || (flags & bit) != 0; };
  Pictures& p = pictures;

  if (has(kLevelUpButton)) p.levelUpButton->setEnabled(canLevelUp);
  if (has(kPointsAndMeter)) {
    if (!skills.gridMoved) p.skillPoints->showPoints(points);
    for (const auto& meter : p.meters) meter->showLevel(current.level - 1, current.maxLevel);
    p.gauge->showLevel(current.level - 1, current.maxLevel);
  }
  if (has(kKeyList) || has(kSelection)) {
    if (has(kKeyList)) {
      static const wchar_t* labels[] = {L"Ｚ", L"Ｘ", L"　"};
      for (int c = 0; c < 3; ++c) p.columnLabels[c]->showContent(labels[c]);
    }
    for (std::size_t k = 0; k < p.keySlots.size(); ++k) {
      GUII_Skill_SideKeyList_Icon& icon = *p.keySlots[k].icon;
      GUII_Skill_SideKeyList_Name& name = *p.keySlots[k].name;
      if (has(kKeyList)) {
        icon.showPicture(icons[k].empty() ? nullptr : firstFrameOf("image/I/icon/", icons[k]));
        name.showContent(icons[k].empty() ? std::wstring(L"　　----　　") : names[k]);
      }
      if (has(kSelection)) {
        icon.followSelection(selectedKey);
        name.followSelection(selectedKey);
        for (const auto& darkener : p.keySlots[k].darkeners) darkener->followSelection(selectedKey);
      }
    }
    for (const auto& follower : p.field) follower->followSelection(selectedKey);
  }
  if (has(kPanel)) {
    p.title->showContent(current.displayName);
    p.description->showContent(current.explanation);
    screenshot = firstFrameOf("image/UI/ss/skill/", current.screenshotImage);
    screenshotIcon = firstFrameOf("image/I/icon/", current.iconImage);
    p.screenshotField->showPictures(screenshot ? screenshot->handle : -1, screenshotIcon ? screenshotIcon->handle : -1);
  }
  if (flags >= 0 && (flags & kBursts)) {
    for (const auto& burst : p.bursts) burst->burstStart = true;
  }
}
