#include "game/screens/menu/StatusPage.h"

#include <cmath>
#include <optional>

#include "game/world/actors/Player.h"
#include "core/Strings.h"
#include "gui/MenuShapes.h"
#include "game/world/map/FieldGame.h"
#include "game/world/map/MapMediator.h"
#include "game/screens/menu/StatusTab.h"
#include "platform/Graphics.h"
#include "platform/Services.h"

using namespace page;

namespace {

using platform::frame::W;
using platform::frame::H;

}  // namespace

int criticalPercent(double rate) {
  const double v = rate * 100.0;
  const double nearest = std::round(v);
  return static_cast<int>(std::abs(v - nearest) <= 1e-6 ? nearest : std::trunc(v));
}

StatusTexts statusTexts() {
  StatusTexts texts;
  texts.labels = L"レベル\nたいりょく\nちから\nぼうぎょ\nいどう\nジャンプ\nクリティカル\n \n剣\nこうげき\nはやさ\nながさ";
  std::shared_ptr<MapMediator> hub = FieldGame::current().getMapMediator();
  std::shared_ptr<Player> player = hub ? hub->getPlayer() : nullptr;
  // A save restored from the title has no heroine yet: the labels alone.
  if (!player) return texts;
  auto line = [](int v) { return intToString(v) + "\n"; };
  std::string values = line(player->getLevel());
  values += intToString(player->getHP()) + "/" + line(player->getMaxHP());
  values += line(player->getPower());
  values += line(player->getDEF());
  values += line(player->getRunSpeed());
  values += line(player->getJumpPower());
  values += intToString(criticalPercent(player->getCriticalRate())) + "％\n";
  values += " \n \n";
  values += line(player->getSwordATK());
  values += line(player->getSwordSpeed());
  values += line(player->getSwordLength());
  texts.values = toFullWidthWString(values);
  return texts;
}

// ---------------------------------------------------------------------------
// The screen

namespace {

// The equip buttons' actions mark the button and its icon; the items react.
class BA_Status_Equip : public Button::Action {
 public:
  BA_Status_Equip(int index_, GUIItem* iconItem_, GUIItem* buttonItem_)
      : index(index_), iconItem(iconItem_), buttonItem(buttonItem_) {}

 protected:
  void mark(std::int32_t bit) {
    if (iconItem) iconItem->buttonState |= bit;
    if (buttonItem) buttonItem->buttonState |= bit;
  }

  int index;
  GUIItem* iconItem;    // not owned
  GUIItem* buttonItem;  // not owned
};

class BA_Status_Equip_MouseOver : public BA_Status_Equip {
 public:
  using BA_Status_Equip::BA_Status_Equip;
  void act() override { mark(0x100); }
};

class BA_Status_Equip_MouseOut : public BA_Status_Equip {
 public:
  using BA_Status_Equip::BA_Status_Equip;
  void act() override { mark(0x1000); }
};

// A press only sounds (the toolkit plays "ui_enter"): equipping happens on
// the item page.
class BA_Status_Equip_MouseDown : public BA_Status_Equip {
 public:
  using BA_Status_Equip::BA_Status_Equip;
  void act() override {}
};

}  // namespace

GameMenu::GMCE_Status::GMCE_Status(GameMenu* menu_) : GameMenuCategoryExecuter(menu_) {
  for (int i = 0; i < 2; ++i) images[numbered("bigqunya%d", i)] = std::make_shared<GUII_Status_BigCunya>(this, i);
  for (int j = 0; j < 2; ++j) {
    equipButtons[j] = std::make_shared<GUII_Status_EquipButton>(this, j);
    dxImages[numbered("equip_button%d", j)] = equipButtons[j];
    equipIcons[j] = std::make_shared<GUII_Status_EquipButtonIcon>(this, j);
    images[numbered("equip_button_icon%d", j)] = equipIcons[j];
  }
  for (int i = 0; i < 2; ++i) {
    columns[i] = std::make_shared<GUII_Status_Text>(this, i);
    texts[numbered("text_%d", i)] = columns[i];
  }
  buildItems();
}

Tab* GameMenu::GMCE_Status::tab() { return StatusTab::getInstance().get(); }

void GameMenu::GMCE_Status::buildItems() {
  for (int i = 0; i < 2; ++i) {
    GUIItem* button = equipButtons[i].get();
    GUIItem* icon = equipIcons[i].get();
    const Button::Point at{static_cast<int>(StatusTab::buttonX(i)), static_cast<int>(StatusTab::buttonY())};
    auto b = std::make_shared<Button>(at, std::make_shared<CircleShape>(50),
                                      std::make_shared<BA_Status_Equip_MouseOver>(i, icon, button),
                                      std::make_shared<BA_Status_Equip_MouseOut>(i, icon, button),
                                      std::make_shared<BA_Status_Equip_MouseDown>(i, icon, button), nullptr, nullptr);
    namedButtons[numbered("equip_button%d", i)] = b.get();
    setButton(at.first, at.second, std::move(b));
  }
}

void GameMenu::GMCE_Status::refreshStats() {
  const StatusTexts t = statusTexts();
  const std::wstring* content[] = {&t.labels, &t.values};
  for (int i = 0; i < 2; ++i) columns[i]->showText(*content[i]);
}

const std::vector<std::wstring>& GameMenu::GMCE_Status::valueLines() const { return columns[1]->getLines(); }

void GameMenu::GMCE_Status::update() {
  if (frame <= 0) {
    frame = 0;
    refreshStats();
  }
  // The focus follows the pointer: the button the toolkit found under it.
  StatusTab& status = *StatusTab::getInstance();
  status.followPointer(hovered ? std::optional<double>(hovered->position.first) : std::nullopt);
  status.runRing(frame);
  updateButtons();
  updateItems();
  frame += 1;
}

// ---------------------------------------------------------------------------
// The heroine's picture

namespace {
constexpr int kCellW = 28;
constexpr int kCellH = 30;
}  // namespace

GUII_Status_BigCunya::GUII_Status_BigCunya(GUI* owner_, int index_)
    : GUIImage(owner_, "status_cu.png"), MeshedImageSetter(20, 24, kCellW, kCellH, getGraphHandle()), index(index_) {}

std::int32_t GUII_Status_BigCunya::update(std::int32_t phase) {
  const std::int32_t p = refinePhase(phase);
  const double s = static_cast<GameMenu::GameMenuCategoryExecuter*>(GUIItem::owner)->scale;
  const float X = static_cast<float>(static_cast<int>(W - 280 * s));
  const float Y = static_cast<float>(H / 2);
  if (p == 1) blendMode = index == 0 ? 2 : 1;
  if (opening(p)) {
    const int t = counter - 30;
    if (t == 0) showFrame(0);
    if (t >= 0 && (index == 1 || isRegistered())) {
      const double a = clamp01(t / 9.0), b = clamp01(t / 107.0);
      screenX = X;
      screenY = static_cast<float>(Y + (1 - 0.8 * easeOut(a) - 0.2 * easeOut(b)) * 60 * s);
      const double h = kCellH;
      const int m = static_cast<int>((t - 48) / 11.0 * h);
      for (int r = 0; r < rows; ++r) {
        double y1, y2;
        if (index == 0) {
          y1 = h - t / 25.0 * h + 2 * r;
          y2 = std::max(y1, h - m - 1.5 * r);
        } else {
          y1 = h - m - 1.5 * r;
          y2 = std::max(y1, h);
        }
        for (int j = 0; j < columns; ++j) {
          ImageCell& c = cell(r, j);
          c.left = 0;
          c.right = kCellW;
          c.top = static_cast<int>(y1);
          c.bottom = static_cast<int>(y2);
        }
      }
      if (index == 0 && t >= 90) hide();
    }
  } else if (isRegistered()) {
    if (p == 3) {
      blendMode = 2;
      showFrame(0);
      screenX = X;
      screenY = Y;
    }
    const int n = progress(p);
    for (int r = 0; r < rows; ++r) {
      for (int j = 0; j < columns; ++j) {
        const int k = 6 * n - 57 + 3 * (j - r);
        ImageCell& c = cell(r, j);
        c.left = k;
        c.top = k;
        c.right = std::max(k, kCellW - k);
        c.bottom = std::max(k, kCellH - k);
      }
    }
  }
  advanceCounter(p);
  return p;
}

bool GUII_Status_BigCunya::drawImage() {
  platform::Graphics& g = platform::graphics();
  const double left = screenX - centreX * scaleX;
  const double top = screenY - centreY * scaleY;
  const double cw = cellWidth * scaleX;
  const double ch = cellHeight * scaleY;
  g.setBlend(blendMode, alpha);
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < columns; ++j) {
      const ImageCell& c = cell(i, j);
      // The band within the cell; a band reaching past the cell is the whole cell.
      const int l = std::max(c.left, 0), t = std::max(c.top, 0);
      const int r = std::min(c.right, cellWidth), b = std::min(c.bottom, cellHeight);
      if (l >= r || t >= b) continue;
      const double bx = left + j * cw;
      const double by = top + i * ch;
      const bool part = l > 0 || t > 0 || r < cellWidth || b < cellHeight;
      if (part)
        g.setDrawArea(static_cast<int>(bx + l), static_cast<int>(by + t), static_cast<int>(bx + r),
                      static_cast<int>(by + b));
      g.drawStretched(static_cast<float>(bx), static_cast<float>(by), static_cast<float>(bx + cw),
                      static_cast<float>(by + ch), c.graph, true);
      if (part) g.resetDrawArea();
    }
  }
  g.setBlend(platform::kBlendNone, 0);
  return true;
}

// ---------------------------------------------------------------------------
// The equip buttons

GUII_Status_EquipButton::GUII_Status_EquipButton(GUI* owner_, int index_) : GUIDxImage(owner_, 1220), index(index_) {
  circle = std::make_shared<DrawObj_GUICircle>(this);
  setDrawObj(circle);
}

std::int32_t GUII_Status_EquipButton::update(std::int32_t phase) {
  const std::int32_t p = refinePhase(phase);
  const int d = index == 0 ? 0 : 12;
  const std::int32_t rest = rgb(36, 36, 39);
  if (p == 1 || p == 3) {
    screenX = static_cast<float>(StatusTab::buttonX(index));
    screenY = static_cast<float>(StatusTab::buttonY());
    circle->chord = true;
    circle->filled = true;
    circle->lineWidth = 2;
    circle->lineColour = rgb(168, 171, 191);
    circle->fillColour = rest;
  }
  if (p == 1) {
    circle->radius = 0;
    show();
  }
  if (opening(p)) {
    const int t = counter;
    const double a = clamp01((t - d) / 7.0), b = clamp01((t - d - 8) / 11.0);
    circle->radius = static_cast<int>((1.2 * easeOut(a) - 0.2 * (1 - std::cos(b * kPi)) / 2) * 50);
    if (buttonState & 0x100) {
      const double c = std::cos(2 * kPi * t / 60);
      circle->fillColour = rgb(static_cast<int>((30 * c + 140) / 3), static_cast<int>((50 * c + 234) / 3), 85);
      if (buttonState & 0x1000) {
        circle->fillColour = rest;
        buttonState = 0;
      }
    }
  } else {
    if (p == 3) {
      if (circle->radius > 0) {
        circle->radius = 50;
      } else {
        hide();
      }
    }
    if (isRegistered()) {
      const int n = progress(p);
      const double a = clamp01((n - d) / 3.0), b = clamp01((n - d - 3) / 8.0);
      circle->radius = static_cast<int>((1 + 0.15 * easeOut(a) - 1.15 * easeOut(b)) * 50);
    }
  }
  advanceCounter(p);
  return p;
}

GUII_Status_EquipButtonIcon::GUII_Status_EquipButtonIcon(GUI* owner_, int index_)
    : GUIImage(owner_, "status_equip_icon.png"), index(index_) {}

std::int32_t GUII_Status_EquipButtonIcon::update(std::int32_t phase) {
  const std::int32_t p = refinePhase(phase);
  const int d = index == 0 ? 0 : 12;
  const int cx = static_cast<int>(StatusTab::buttonX(index));
  const int cy = static_cast<int>(StatusTab::buttonY()) + (index == 0 ? 5 : -5);
  auto wholeScreen = [this] { clipX1 = 0, clipY1 = 0, clipX2 = W, clipY2 = H; };
  if (p == 1 || p == 3) {
    scaleX = scaleY = 2.0;
    screenX = static_cast<float>(cx);
    screenY = static_cast<float>(cy);
    wholeScreen();
  }
  if (opening(p)) {
    if ((buttonState & 0x100) && counter < 40) {
      counter = 40;
      wholeScreen();
    }
    const int t = counter;
    if (t - d - 10 >= 0) {
      if (!isRegistered()) showFrame(index);
      if (buttonState & 0x100) {
        alpha = static_cast<int>(38 * std::cos(2 * kPi * t / 60) + 90);
        if (buttonState & 0x1000) buttonState = 0;
      } else {
        alpha = 64;
        if (t < 21) alpha = t % 14 >= 7 ? 90 : 64;
        if (t < 40) {
          // The icon opens from its middle row.
          const int h = static_cast<int>(clamp01(t / 21.0) * 50);
          clipX1 = cx - 60, clipY1 = cy - h, clipX2 = cx + 60, clipY2 = cy + h;
        }
      }
    }
  } else if (isRegistered()) {
    alpha = static_cast<int>(clamp01(1 - progress(p) / 19.0) * 90);
  }
  advanceCounter(p);
  return p;
}

// ---------------------------------------------------------------------------
// The statistics texts

GUII_Status_Text::GUII_Status_Text(GUI* owner_, int index_)
    : PageText(1300, owner_, 23, 21, rgb(255, 255, 255), 1, "GUI"), index(index_) {}

void GUII_Status_Text::place() {
  const double s = uiScale;
  setPosition(static_cast<int>(W / 2 + (index == 0 ? -139 : 30) * s), static_cast<int>(H / 2 - 69 * s));
}

std::int32_t GUII_Status_Text::update(std::int32_t phase) {
  const std::int32_t p = refinePhase(phase);
  constexpr int kDelay = 6;
  if (p == 1 || p == 3 || refresh) place();
  if (p == 1) {
    setAlpha(255);
    hide();
  }
  if (opening(p)) {
    const int g = counter - kDelay;
    if (g >= 0) {
      if (g == 0 || refresh) {
        refresh = 0;
        restartReveal();
        show();
      }
      if (index == 1) setColour(page::driftingTint(g, clamp01(g / 12.0)));
    }
  } else if (p == 3) {
    hide();
  }
  advanceCounter(p);
  return p;
}
