// The skill page's input: the tab's show and hide, and per frame one of
// three modes (a key slot selected, a skill picked, browsing), each played
// with the keyboard or the mouse.
#include <cmath>
#include <numbers>

#include "services/audio/SoundControler.h"
#include "core/Numbers.h"
#include "data/SaveDataManager.h"
#include "data/SolidDataFacade.h"
#include "data/records/SaveRecords.h"
#include "services/graphics/Image.h"
#include "gui/KeyRepeat.h"
#include "services/input/Keyboard.h"
#include "services/input/Mouse.h"
#include "platform/Keys.h"
#include "game/screens/menu/SkillTab.h"
#include "game/models/Play.h"

namespace {

using namespace platform::keys;

// The page's keys, pointer and sounds.
namespace skill_input {

void playSE(const char* name) { SoundControler::getInstance()->playSE(name, true, false, nullptr); }

Keyboard& keyboard() { return *Keyboard::getInstance(); }
Mouse& mouse() { return *Mouse::getInstance(); }

bool heldOnce(int code) { return Keyboard::isKey(code) && keyboard().getHeldFrames(code) == 1; }
int eventKey() { return SaveDataManager::getKeyConfigData().eventKey; }
int cancelKey() { return SaveDataManager::getKeyConfigData().cancelKey; }
bool confirm() { return heldOnce(eventKey()) || heldOnce(kEnter); }
bool cancel() { return heldOnce(cancelKey()) || heldOnce(kBackspace) || heldOnce(kEscape); }
bool fires(int code) { return keyFiresByRepeat(code); }
void consume(int code) {
  if (Keyboard::isKey(code)) keyboard().consumePress(code);
}
void consumeCancel() {
  consume(cancelKey());
  consume(kBackspace);
  consume(kEscape);
}

bool inColumnZero(const SkillTab::SkillContainer& grid) { return grid.selectedColumn == 0; }
bool hasSelection(const SkillTab::SkillContainer& grid) { return static_cast<bool>(grid.selected.lock()); }

void warpTo(std::pair<int, int> p) { mouse().setPosition(p.first, p.second); }

}  // namespace skill_input
}  // namespace

void SkillTab::warpToSlot(int slot) { skill_input::warpTo(keySlotPosition(slot)); }

void SkillTab::showBanner(bool shown) {
  if (!assignBanner) return;
  if (shown) {
    assignBanner->show();
  } else {
    assignBanner->hide();
  }
}

void SkillTab::pulseBanner() {
  if (!assignBanner) return;
  const double s = std::sin(pickedFrames * std::numbers::pi / 180);
  assignBanner->alpha = truncToInt(100 + 155 * s * s);
}

void SkillTab::setCurrentFromSelection() {
  if (const std::shared_ptr<SkillInTab> s = grid.selected.lock()) {
    current.setFrom(*s->skill);
  } else {
    current = AssignedSkill();
  }
  currentChanged = true;
}

// ---------------------------------------------------------------------------
// The tab's slots

void SkillTab::show() {
  frame = 0;
  followLearnedSkills();
  grid.sort();
  Drawed<SkillTab>::show();
  if (!assignBanner) {
    ImageData* record = SolidDataFacade::getInstance()->getImageData(false, "image/UI/menu/", "skill_assign_selected.png");
    if (record) {
      assignBanner = std::make_shared<Image>(*record, true, false, nullptr, 1.0);
      assignBanner->screenX = static_cast<float>(1280.0 - assignBanner->getWidth() / 2);
      assignBanner->screenY = static_cast<float>(assignBanner->getHeight() / 2);
      assignBanner->hide();
    }
  }
}

void SkillTab::hide() {
  frame = 0;
  pickedSkill.reset();
  grid.clearSelection();
  SaveDataManager::storeSkills(plays.play());
  model().rebuildHeroine();
  Drawed<SkillTab>::hide();
  showBanner(false);
}

void SkillTab::focusFirst() {
  keyCursor = -1;
  grid.selectIndex(0);
  keyboardMode = true;
}

// ---------------------------------------------------------------------------
// One frame

void SkillTab::update(int frame_) {
  gridMoved = currentChanged = assignedThisFrame = waitingForKey = false;
  frame = frame_;
  if (Mouse::getInstance()->acted()) {
    keyboardMode = false;
  } else if (skill_input::fires(kDown) || skill_input::fires(kUp) || skill_input::fires(kRight) ||
             skill_input::fires(kLeft) || skill_input::keyboard().isJustPressed(skill_input::eventKey()) ||
             skill_input::heldOnce(kEnter)) {
    keyboardMode = true;
  }
  if (keyboardMode) {
    if (selectedKeyCode != 0) {
      keyboardKeySelected();
    } else if (picked()) {
      keyboardSkillPicked();
    } else {
      keyboardBrowsing();
    }
  } else {
    if (selectedKeyCode != 0) {
      mouseKeySelected();
    } else if (picked()) {
      mouseSkillPicked();
    } else {
      mouseBrowsing();
    }
  }
}

// The choice for a selected key slot ends with or without a skill, unless
// the confirm lands on a key slot: then the choice stays open for the
// screen, whose button there swaps the two slots.
void SkillTab::keyboardKeySelected() {
  keySelectedFrames += 1;
  pickedFrames = 0;
  if (keySelectedFrames == 1) {
    grid.selectIndex(0);
    keyCursor = -1;
    return;
  }
  const std::shared_ptr<SkillInTab> before = grid.selected.lock();
  navigate(false, true);
  if (grid.selected.lock() != before) setCurrentFromSelection();
  if (skill_input::confirm()) {
    const std::shared_ptr<SkillInTab> s = grid.selected.lock();
    if (!s) {
      if (keySlotAt(skill_input::mouse().x(), skill_input::mouse().y()) >= 0) return;
      assignedThisFrame = true;
    } else if (!LearnedSkills::fits(*s->skill, selectedKeyCode)) {
      skill_input::playSE("ui_ng");
    } else {
      const int slot = codeToKeyIndex(selectedKeyCode);
      assignToSelectedKey(s);
      keyCursor = slot;
      warpToSlot(slot);
      grid.clearSelection();
    }
    selectedKeyCode = 0;
    return;
  }
  if (skill_input::cancel() ||
      (skill_input::fires(kLeft) && (!skill_input::hasSelection(grid) || skill_input::inColumnZero(grid)))) {
    skill_input::playSE("ui_cancel");
    grid.clearSelection();
    pickedSkill.reset();
    keyCursor = codeToKeyIndex(selectedKeyCode);
    warpToSlot(keyCursor);
    selectedKeyCode = 0;
  }
}

void SkillTab::keyboardSkillPicked() {
  keySelectedFrames = 0;
  pickedFrames += 1;
  pulseBanner();
  if (pickedFrames == 1) {
    keyCursor = 0;
    showBanner(true);
    warpToSlot(0);
    skill_input::consume(skill_input::eventKey());
    skill_input::consume(kEnter);
    skill_input::mouse().consumeLeftPress();
    return;
  }
  navigate(true, false);
  if (skill_input::confirm()) {
    if (keyCursor == kLevelUpCursor) return;
    if (keyCursor >= 0) {
      waitingForKey = true;
      grid.selectElement(picked(), false);
      keyCursor = -1;
      showBanner(false);
      return;
    }
    if (const std::shared_ptr<SkillInTab> s = grid.selected.lock()) {
      skill_input::playSE("ui_enter");
      pickedSkill = s;
      current.setFrom(*s->skill);
      currentChanged = true;
      pickedFrames = 0;
      grid.selectElement(s, false);
      showBanner(false);
    }
    return;
  }
  if (skill_input::cancel()) {
    skill_input::playSE("ui_cancel");
    skill_input::consumeCancel();
    grid.selectElement(picked(), false);
    keyCursor = -1;
    pickedSkill.reset();
    showBanner(false);
    return;
  }
  if (skill_input::inColumnZero(grid) && skill_input::fires(kLeft)) {
    skill_input::playSE("ui_cancel");
    skill_input::consumeCancel();
    grid.clearSelection();
    selectTab(1);
    showBanner(true);
  }
}

void SkillTab::keyboardBrowsing() {
  keySelectedFrames = 0;
  pickedFrames = 0;
  const std::shared_ptr<SkillInTab> before = grid.selected.lock();
  navigate(false, false);
  if (grid.selected.lock() != before) {
    gridMoved = true;
    setCurrentFromSelection();
  }
  const bool left = skill_input::fires(kLeft);
  if (skill_input::cancel() || (left && skill_input::inColumnZero(grid)) ||
      (left && !skill_input::hasSelection(grid) && keyCursor == 0)) {
    skill_input::playSE("ui_cancel");
    skill_input::consumeCancel();
    grid.clearSelection();
    selectTab(1);
    return;
  }
  if (skill_input::confirm()) {
    if (const std::shared_ptr<SkillInTab> s = grid.selected.lock()) {
      skill_input::playSE("ui_enter");
      pickedSkill = s;
    }
  }
}

void SkillTab::mouseKeySelected() {
  const std::shared_ptr<SkillInTab> before = grid.selected.lock();
  grid.update();
  if (grid.selected.lock() != before) setCurrentFromSelection();
  if (picked()) {
    current = AssignedSkill();
    currentChanged = true;
    pickedSkill.reset();
  }
  if (skill_input::mouse().leftPressed()) {
    if (const std::shared_ptr<SkillInTab> s = grid.selected.lock()) {
      if (!LearnedSkills::fits(*s->skill, selectedKeyCode)) {
        skill_input::playSE("ui_ng");
      } else {
        assignToSelectedKey(s);
        grid.clearSelection();
      }
    } else if (keySlotAt(skill_input::mouse().x(), skill_input::mouse().y()) >= 0) {
      return;  // onto another key slot: the screen swaps the two
    } else {
      assignedThisFrame = true;
    }
    selectedKeyCode = 0;
  } else if (skill_input::mouse().rightPressed()) {
    skill_input::playSE("ui_cancel");
    selectedKeyCode = 0;
  }
}

void SkillTab::mouseSkillPicked() {
  pickedFrames += 1;
  grid.update();
  pulseBanner();
  showBanner(true);
  if (skill_input::mouse().leftPressed()) {
    if (const std::shared_ptr<SkillInTab> s = grid.selected.lock()) {
      skill_input::playSE("ui_enter");
      pickedFrames = 0;
      pickedSkill = s;
      current.setFrom(*s->skill);
      currentChanged = true;
      showBanner(false);
    } else {
      pickedFrames = 0;
      waitingForKey = true;
    }
  } else if (skill_input::mouse().rightPressed()) {
    skill_input::mouse().consumeRightPress();
    skill_input::playSE("ui_cancel");
    pickedSkill.reset();
    current = AssignedSkill();
    currentChanged = true;
    showBanner(false);
    pickedFrames = 0;
  }
}

void SkillTab::mouseBrowsing() {
  const std::shared_ptr<SkillInTab> before = grid.selected.lock();
  grid.update();
  if (grid.selected.lock() != before) {
    gridMoved = true;
    setCurrentFromSelection();
  }
  if (skill_input::mouse().leftPressed()) {
    if (const std::shared_ptr<SkillInTab> s = grid.selected.lock()) {
      skill_input::playSE("ui_enter");
      pickedFrames = 0;
      if (assignBanner) assignBanner->alpha = 100;
      pickedSkill = s;
      current.setFrom(*s->skill);
      currentChanged = true;
      showBanner(true);
    }
  }
}

// ---------------------------------------------------------------------------
// The keyboard cursor

void SkillTab::navigate(bool levelUpReachable, bool stayInGrid) {
  if (keyCursor != -1 && Mouse::getInstance()->acted()) {
    keyCursor = -1;
    return;
  }
  if (keyCursor == kLevelUpCursor) {
    navigateFromLevelUpButton();
  } else if (keyCursor >= 0 && keyCursor < kKeySlots) {
    navigateFromKeySlot(levelUpReachable);
  } else if (keyCursor == -1) {
    navigateInGrid(levelUpReachable, stayInGrid);
  }
}

void SkillTab::cursorIntoGrid() {
  keyCursor = -1;
  grid.selectIndex(1);
}

// Up to the EX slot above it; Left into the grid, onto the picked skill.
void SkillTab::navigateFromLevelUpButton() {
  if (skill_input::fires(kUp)) {
    skill_input::consume(kUp);
    keyCursor = 8;
    warpToSlot(8);
  } else if (skill_input::fires(kLeft)) {
    skill_input::consume(kLeft);
    skill_input::playSE("container_select");
    keyCursor = -1;
    if (const std::shared_ptr<SkillInTab> s = picked()) {
      grid.selectElement(s, true);
    } else {
      grid.selectIndex(1);
    }
  }
}

// The slots stand in columns of four (0-3 Z, 4-7 X, 8 EX). Down from the
// foot of the Z column enters the grid below it; from the foot of the X
// column or the EX slot it reaches the level-up button when that may be
// reached, else the grid too.
void SkillTab::navigateFromKeySlot(bool levelUpReachable) {
  const int k = keyCursor;
  int next = k;
  if (skill_input::fires(kDown)) {
    skill_input::consume(kDown);
    if (k % 4 == 3 || k == 8) {
      skill_input::playSE("container_select");
      if (k != 3 && levelUpReachable) {
        keyCursor = kLevelUpCursor;
        skill_input::warpTo(levelUpButtonPosition());
      } else {
        cursorIntoGrid();
      }
      return;
    }
    next = k + 1;
  } else if (skill_input::fires(kUp)) {
    skill_input::consume(kUp);
    if (k % 4 != 0) next = k - 1;
  } else if (skill_input::fires(kRight)) {
    skill_input::consume(kRight);
    next = k < 4 ? k + 4 : 8;
  } else if (skill_input::fires(kLeft)) {
    skill_input::consume(kLeft);
    if (k / 4 > 0) {
      next = k - 4;
    } else if (k != 0) {
      next = k - 1;
    }
  }
  if (next != k) {
    keyCursor = next;
    warpToSlot(next);
  }
}

// The grid's own step; Up from its top row leaves for key slot 3 (unless
// the grid must keep the cursor), Right from its last skill for the
// level-up button.
void SkillTab::navigateInGrid(bool levelUpReachable, bool stayInGrid) {
  grid.update();
  if (skill_input::fires(kUp) && (!skill_input::hasSelection(grid) || grid.selectedRow == 0)) {
    skill_input::consume(kUp);
    if (!stayInGrid) {
      grid.clearSelection();
      keyCursor = 3;
      warpToSlot(3);
    }
  } else if (skill_input::fires(kRight) && skill_input::hasSelection(grid) &&
             grid.selected.lock() == grid.back()) {
    skill_input::consume(kRight);
    if (levelUpReachable) {
      grid.clearSelection();
      keyCursor = kLevelUpCursor;
      skill_input::warpTo(levelUpButtonPosition());
    }
  }
}
