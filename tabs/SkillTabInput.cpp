// The skill page's input: the tab's show and hide, and per frame one of
// three modes (a key slot selected, a skill picked, browsing), each played
// with the keyboard or the mouse.
#include <cmath>
#include <numbers>

#include "audio/SoundControler.h"
#include "core/Numbers.h"
#include "data/SaveDataManager.h"
#include "data/SolidDataFacade.h"
#include "data/records/SaveRecords.h"
#include "graphics/Image.h"
#include "gui/KeyRepeat.h"
#include "input/Keyboard.h"
#include "input/Mouse.h"
#include "platform/Keys.h"
#include "tabs/SkillTab.h"
#include "tabs/TabHooks.h"

namespace {

using namespace platform::keys;

void playSkillPageSE(const char* name) { SoundControler::getInstance()->playSE(name, true, false, nullptr); }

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

}  // namespace

void SkillTab::warpToSlot(int slot) { warpTo(keySlotPosition(slot)); }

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
    current.setFrom(*s);
  } else {
    current = AssignedSkill();
  }
  currentChanged = true;
}

// ---------------------------------------------------------------------------
// The tab's slots

void SkillTab::show() {
  frame = 0;
  grid.sort();
  Drawed<SkillTab>::show();
  if (!assignBanner) {
    ImageData* record = SolidDataFacade::getInstance()->getImageData(false, "image/UI/menu/", "skill_assign_selected.png");
    if (record) {
      assignBanner = std::make_shared<Image>(*record, true, false, nullptr, 1.0);
      assignBanner->screenX = static_cast<float>(1280.0 - assignBanner->width / 2);
      assignBanner->screenY = static_cast<float>(assignBanner->height / 2);
      assignBanner->hide();
    }
  }
}

void SkillTab::hide() {
  frame = 0;
  pickedSkill.reset();
  grid.clearSelection();
  SaveDataManager::storeSkills();
  rebuildHeroine();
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
  } else if (fires(kDown) || fires(kUp) || fires(kRight) || fires(kLeft) || keyboard().isJustPressed(eventKey()) ||
             heldOnce(kEnter)) {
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
  if (confirm()) {
    const std::shared_ptr<SkillInTab> s = grid.selected.lock();
    if (!s) {
      if (keySlotAt(mouse().x, mouse().y) >= 0) return;
      assignedThisFrame = true;
    } else if ((selectedKeyCode == kExCode) != s->isEx()) {
      playSkillPageSE("ui_ng");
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
  if (cancel() || (fires(kLeft) && (!hasSelection(grid) || inColumnZero(grid)))) {
    playSkillPageSE("ui_cancel");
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
    consume(eventKey());
    consume(kEnter);
    mouse().leftPressed = false;
    return;
  }
  navigate(true, false);
  if (confirm()) {
    if (keyCursor == kLevelUpCursor) return;
    if (keyCursor >= 0) {
      waitingForKey = true;
      grid.selectElement(picked(), false);
      keyCursor = -1;
      showBanner(false);
      return;
    }
    if (const std::shared_ptr<SkillInTab> s = grid.selected.lock()) {
      playSkillPageSE("ui_enter");
      pickedSkill = s;
      current.setFrom(*s);
      currentChanged = true;
      pickedFrames = 0;
      grid.selectElement(s, false);
      showBanner(false);
    }
    return;
  }
  if (cancel()) {
    playSkillPageSE("ui_cancel");
    consumeCancel();
    grid.selectElement(picked(), false);
    keyCursor = -1;
    pickedSkill.reset();
    showBanner(false);
    return;
  }
  if (inColumnZero(grid) && fires(kLeft)) {
    playSkillPageSE("ui_cancel");
    consumeCancel();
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
  const bool left = fires(kLeft);
  if (cancel() || (left && inColumnZero(grid)) || (left && !hasSelection(grid) && keyCursor == 0)) {
    playSkillPageSE("ui_cancel");
    consumeCancel();
    grid.clearSelection();
    selectTab(1);
    return;
  }
  if (confirm()) {
    if (const std::shared_ptr<SkillInTab> s = grid.selected.lock()) {
      playSkillPageSE("ui_enter");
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
  if (mouse().leftPressed) {
    if (const std::shared_ptr<SkillInTab> s = grid.selected.lock()) {
      if ((selectedKeyCode == kExCode) != s->isEx()) {
        playSkillPageSE("ui_ng");
      } else {
        assignToSelectedKey(s);
        grid.clearSelection();
      }
    } else if (keySlotAt(mouse().x, mouse().y) >= 0) {
      return;  // onto another key slot: the screen swaps the two
    } else {
      assignedThisFrame = true;
    }
    selectedKeyCode = 0;
  } else if (mouse().rightPressed) {
    playSkillPageSE("ui_cancel");
    selectedKeyCode = 0;
  }
}

void SkillTab::mouseSkillPicked() {
  pickedFrames += 1;
  grid.update();
  pulseBanner();
  showBanner(true);
  if (mouse().leftPressed) {
    if (const std::shared_ptr<SkillInTab> s = grid.selected.lock()) {
      playSkillPageSE("ui_enter");
      pickedFrames = 0;
      pickedSkill = s;
      current.setFrom(*s);
      currentChanged = true;
      showBanner(false);
    } else {
      pickedFrames = 0;
      waitingForKey = true;
    }
  } else if (mouse().rightPressed) {
    mouse().rightPressed = false;
    playSkillPageSE("ui_cancel");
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
  if (mouse().leftPressed) {
    if (const std::shared_ptr<SkillInTab> s = grid.selected.lock()) {
      playSkillPageSE("ui_enter");
      pickedFrames = 0;
      if (assignBanner) assignBanner->alpha = 100;
      pickedSkill = s;
      current.setFrom(*s);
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
  auto intoGrid = [this] {
    keyCursor = -1;
    grid.selectIndex(1);
  };
  if (keyCursor == kLevelUpCursor) {
    if (fires(kUp)) {
      consume(kUp);
      keyCursor = 8;
      warpToSlot(8);
    } else if (fires(kLeft)) {
      consume(kLeft);
      playSkillPageSE("container_select");
      keyCursor = -1;
      if (const std::shared_ptr<SkillInTab> s = picked()) {
        grid.selectElement(s, true);
      } else {
        grid.selectIndex(1);
      }
    }
    return;
  }
  if (keyCursor >= 0 && keyCursor < kKeySlots) {
    const int k = keyCursor;
    int next = k;
    if (fires(kDown)) {
      consume(kDown);
      if (k == 3) {
        playSkillPageSE("container_select");
        intoGrid();
        return;
      }
      if (k % 4 == 3 || k == 8) {
        playSkillPageSE("container_select");
        if (levelUpReachable) {
          keyCursor = kLevelUpCursor;
          warpTo(levelUpButtonPosition());
        } else {
          intoGrid();
        }
        return;
      }
      next = k + 1;
    } else if (fires(kUp)) {
      consume(kUp);
      if (k % 4 != 0) next = k - 1;
    } else if (fires(kRight)) {
      consume(kRight);
      if (k < 4) {
        next = k + 4;
      } else if (k < 8) {
        next = 8;
      }
    } else if (fires(kLeft)) {
      consume(kLeft);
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
    return;
  }
  if (keyCursor != -1) return;
  grid.update();
  if (fires(kUp) && (!hasSelection(grid) || grid.selectedRow == 0)) {
    consume(kUp);
    if (!stayInGrid) {
      grid.clearSelection();
      keyCursor = 3;
      warpToSlot(3);
    }
  } else if (fires(kRight) && hasSelection(grid) && grid.selected.lock() == grid.back()) {
    consume(kRight);
    if (levelUpReachable) {
      grid.clearSelection();
      keyCursor = kLevelUpCursor;
      warpTo(levelUpButtonPosition());
    }
  }
}
