#include "menu/SkillPage.h"

#include <string>

#include "core/Numbers.h"
#include "data/SaveDataManager.h"
#include "data/SolidDataFacade.h"
#include "data/records/SaveRecords.h"
#include "graphics/HandleImage.h"
#include "gui/MenuShapes.h"
#include "gui/SkillShapes.h"
#include "input/Keyboard.h"
#include "input/Mouse.h"
#include "menu/PageItems.h"
#include "menu/SkillPageItems.h"
#include "platform/Keys.h"
#include "platform/Types.h"
#include "tabs/SkillTab.h"

using page::numbered;

namespace {

using platform::frame::W;
using platform::frame::H;

bool heldOnce(int code) { return Keyboard::isKey(code) && Keyboard::getInstance()->getHeldFrames(code) == 1; }

void consume(int code) {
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

// The level-up button's actions do nothing while a key slot is selected.
class BA_Skill_LvlUp : public Button::Action {
 public:
  BA_Skill_LvlUp(GameMenu::GMCE_Skill* screen_, GUII_Skill_PowUp_Btn* button_) : screen(screen_), button(button_) {}

 protected:
  bool pointerInside() const {
    const Button* b = screen->namedButtons["side_powup_skillbtn"];
    const Mouse& m = *Mouse::getInstance();
    return b && b->contains({m.x, m.y});
  }
  GameMenu::GMCE_Skill* screen;   // not owned
  GUII_Skill_PowUp_Btn* button;   // not owned; null without the picture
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

template <class T>
T* item(std::map<std::string, std::shared_ptr<T>>& map, const std::string& name) {
  auto it = map.find(name);
  return it == map.end() ? nullptr : it->second.get();
}

}  // namespace

GameMenu::GMCE_Skill::GMCE_Skill(GameMenu* menu_) : GameMenuCategoryExecuter(menu_) {
  dxImages["side_circle0"] = std::make_shared<GUII_Skill_SideCircle0>(this);
  images[numbered("side_circle1%d", 0)] = std::make_shared<GUII_Skill_SideCircle1>(this, 0);
  dxImages["side_circle0_ss"] = std::make_shared<GUII_Skill_SideCircle0_SS>(this);
  dxImages["side_ssfield"] = std::make_shared<GUII_Skill_screenShotField>(this);
  for (int i = 0; i < 4; ++i) images[numbered("side_lvmeter_%d", i)] = std::make_shared<GUII_Skill_LvMeter>(this, i);
  dxImages["side_lvmeter_gage"] = std::make_shared<GUII_Skill_LvMeterGage>(this);
  dxImages["side_powup_back"] = std::make_shared<GUII_Skill_PowUp_Back>(this);
  texts["side_powup_skillpoint"] = std::make_shared<GUII_Skill_PowUp_Count>(this);
  images["side_powup_skillbtn"] = std::make_shared<GUII_Skill_PowUp_Btn>(this);
  for (int i = 0; i < 2; ++i)
    dxImages[numbered("side_powup_fireflower_%d", i)] = std::make_shared<GUII_Skill_PowUp_Btn_ClickedFireFlower>(this, i);
  texts["side_skilltitle"] = std::make_shared<GUII_Skill_Side_Title>(this);
  texts["side_skilldesc"] = std::make_shared<GUII_Skill_Side_Desc>(this);
  for (int c = 0; c < 3; ++c) texts[numbered("keys_core_%d", c)] = std::make_shared<GUII_Skill_SideKeyList_KeyCore>(this, c);
  for (int v = 0; v < 2; ++v)
    for (int c = 0; c < 3; ++c)
      images[numbered("side_keys_%d_%d", v, c)] = std::make_shared<GUII_Skill_SideKeyList>(this, v == 1, c);
  for (int i = 0; i < SkillTab::kKeySlots; ++i) {
    dxImages[numbered("keys_icon_%d", i)] = std::make_shared<GUII_Skill_SideKeyList_Icon>(this, i);
    texts[numbered("keys_name_%d", i)] = std::make_shared<GUII_Skill_SideKeyList_Name>(this, i);
    for (int part = 0; part < 2; ++part)
      dxImages[numbered("keys_darken_%d_%d", i, part)] = std::make_shared<GUII_Skill_SideKeyList_Darken>(this, i, part);
  }
  dxImages["keyselfld"] = std::make_shared<GUII_Skill_KeySelectingField>(this);
  texts["keyselfld_text"] = std::make_shared<GUII_Skill_KeySelectingField_Text>(this);
  dxImages["keyselfld_current"] = std::make_shared<GUII_Skill_KeySelectingField_CurrentAssign>(this);
  for (int i = 0; i < 7; ++i)
    dxImages[numbered("keyselfld_dot_%d", i)] = std::make_shared<GUII_Skill_KeySelectingField_DottedLine>(this, i);
  buildItems();
}

Tab* GameMenu::GMCE_Skill::tab() { return SkillTab::getInstance().get(); }

void GameMenu::GMCE_Skill::buildItems() {
  const double s = scale;
  {
    auto* picture = dynamic_cast<GUII_Skill_PowUp_Btn*>(item(images, "side_powup_skillbtn"));
    const Button::Point at{W / 2 + truncToInt(466 * s), H / 2 - truncToInt(94 * s)};
    auto button = std::make_shared<Button>(
        at, std::make_shared<DoubleRectShape>(242 * s, 70 * s, Button::Point{0, 0}, 242 * s, 70 * s, Button::Point{0, 0}),
        std::make_shared<BA_Skill_LvlUp_MouseOver>(this, picture), std::make_shared<BA_Skill_LvlUp_MouseOut>(this, picture),
        nullptr, std::make_shared<BA_Skill_LvlUp_MouseUp>(this, picture),
        std::make_shared<BA_Skill_LvlUp_MouseDrag>(this, picture));
    namedButtons["side_powup_skillbtn"] = button.get();
    setButton(at.first, at.second, std::move(button));
  }
  for (int i = 0; i < SkillTab::kKeySlots; ++i) {
    auto pictures = std::make_shared<SlotPictures>(SlotPictures{
        item(dxImages, numbered("keys_icon_%d", i)), item(texts, numbered("keys_name_%d", i)),
        item(dxImages, numbered("keys_darken_%d_%d", i, 0)), item(dxImages, numbered("keys_darken_%d_%d", i, 1))});
    const auto [x, y] = SkillTab::keySlotPosition(i);
    auto button = std::make_shared<Button>(Button::Point{x, y}, SkillTab::keySlotShape(),
                                           std::make_shared<BA_Skill_keys_MouseOver>(this, i, pictures),
                                           std::make_shared<BA_Skill_keys_MouseOut>(this, i, pictures),
                                           std::make_shared<BA_Skill_keys_MouseDown>(this, i, pictures), nullptr, nullptr);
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
      if (keys.getHeldFrames(config.eventKey) == 1) consume(config.eventKey);
      if (keys.getHeldFrames(platform::keys::kEnter) == 1) consume(platform::keys::kEnter);
      mouse.leftPressed = false;
      refresh(kKeyList);
    }
  } else {
    int flags = skills.currentChanged ? (kLevelUpButton | kPointsAndMeter | kPanel) : 0;
    if (heldOnce(config.eventKey) || heldOnce(platform::keys::kEnter) || mouse.leftPressed) flags |= kSelection;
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
      if (heldOnce(config.cancelKey) || heldOnce(platform::keys::kBackspace) || heldOnce(platform::keys::kEscape) ||
          mouse.rightPressed) {
        selectedKey = -2;
        flags |= kSelection;
        for (int code : {config.cancelKey, platform::keys::kBackspace, platform::keys::kEscape})
          if (heldOnce(code)) consume(code);
        mouse.rightPressed = false;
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
  for (const auto& [code, record] : skills.assignments) {
    // Buttons the page has no slot for (the digit keys, ...) are not shown.
    if (!SkillTab::hasKeySlot(code)) continue;
    const int slot = SkillTab::codeToKeyIndex(code);
    names[static_cast<std::size_t>(slot)] = record.displayName;
    icons[static_cast<std::size_t>(slot)] = record.iconImage;
  }
  if (selectedKey < -1) selectedKey = -1;
  const bool all = flags < 0;
  auto has = [&](int bit) { return all || (flags & bit) != 0; };

  if (has(kLevelUpButton)) {
    if (auto* b = dynamic_cast<GUII_Skill_PowUp_Btn*>(item(images, "side_powup_skillbtn"))) {
      b->enabled = canLevelUp;
      b->refreshFlag = 1;
    }
  }
  if (has(kPointsAndMeter)) {
    if (!skills.gridMoved) {
      if (auto* t = dynamic_cast<GUII_Skill_PowUp_Count*>(item(texts, "side_powup_skillpoint"))) {
        t->refreshFlag = 1;
        t->skillPoints = points;
      }
    }
    for (int i = 0; i < 4; ++i) {
      if (auto* m = dynamic_cast<GUII_Skill_LvMeter*>(item(images, numbered("side_lvmeter_%d", i)))) {
        m->maxLevel = current.maxLevel;
        m->levelIndex = current.level - 1;
        m->refreshFlag = 1;
      }
    }
    if (auto* g = dynamic_cast<GUII_Skill_LvMeterGage*>(item(dxImages, "side_lvmeter_gage"))) {
      g->maxLevel = current.maxLevel;
      g->levelIndex = current.level - 1;
      g->refreshFlag = 1;
    }
  }
  if (has(kKeyList) || has(kSelection)) {
    if (has(kKeyList)) {
      static const wchar_t* labels[] = {L"Ｚ", L"Ｘ", L"　"};
      for (int c = 0; c < 3; ++c) {
        if (auto* t = dynamic_cast<GUII_Skill_SideKeyList_KeyCore*>(item(texts, numbered("keys_core_%d", c)))) {
          t->content = labels[c];
          t->refreshFlag = 1;
        }
      }
    }
    for (int i = 0; i < SkillTab::kKeySlots; ++i) {
      auto* icon = dynamic_cast<GUII_Skill_SideKeyList_Icon*>(item(dxImages, numbered("keys_icon_%d", i)));
      auto* name = dynamic_cast<GUII_Skill_SideKeyList_Name*>(item(texts, numbered("keys_name_%d", i)));
      const std::size_t k = static_cast<std::size_t>(i);
      if (has(kKeyList)) {
        if (icon) {
          icon->picture = icons[k].empty() ? nullptr : firstFrameOf("image/I/icon/", icons[k]);
          icon->shape->picture = icon->picture ? icon->picture->handle : -1;
        }
        if (name) {
          name->content = icons[k].empty() ? std::wstring(L"　　----　　") : names[k];
          name->refreshFlag = 1;
        }
      }
      if (has(kSelection)) {
        const int clear = selectedKey < 0 ? 0x1100 : 0x0100;
        if (icon) {
          icon->selectedKey = selectedKey;
          icon->refreshFlag = 1;
          icon->buttonState &= ~clear;
        }
        if (name) {
          name->selectedKey = selectedKey;
          name->refreshFlag = 1;
          name->buttonState &= ~clear;
        }
        for (int part = 0; part < 2; ++part) {
          if (auto* d = dynamic_cast<GUII_Skill_SideKeyList_Darken*>(item(dxImages, numbered("keys_darken_%d_%d", i, part)))) {
            d->buttonState &= ~clear;
            d->selectedKey = selectedKey;
            d->refreshFlag = 1;
          }
        }
      }
    }
    auto follow = [this](SelectionFollower* f) {
      if (!f) return;
      f->selectedKey = selectedKey;
      f->refreshFlag = 1;
    };
    follow(dynamic_cast<SelectionFollower*>(item(dxImages, "keyselfld")));
    follow(dynamic_cast<SelectionFollower*>(item(texts, "keyselfld_text")));
    follow(dynamic_cast<SelectionFollower*>(item(dxImages, "keyselfld_current")));
    for (int i = 0; i < 7; ++i) follow(dynamic_cast<SelectionFollower*>(item(dxImages, numbered("keyselfld_dot_%d", i))));
  }
  if (has(kPanel)) {
    if (auto* t = dynamic_cast<GUII_Skill_Side_Title*>(item(texts, "side_skilltitle"))) {
      t->content = current.displayName;
      t->refreshFlag = 1;
    }
    if (auto* t = dynamic_cast<GUII_Skill_Side_Desc*>(item(texts, "side_skilldesc"))) {
      t->content = current.explanation;
      t->refreshFlag = 1;
    }
    if (auto* f = dynamic_cast<GUII_Skill_screenShotField*>(item(dxImages, "side_ssfield"))) {
      f->refreshFlag = 1;
      screenshot = firstFrameOf("image/UI/ss/skill/", current.screenshotImage);
      screenshotIcon = firstFrameOf("image/I/icon/", current.iconImage);
      f->shape->pictureGraph = screenshot ? screenshot->handle : -1;
      f->shape->overlayGraph = screenshotIcon ? screenshotIcon->handle : -1;
    }
  }
  if (flags >= 0 && (flags & kBursts)) {
    for (int i = 0; i < 2; ++i)
      if (auto* b = dynamic_cast<GUII_Skill_PowUp_Btn_ClickedFireFlower*>(item(dxImages, numbered("side_powup_fireflower_%d", i))))
        b->burstStart = true;
  }
}
