#include "game/screens/menu/MapScreen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "core/Numbers.h"
#include "gui/GUIShapes.h"
#include "gui/MenuShapes.h"
#include "game/screens/menu/MapTab.h"
#include "game/screens/menu/PageItems.h"
#include "platform/Types.h"
#include "game/screens/menu/Tab.h"

namespace {

using page::kPi;
using platform::frame::W;
using platform::frame::H;
using page::clamp01;
using page::easeOut;
using page::easeOutTwice;
using page::rgb;
int grey(int v) { return rgb(v, v, v); }

// The centres of the two assemblies.
int sideX() { return W / 2 - truncToInt(-315 * uiScale); }
int sideY(int side) { return side == 0 ? H / 2 + truncToInt(-166 * uiScale) : H / 2 - truncToInt(-166 * uiScale); }

std::string named(const char* pattern, int a) {
  char text[40];
  std::snprintf(text, sizeof text, pattern, a);
  return text;
}

}  // namespace

// ---------------------------------------------------------------------------
// The screen

GameMenu::GMCE_Map::GMCE_Map(GameMenu* menu_) : GameMenuCategoryExecuter(menu_) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 2; ++j) {
      char name[32];
      std::snprintf(name, sizeof name, "side_circle%d%d", i, j);
      dxImages[name] = std::make_shared<GUII_Map_SideCircle0>(this, i, j);
    }
  for (int j = 0; j < 2; ++j)
    dxImages[named("side_stripedcircle%d", j)] = std::make_shared<GUII_Map_SideStripedCircle>(this, j);
  dxImages["side_ssfield"] = std::make_shared<GUII_Map_screenShotField>(this);
  for (int j = 0; j < 3; ++j) texts[named("side_maptext_%d", j)] = std::make_shared<GUII_Map_Side_Text>(this, j);
  MapTab::getInstance()->menu = menu_;
}

Tab* GameMenu::GMCE_Map::tab() { return MapTab::getInstance().get(); }

void GameMenu::GMCE_Map::open() {
  MapTab::getInstance()->menu = menu;
  GameMenuCategoryExecuter::open();
}

void GameMenu::GMCE_Map::pageWork() { menu->isInputLocked = MapTab::getInstance()->isActive; }

// ---------------------------------------------------------------------------
// The ring assemblies

namespace {
constexpr int kOpenDelay[6] = {12, 16, 13, 18, 19, 15};
constexpr int kOpenEnd[6] = {20, 27, 29, 24, 21, 21};
constexpr int kCloseDelay[6] = {5, 2, 0, 6, 6, 5};
constexpr int kCloseLength[6] = {16, 13, 12, 8, 11, 10};
}  // namespace

GUII_Map_SideCircle0::GUII_Map_SideCircle0(GUI* owner_, int ringKind_, int side_)
    : GUIDxImage(owner_, ringKind_ == 2 ? 1270 : 1260 + ringKind_), ringKind(ringKind_), side(side_) {
  shape = std::make_shared<DrawObj_GUICircle>(this);
  setDrawObj(shape);
}

std::int32_t GUII_Map_SideCircle0::update(std::int32_t phase) {
  const std::int32_t p = refinePhase(phase);
  const int i = ringKind, idx = side + 2 * i;
  const double R = i == 0 ? 116 : 98;
  const double sign = side == 0 ? -1 : 1;
  double start = 0, end = 2 * kPi;
  if (i == 0) {
    start = sign * 2.6534744057224495;
    end = sign * -1.7260583207020066;
  } else if (i == 1) {
    start = sign * 1.062402486339475;
    end = start + 2 * kPi;
  }
  double k = 1, m = 1;
  if (p == 1 || p == 3) {
    screenX = static_cast<float>(sideX());
    screenY = static_cast<float>(sideY(side));
    alpha = 96;
    if (i == 0) {
      shape->lineColour = rgb(36, 36, 39);
      shape->filled = false;
      shape->lineWidth = 13;
    } else if (i == 1) {
      shape->fillColour = rgb(36, 36, 39);
      shape->filled = true;
      shape->lineWidth = 0;
    } else {
      shape->lineColour = rgb(168, 171, 191);
      shape->filled = false;
      shape->lineWidth = 2;
      alpha = 255;
    }
    shape->startAngle = start * 180 / kPi;
    if (p == 1) hide();
  } else if (p == 0) {
    const int D = kOpenDelay[idx], E = kOpenEnd[idx];
    const int d = counter - D;
    if (d < 0) {
      advanceCounter(p);
      return p;
    }
    if (d == 0) show();
    if (i == 0) {
      m = easeOut(static_cast<double>(d) / (E - D));
    } else if (i == 1) {
      k = 0.7 + 0.3 * easeOutTwice(static_cast<double>(d) / (E - D / 3));
      m = easeOut(static_cast<double>(d) / (E - D));
    } else {
      k = easeOut(static_cast<double>(d) / E);
    }
  } else {
    const int L = kCloseLength[idx];
    const int d = progress(p) - kCloseDelay[idx];
    if (i == 0) {
      m = 1 - easeOut(static_cast<double>(d) / L);
    } else if (i == 1) {
      k = easeOut(d / 10.0) * 0.2 + 1 - (1 - std::cos(clamp01(static_cast<double>(d - 7) / (L - 7)) * kPi)) * 0.5 * 1.2;
    } else {
      k = 1 - (1 - std::cos(clamp01(static_cast<double>(d) / L) * kPi)) * 0.5;
    }
    if (d >= L) hide();
  }
  if (isRegistered()) {
    shape->radius = truncToInt(k * R);
    shape->endAngle = ((end - start) * m + start) * 180 / kPi;
  }
  advanceCounter(p);
  return p;
}

// ---------------------------------------------------------------------------
// The striped discs

GUII_Map_SideStripedCircle::GUII_Map_SideStripedCircle(GUI* owner_, int side_)
    : GUIDxImage(owner_, 1263), side(side_) {
  shape = std::make_shared<DrawObj_stripedCircle>(this);
  shape->fillRatio = 0.5;
  shape->colour = -1;
  shape->clipX2 = W;
  shape->clipY2 = H;
  setDrawObj(shape);
}

std::int32_t GUII_Map_SideStripedCircle::update(std::int32_t phase) {
  const std::int32_t p = refinePhase(phase);
  const int R = truncToInt(88 * uiScale);
  if (p == 1 || p == 3) {
    shape->radius = R;
    screenX = static_cast<float>(sideX());
    screenY = static_cast<float>(sideY(side));
  }
  if (p == 1) hide();
  if (p == 0 || p == 1) {
    const int f = counter - (side == 0 ? 13 : 7);
    if (f >= 0) {
      if (f == 0) {
        show();
        alpha = 255;
      }
      shape->offset = (f % 75) / 75.0;
      const double g = clamp01(f / 14.0);
      shape->colour = grey(truncToInt((1 - g) * 255));
      const double r0 = side == 0 ? 1.0 : 0.5, r1 = side == 0 ? 0.5 : 1.0;
      shape->fillRatio = g * r1 + (1 - g) * r0;
      const double q = side == 0 ? 57 : 255;
      alpha = truncToInt(g * q + (1 - g) * 255);
    }
  } else {
    if (p == 3) {
      show();
      shape->colour = grey(255);
      shape->fillRatio = 1.0;
    }
    const double e = progress(p) / (side == 1 ? 20.0 : 28.0);
    shape->radius = truncToInt(std::sin(clamp01(1 - e) * kPi / 2) * R);
    shape->fillRatio = 1 - e;
    if (e >= 1) hide();
  }
  advanceCounter(p);
  return p;
}

// ---------------------------------------------------------------------------
// The screenshot field

GUII_Map_screenShotField::GUII_Map_screenShotField(GUI* owner_) : GUIDxImage(owner_, 1265) {
  shape = std::make_shared<DrawObj_screenShot>(this);
  setDrawObj(shape);
}

std::int32_t GUII_Map_screenShotField::update(std::int32_t phase) {
  const std::int32_t p = refinePhase(phase);
  const double T = 128 * uiScale;
  if (p == 1 || p == 3) {
    screenX = static_cast<float>(sideX());
    screenY = static_cast<float>(sideY(1));
    shape->edgeShadeX = 40;
    shape->edgeShadeY = 40;
  }
  if (p == 1) {
    shape->darkenAlpha = 255;
    shape->overlayAlpha = 0;
    blendMode = platform::kBlendAlpha;
    hide();
    restartFrames = -8;
  }
  if (p == 0 || p == 1) {
    const int n = counter;
    if (refreshFlag) {
      restartFrames = std::min(restartFrames, 0);
      refreshFlag = 0;
    }
    if (n >= 22) {
      if (n == 22) show();
      const double d = clamp01((n - 22) / 10.0);
      const double e = (1 - d) * 0.6 + d;
      shape->width = shape->height = T * e;
      alpha = truncToInt(d * 255);
      if (restartFrames >= 0) shape->darkenAlpha = truncToInt(clamp01(1 - restartFrames * 0.125) * 255);
      restartFrames += 1;
    }
  } else {
    if (p == 3) {
      shape->width = shape->height = T;
      blendMode = platform::kBlendAdd;
    }
    const double a = progress(p);
    alpha = std::max(0, truncToInt((1 - a / 3) * 255));
    shape->darkenAlpha = std::max(0, truncToInt((1 - 2 * a / 3) * 255));
    if (a / 3 >= 1) hide();
  }
  advanceCounter(p);
  return p;
}

// ---------------------------------------------------------------------------
// The side texts

GUII_Map_Side_Text::GUII_Map_Side_Text(GUI* owner_, int line_)
    : GUIText(1390, owner_, line_ == 0 ? 28 : 20, line_ == 0 ? 29 : 19, rgb(255, 255, 255), line_ == 2 ? 0 : 1,
              line_ == 2 ? 14 : 25, 10, line_ == 0 ? "GUIBIG" : "GUI"),
      line(line_) {}

void GUII_Map_Side_Text::place() {
  const double s = uiScale;
  const int x = line == 2 ? truncToInt(W / 2 + truncToInt(202 * s)) : W / 2;
  int y;
  if (line == 0)
    y = H / 2 + truncToInt(-189 * s);
  else if (line == 1)
    y = H / 2 + truncToInt(171 * s);
  else
    y = H / 2 + truncToInt(-187 * s - truncToInt(getLineCount() * 19 / 2));
  setPosition(x, y);
}

std::int32_t GUII_Map_Side_Text::update(std::int32_t phase) {
  const std::int32_t p = refinePhase(phase);
  static constexpr int kDelay[3] = {6, 1, 15};
  if (p == 1 || p == 3 || refreshFlag) place();
  if (p == 1) {
    setAlpha(255);
    hide();
  }
  if (p == 0 || p == 1) {
    const int t = counter - kDelay[line];
    if (t >= 0) {
      if (t == 0 || refreshFlag) {
        refreshFlag = 0;
        hide();
        // The typing restarts, one character a step.
        setRevealInterval(1);
        setText(content);
        show();
      }
      setColour(grey(truncToInt(clamp01(t / 12.0) * 255)));
    }
  } else if (p == 3) {
    hide();
  }
  advanceCounter(p);
  return p;
}
