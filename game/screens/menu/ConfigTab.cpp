#include "game/screens/menu/ConfigTab.h"

#include <algorithm>
#include <cstdio>

#include "services/audio/SoundControler.h"
#include "core/Numbers.h"
#include "data/SaveDataManager.h"
#include "data/records/SaveRecords.h"
#include "gui/Button.h"
#include "gui/KeyRepeat.h"
#include "services/input/Keyboard.h"
#include "services/input/Mouse.h"
#include "platform/Keys.h"
#include "platform/Types.h"

std::array<std::int32_t, kConfigRows> configChoiceCounts{};
std::array<std::int32_t, kConfigRows> configCurrentChoices{};
std::array<bool, kConfigRows> configIsMeter{};
std::map<std::int32_t, std::map<std::int32_t, Point<float>>> configCellPositions;

// ---------------------------------------------------------------------------
// Layout

int ConfigLayout::rowY(int row) { return truncToInt(platform::kScreenHeight / 2 - uiScale * 100 + 28 * row); }

double ConfigLayout::base() { return platform::kScreenWidth / 2 - uiScale * 176; }

int ConfigLayout::mid() { return truncToInt(right() - 100); }

int ConfigLayout::choiceX(int k, int n) {
  return truncToInt((static_cast<double>(k) / (n - 1) - 0.5) * 120 + mid());
}

int ConfigLayout::meterValueAt(int pointerX, int n) {
  const int v = truncToInt((pointerX - (base() + 152)) / (200.0 / (n - 1)) + 0.5);
  return std::clamp(v, 0, n - 1);
}

Point<float> ConfigCell::position(Button* button) const {
  const int y = ConfigLayout::rowY(row);
  const int n = count;
  double x;
  if (column == -2) {
    const double v = row >= 0 && row < kConfigRows ? configCurrentChoices[row] : 0;
    x = isMeter ? truncToInt((v / (n - 1) - 1) * 200 + ConfigLayout::right())
                : truncToInt((v / (n - 1) - 0.5) * 120 + ConfigLayout::mid());
  } else if (column == -1) {
    x = truncToInt(ConfigLayout::base() + 60);
  } else if (isMeter) {
    x = ConfigLayout::mid();
  } else {
    x = ConfigLayout::choiceX(column, n);
  }
  const Point<float> at(static_cast<float>(x), static_cast<float>(y));
  if (button && column >= 0 && (column == 1 || !isMeter)) button->position = {truncToInt(at.x), truncToInt(at.y)};
  return at;
}

// ---------------------------------------------------------------------------
// The keyboard cursor

void ConfigTab::focusFirst() { selectCell(0, configCurrentChoices[0]); }

void ConfigTab::focusLast() { selectCell(kConfigRows - 1, configCurrentChoices[kConfigRows - 1]); }

void ConfigTab::selectCell(int row, int choice) {
  row = std::clamp(row, 0, kConfigRows - 1);
  currentRow = row;
  choice = std::clamp(choice, 0, std::max(configChoiceCounts[row] - 1, 0));
  const auto& cells = configCellPositions[row];
  auto it = cells.find(choice);
  if (it == cells.end()) return;  // the screen is not built yet
  Mouse::getInstance()->setPosition(truncToInt(it->second.x), truncToInt(it->second.y));
}

void ConfigTab::update(int frame_) {
  using namespace platform::keys;
  frame = frame_;
  Keyboard& keys = *Keyboard::getInstance();
  const int cancelKey = SaveDataManager::getKeyConfigData().cancelKey;
  auto pressed = [&keys](int code) { return Keyboard::isKey(code) && keys.getHeldFrames(code) == 1; };
  auto backToRing = [] {
    SoundControler::getInstance()->playSE("ui_cancel", true, false, nullptr);
    Tab::selectTab(4);
  };

  if (pressed(cancelKey) || pressed(kBackspace) || pressed(kEscape)) {
    SoundControler::getInstance()->playSE("ui_cancel", true, false, nullptr);
    // Used here: the menu's own cancel runs later in this step.
    for (int code : {cancelKey, kBackspace, kEscape}) keys.consumePress(code);
    Tab::selectTab(4);
    return;
  }
  const int current = configCurrentChoices[currentRow];
  const int last = configChoiceCounts[currentRow] - 1;
  if (keyFiresByRepeat(kUp)) {
    if (currentRow == 0) {
      backToRing();
    } else {
      columnOffset = 0;
      selectCell(currentRow - 1, configCurrentChoices[currentRow - 1]);
    }
  } else if (keyFiresByRepeat(kDown)) {
    if (currentRow == kConfigRows - 1) {
      backToRing();
    } else {
      columnOffset = 0;
      selectCell(currentRow + 1, configCurrentChoices[currentRow + 1]);
    }
  } else if (keyFiresByRepeat(kLeft)) {
    if (columnOffset - 1 < -current) return;
    columnOffset -= 1;
    selectCell(currentRow, current + columnOffset);
  } else if (keyFiresByRepeat(kRight)) {
    if (columnOffset + 1 > last - current) return;
    columnOffset += 1;
    selectCell(currentRow, current + columnOffset);
  }
}
