#include "game/screens/menu/ConfigScreen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "services/audio/SoundControler.h"
#include "core/Numbers.h"
#include "data/SaveDataManager.h"
#include "data/records/SaveRecords.h"
#include "gui/Button.h"
#include "gui/ConfigShapes.h"
#include "services/input/Mouse.h"
#include "game/world/map/FieldGame.h"
#include "game/screens/menu/PageItems.h"
#include "platform/Types.h"

namespace {

// The row table: label, choice texts (none for a meter), steps of a meter.
struct ConfigRow {
  const wchar_t* label;
  const wchar_t* choices[2];
  int meterSteps;  // 0: a two-choice row
  int markedTick;
};

const ConfigRow kRows[kConfigRows] = {
    {L"画面モード", {L"ウインドウ", L"全画面"}, 0, -1},
    {L"ＢＧＭ音量", {}, 21, 10},
    {L"ＳＥ音量", {}, 21, 10},
    {L"サウンド再生", {L"ステレオ", L"モノラル"}, 0, -1},
    {L"メッセージ速度", {}, 8, -1},
    {L"描画間隔", {L"６０ｆｐｓ", L"３０ｆｐｓ"}, 0, -1},
    {L"メッセージログ", {L"表示する", L"表示しない"}, 0, -1},
    {L"被ダメ時に色", {L"する", L"しない"}, 0, -1},
};

// The bits of GUIItem::buttonState.
constexpr std::int32_t kButtonDown = 0x1, kButtonUp = 0x10, kButtonOver = 0x100, kButtonOut = 0x1000,
                       kButtonDragging = 0x10000;

std::string cellName(int row, int column) {
  char name[32];
  std::snprintf(name, sizeof name, "config_%d_%d", row, column);
  return name;
}

using page::rgb;

// The cursor's colour: the frame around the cell under the pointer, its text
// and its row's label.
int cursorColour() { return rgb(255, 214, 96); }
double unit(double v) { return std::clamp(v, 0.0, 1.0); }

void playSE(const char* name) { SoundControler::getInstance()->playSE(name, false, false, nullptr); }

// What choosing k on a row does.
void applyRow(int row, int k) {
  switch (row) {
    case 0: FieldGame::current().setWindowMode(k == 0); break;
    case 1:
      SaveDataManager::setBGMVolume(k / 20.0);
      playSE("ui_enter");
      break;
    case 2:
      SaveDataManager::setSEVolume(k / 20.0);
      playSE("ui_enter");
      break;
    case 3: SaveDataManager::setMonoralMode(k != 0); break;
    case 4:
      SaveDataManager::setMessageSpeed(7 - k);
      playSE("ui_enter");
      break;
    case 5: SaveDataManager::set30FPS(k != 0); break;
    case 6: SaveDataManager::setMessageLogOn(k == 0); break;
    case 7: SaveDataManager::setCunyaRed(k == 0); break;
    default: break;
  }
}

// The buttons' actions: each marks the text it belongs to, then may apply.
class BA_Config : public Button::Action {
 public:
  BA_Config(int row_, int column_, GUII_Config_LineText* item_)
      : row(row_), column(column_), item(item_), text(item_), cell(&item_->cell) {}

 protected:
  void apply() {
    if (auto* screen = dynamic_cast<GameMenu::GMCE_Config*>(item->owner)) screen->applyChange(*cell);
  }

  std::int32_t row;
  std::int32_t column;
  GUIItem* item;      // not owned
  GUII_Config_LineText* text;  // the same item, not owned
  ConfigCell* cell;   // not owned
};

class BA_Config_MouseOver : public BA_Config {
 public:
  using BA_Config::BA_Config;
  void act() override { item->buttonState |= kButtonOver; }
};

class BA_Config_MouseOut : public BA_Config {
 public:
  using BA_Config::BA_Config;
  void act() override {
    item->buttonState |= kButtonOut;
    // A drag that leaves the meter still follows the pointer.
    if (cell->isMeter && (item->buttonState & kButtonDragging)) apply();
  }
};

class BA_Config_MouseDown : public BA_Config {
 public:
  using BA_Config::BA_Config;
  void act() override {
    item->buttonState |= kButtonDown;
    apply();
  }
};

class BA_Config_MouseUp : public BA_Config {
 public:
  using BA_Config::BA_Config;
  void act() override {
    item->buttonState |= kButtonUp;
    const Mouse& mouse = *Mouse::getInstance();
    if (text->button && text->button->contains({mouse.x(), mouse.y()})) item->buttonState |= kButtonOut;
    apply();
    // The release ends the drag: a later pass of the pointer over the meter
    // must not set it.
    item->buttonState &= ~kButtonDragging;
  }
};

class BA_Config_MouseDrag : public BA_Config {
 public:
  using BA_Config::BA_Config;
  void act() override {
    item->buttonState |= kButtonDragging;
    apply();
  }
};

}  // namespace

// ---------------------------------------------------------------------------
// The screen

void GameMenu::GMCE_Config::readCurrentChoices() {
  const SaveData::ConfigData& c = SaveDataManager::getConfigData();
  // A stored value outside its range shows at the nearest end.
  auto step = [](double v) { return std::clamp(truncToInt(v * 20), 0, 20); };
  configCurrentChoices[0] = FieldGame::current().isWindowed() ? 0 : 1;
  configCurrentChoices[1] = step(c.BGMVolume);
  configCurrentChoices[2] = step(c.SEVolume);
  configCurrentChoices[3] = c.isMonoralMode ? 1 : 0;
  configCurrentChoices[4] = std::clamp(7 - c.messageSpeed, 0, 7);
  configCurrentChoices[5] = c.is30FPS ? 1 : 0;
  configCurrentChoices[6] = c.isMessageLogOn ? 0 : 1;
  configCurrentChoices[7] = c.isCunyaRed ? 0 : 1;
}

GameMenu::GMCE_Config::GMCE_Config(GameMenu* menu_) : GameMenuCategoryExecuter(menu_) {
  configCellPositions.clear();
  readCurrentChoices();
  for (int row = 0; row < kConfigRows; ++row) {
    const ConfigRow& spec = kRows[row];
    const bool meter = spec.meterSteps > 0;
    const int n = meter ? spec.meterSteps : 2;
    configIsMeter[row] = meter;
    configChoiceCounts[row] = n;
    const int y = ConfigLayout::rowY(row);
    auto cellOf = [&](int column) { return ConfigCell{row, meter, n, column}; };

    dxImages[cellName(row, -2)] =
        std::make_shared<GUII_Config_HilightBox>(this, cellOf(-2), meter ? 0.0 : truncToInt(120.0 / (n - 1)));
    texts[cellName(row, -1)] = std::make_shared<GUII_Config_LineText>(this, cellOf(-1), 1301);

    if (meter) {
      dxImages[cellName(row, 0)] = std::make_shared<GUII_Config_LineMeter>(this, cellOf(0), n, spec.markedTick);
      auto text = std::make_shared<GUII_Config_LineText>(this, cellOf(1), 1304);
      texts[cellName(row, 1)] = text;
      cellTexts[row][1] = text;
      const Point<float> at = text->cell.position();
      const Button::Point place{truncToInt(at.x), truncToInt(at.y)};
      auto button = std::make_shared<Button>(place, std::make_shared<RectShape>(200, 20),
                                             std::make_shared<BA_Config_MouseOver>(row, 1, text.get()),
                                             std::make_shared<BA_Config_MouseOut>(row, 1, text.get()), nullptr,
                                             std::make_shared<BA_Config_MouseUp>(row, 1, text.get()),
                                             std::make_shared<BA_Config_MouseDrag>(row, 1, text.get()));
      namedButtons[cellName(row, 1)] = button.get();
      text->button = button.get();
      setButton(place.first, place.second, std::move(button));
      auto& steps = configCellPositions[row];
      for (int j = 0; j < n; ++j) {
        // The first and last steps sit 2 pixels inside the meter.
        double x = (j - (n - 1) * 0.5) * 200 / (n - 1) + at.x;
        if (j == 0) x += 2;
        if (j == n - 1) x -= 2;
        steps[j] = Point<float>(static_cast<float>(x), static_cast<float>(y));
      }
      continue;
    }
    for (int k = 0; k < n; ++k) {
      auto text = std::make_shared<GUII_Config_LineText>(this, cellOf(k), 1304);
      texts[cellName(row, k)] = text;
      cellTexts[row][k] = text;
      const Point<float> at = text->cell.position();
      const Button::Point place{truncToInt(at.x), truncToInt(at.y)};
      auto button = std::make_shared<Button>(place, std::make_shared<RectShape>(120.0 / (n - 1), 20),
                                             std::make_shared<BA_Config_MouseOver>(row, k, text.get()),
                                             std::make_shared<BA_Config_MouseOut>(row, k, text.get()),
                                             std::make_shared<BA_Config_MouseDown>(row, k, text.get()), nullptr,
                                             nullptr);
      namedButtons[cellName(row, k)] = button.get();
      text->button = button.get();
      setButton(place.first, place.second, std::move(button));
      configCellPositions[row][k] = at;
    }
  }
  dxImages["config_cursor"] = std::make_shared<GUII_Config_Cursor>(this);
}

Tab* GameMenu::GMCE_Config::tab() { return ConfigTab::getInstance().get(); }

ConfigCell GameMenu::GMCE_Config::cellUnderPointer() const {
  const Mouse& mouse = *Mouse::getInstance();
  for (int row = 0; row < kConfigRows; ++row)
    for (int column = 0; column < 2; ++column)
      if (const GUII_Config_LineText* text = cellText(row, column);
          text && text->button && text->button->contains({mouse.x(), mouse.y()}))
        return text->cell;
  return ConfigCell{-1, false, 0, -1};
}

void GameMenu::GMCE_Config::buttonReplaced(Button* old, Button* replacement) {
  GameMenuCategoryExecuter::buttonReplaced(old, replacement);
  for (const auto& row : cellTexts)
    for (const std::shared_ptr<GUII_Config_LineText>& text : row)
      if (text && text->button == old) text->button = replacement;
}

GUII_Config_LineText* GameMenu::GMCE_Config::cellText(int row, int column) const {
  if (row < 0 || row >= kConfigRows || column < 0 || column >= 2) return nullptr;
  return cellTexts[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)].get();
}

void GameMenu::GMCE_Config::open() {
  frame = 0;
  relayout();
  // Another slot may have been loaded since the page was last shown.
  readCurrentChoices();
  isVisible = true;
  isClosing = false;
}

void GameMenu::GMCE_Config::startClosing() {
  frame = 0;
  isClosing = true;
  next = true;
}

void GameMenu::GMCE_Config::applyChange(const ConfigCell& cell) {
  if (cell.row < 0 || cell.row >= kConfigRows) return;
  ConfigTab::getInstance()->columnOffset = 0;
  const int old = configCurrentChoices[cell.row];
  auto textOf = [this, &cell](int column) { return cellText(cell.row, column); };
  int chosen;
  if (!cell.isMeter) {
    chosen = cell.column;
    if (chosen == old) return;
    if (auto* t = textOf(old)) t->selection = -1;
    if (auto* t = textOf(chosen)) t->selection = 1;
  } else {
    chosen = ConfigLayout::meterValueAt(Mouse::getInstance()->x(), cell.count);
    if (auto* t = textOf(1)) t->selection = 1;
  }
  configCurrentChoices[cell.row] = chosen;
  if (chosen != old) applyRow(cell.row, chosen);
}

// ---------------------------------------------------------------------------
// The row items

GUII_Config_LineText::GUII_Config_LineText(GUI* owner_, const ConfigCell& cell_, int layer_)
    : GUIText(layer_, owner_, 20, 19, rgb(255, 255, 255), 1, "GUI"), cell(cell_) {}

void GUII_Config_LineText::makeText() {
  const ConfigRow& spec = kRows[cell.row];
  const int v = configCurrentChoices[cell.row];
  if (cell.column == -1) {
    setText(spec.label);
  } else if (!cell.isMeter) {
    if (cell.column >= 0 && cell.column < 2) setText(spec.choices[cell.column]);
  } else if (cell.row == 4) {
    setText(std::to_wstring(v + 1));
  } else {
    setText(std::to_wstring(5 * v) + L"％");
  }
}

std::int32_t GUII_Config_LineText::update(std::int32_t phase) {
  const std::int32_t p = refinePhase(phase);
  if (p == 1) {
    show();
    setColour(rgb(255, 255, 255));
    selection = configCurrentChoices[cell.row] == cell.column ? 1 : -1;
    makeText();
    setAlpha(0);
  }
  if (p == 0 || p == 1) {
    const Point<float> at = cell.position(button);
    setPosition(truncToInt(at.x), truncToInt(at.y) - 13);
    const int d = counter - cell.row;
    if (d >= 0) {
      const double f = unit(d * 0.125);
      if (selection >= 1) {
        if (selection == 1) {
          selection = 2;
          if (cell.isMeter) makeText();
        }
      } else {
        if (selection == -1) selection = 0;
        if (buttonState & kButtonOut) buttonState = 0;
      }
      setAlpha(truncToInt(255 * f));
      // Under the cursor its row's label and its own text take the cursor's
      // colour; a current choice is blue, the rest white.
      const auto* screen = dynamic_cast<const GameMenu::GMCE_Config*>(owner);
      const ConfigCell under = screen ? screen->cellUnderPointer() : ConfigCell{-1, false, 0, -1};
      const bool cursorOnMe = under.row == cell.row && (cell.column == -1 || under.column == cell.column);
      if (cursorOnMe)
        setColour(cursorColour());
      else
        setColour(selection >= 1 ? rgb(114, 164, 255) : rgb(255, 255, 255));
    }
  } else {
    if (p == 3) {
      show();
      setColour(rgb(255, 255, 255));
      setAlpha(255);
    }
    const int d = -counter;
    if (d >= 11) {
      hide();
    } else {
      setAlpha(truncToInt(255 - unit(d / 10.0) * 255));
    }
  }
  advanceCounter(p);
  return p;
}

GUII_Config_LineMeter::GUII_Config_LineMeter(GUI* owner_, const ConfigCell& cell_, int steps, int markedTick)
    : GUIDxImage(owner_, 1300), cell(cell_) {
  shape = std::make_shared<DrawObj_GUIConfigMeter>(this);
  shape->steps = steps;
  shape->markedTick = markedTick;
  setDrawObj(shape);
}

std::int32_t GUII_Config_LineMeter::update(std::int32_t phase) {
  const std::int32_t p = refinePhase(phase);
  if (p == 1) {
    shape->width = 200;
    shape->height = 20;
    show();
    alpha = 0;
  }
  if (p == 0 || p == 1) {
    const Point<float> at = cell.position();
    screenX = at.x;
    screenY = at.y;
    const int e = counter - 3 * cell.row;
    if (e >= 0) alpha = truncToInt(unit(e / 12.0) * 255);
  } else {
    if (p == 3) alpha = 255;
    alpha = truncToInt(255 - unit(-counter / 20.0) * 255);
  }
  advanceCounter(p);
  return p;
}

GUII_Config_Cursor::GUII_Config_Cursor(GUI* owner_) : GUIDxImage(owner_, kLayer) {
  shape = std::make_shared<DrawObj_GUIConfigCursor>(this);
  shape->colour = cursorColour();
  setDrawObj(shape);
}

std::int32_t GUII_Config_Cursor::update(std::int32_t phase) {
  const std::int32_t p = refinePhase(phase);
  if (p == 1) {
    show();
    alpha = 0;
  }
  if (p == 0 || p == 1) {
    const auto* screen = dynamic_cast<const GameMenu::GMCE_Config*>(owner);
    const ConfigCell under = screen ? screen->cellUnderPointer() : ConfigCell{-1, false, 0, -1};
    // Once the rows have faded in.
    if (under.row < 0 || counter < 12) {
      shape->width = 0;
    } else {
      const Point<float> at = under.position();
      screenX = at.x;
      screenY = at.y;
      shape->width = under.isMeter ? 208 : 124;
      shape->height = 26;
      alpha = 255;
    }
  } else {
    if (p == 3) show();
    alpha = truncToInt(255 - unit(-counter / 10.0) * 255);
  }
  advanceCounter(p);
  return p;
}

GUII_Config_HilightBox::GUII_Config_HilightBox(GUI* owner_, const ConfigCell& cell_, double boxWidth)
    : GUIDxImage(owner_, 1303), cell(cell_) {
  shape = std::make_shared<DrawObj_GUIHilightBox>(this);
  shape->width = boxWidth;
  if (auto* screen = dynamic_cast<GameMenu::GameMenuCategoryExecuter*>(owner_))
    if (screen->menu) shape->clock = &screen->menu->frame;
  setDrawObj(shape);
}

std::int32_t GUII_Config_HilightBox::update(std::int32_t phase) {
  const std::int32_t p = refinePhase(phase);
  if (p == 1) {
    shape->height = 20;
    show();
    alpha = 0;
    blendMode = platform::kBlendAdd;
  }
  if (p == 0 || p == 1) {
    const Point<float> at = cell.position();
    screenX = at.x;
    screenY = at.y;
    const int b = counter - 3 * cell.row;
    if (b >= 0) {
      alpha = truncToInt(unit(b / 12.0) * 255);
      const double wave = std::cos(2 * std::numbers::pi * b / 60);
      colour = rgb(truncToInt((wave * 30 + 140) / 3), truncToInt((wave * 50 + 234) / 3), 85);
    }
  } else {
    if (p == 3) {
      alpha = 255;
      colour = rgb(168, 171, 191);
    }
    alpha = truncToInt(255 - unit(-counter / 20.0) * 255);
  }
  shape->colour = colour;
  advanceCounter(p);
  return p;
}
