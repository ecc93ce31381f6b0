#include "game/screens/menu/SkillPageItems.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "core/Coordinates.h"
#include "core/Numbers.h"
#include "core/Strings.h"
#include "data/SolidDataFacade.h"
#include "services/graphics/HandleImage.h"
#include "gui/GUIShapes.h"
#include "gui/MenuShapes.h"
#include "gui/SkillShapes.h"
#include "services/input/Mouse.h"
#include "game/screens/menu/PageItems.h"
#include "platform/Log.h"
#include "platform/Types.h"
#include "game/screens/menu/Tab.h"

namespace {

using page::kPi;
using platform::frame::W;
using platform::frame::H;
using page::clamp01;
using page::easeOut;
using page::easeOutTwice;
using page::opening;
using page::rgb;
int tr(double v) { return truncToInt(v); }
int grey(double v) { return rgb(tr(v), tr(v), tr(v)); }
double s() { return uiScale; }

bool firstOpen(std::int32_t p) { return p == 1; }
bool firstClosing(std::int32_t p) { return p == 3; }

// Slot i's icon box, top-left corner.
double slotLeft(int i) { return W / 2 + 45 * s() + 212 * s() * (i / 4) + (41 * s() - 184 * s()) + 42 * s() * (i % 4); }
double slotTop(int i) { return H / 2 - 257 * s() + (69 * s() - 111 * s()) + 25 * s() * (i % 4); }

// The pulse of the selected slot, between 20 and 256.
int selectedPulse(int n) { return tr(std::cos(n / 50.0 * 2 * kPi) * 118 + 138); }

void place(GUIDxImage& item, double x, double y) {
  item.screenX = static_cast<float>(x);
  item.screenY = static_cast<float>(y);
}

// A new key selection takes the pointer's over mark off a key slot's item,
// and with no slot selected its out mark too.
void clearPointerMarks(GUIItem& item, int key) { item.buttonState &= ~(key < 0 ? 0x1100 : 0x0100); }

}  // namespace

void SkillPageText::retype(int interval) {
  hide();
  setText(content);
  setRevealInterval(interval);
  show();
}

// ---------------------------------------------------------------------------
// The side panel

GUII_Skill_SideCircle0::GUII_Skill_SideCircle0(GUI* owner) : GUIDxImage(owner, 1260) {
  shape = std::make_shared<DrawObj_GUICircle>(this);
  setDrawObj(shape);
}

std::int32_t GUII_Skill_SideCircle0::update(std::int32_t phase) {
  const std::int32_t p = refinePhase(phase);
  const double R = 171 * s();
  if (firstOpen(p)) {
    place(*this, W / 2 + tr(424 * s()), H / 2);
    shape->fillColour = rgb(0, 0, 0);
    shape->filled = true;
    alpha = 96;
    show();
    shape->radius = 0;
  } else if (opening(p)) {
    const int n = counter;
    shape->radius = tr((easeOut(n / 33.0) * 0.1 + easeOutTwice(n / 19.0) * 0.9) * R);
  } else if (firstClosing(p)) {
    shape->radius = tr(R);
  } else {
    const int a = -counter;
    shape->radius = tr((1 - easeOut(a / 32.0) * 0.1 - (1 - std::cos(clamp01((a - 24) / 9.0) * kPi)) * 0.5 * 0.9) * R);
  }
  advanceCounter(p);
  return p;
}

GUII_Skill_SideCircle1::GUII_Skill_SideCircle1(GUI* owner, int side_)
    : GUIImage(owner, "skill_side1.png"), side(side_) {}

std::int32_t GUII_Skill_SideCircle1::update(std::int32_t phase) {
  const std::int32_t p = refinePhase(phase);
  double b = -1;
  if (opening(p)) {
    if (firstOpen(p)) {
      hide();
      shown = false;
    }
    const int n = counter;
    if (n >= 12) {
      b = easeOut((n - 12) / 10.0);
      if (!shown) {
        show();
        shown = true;
      }
    }
  } else if (shown) {
    b = firstClosing(p) ? 1.0 : 1 - easeOut(-counter / 12.0);
    if (b <= 0) {
      hide();
      shown = false;
    }
  }
  if (b >= 0 && shown) {
    // A cubic Bezier from the circle's centre to its resting place below.
    const double x0 = W / 2 + tr(424 * s()), y0 = H / 2;
    const double x3 = W / 2 + tr(15 * s()) + tr(424 * s()), y3 = H / 2 + tr(227 * s());
    const double x1 = x0 + 60, y1 = y0, x2 = x3 + 60, y2 = y3;
    const double u = 1 - b;
    screenX = static_cast<float>(u * u * u * x0 + 3 * u * u * b * x1 + 3 * u * b * b * x2 + b * b * b * x3);
    screenY = static_cast<float>(u * u * u * y0 + 3 * u * u * b * y1 + 3 * u * b * b * y2 + b * b * b * y3);
    rot = -100 * (1 - b) * kPi / 180;
    alpha = tr(120 * b + 130);
    scaleX = scaleY = opening(p) ? 0.7 + 0.3 * b : b;
  }
  advanceCounter(p);
  return p;
}

GUII_Skill_SideCircle0_SS::GUII_Skill_SideCircle0_SS(GUI* owner) : GUIDxImage(owner, 1263) {
  shape = std::make_shared<DrawObj_stripedCircle>(this);
  shape->fillRatio = 0.5;
  shape->colour = -1;
  setDrawObj(shape);
}

std::int32_t GUII_Skill_SideCircle0_SS::update(std::int32_t phase) {
  const std::int32_t p = refinePhase(phase);
  const double R = 160 * s();
  if (firstOpen(p)) {
    place(*this, W / 2 + tr(424 * s()), H / 2);
    shape->radius = 0;
    show();
    brightness = 1.0;
    shape->clipX2 = W;
    shape->clipY2 = tr(H / 2 + R - 64 * s());
    shape->fillRatio = 0.5;
    targetBrightness = 1;
    targetRatio = 0.5;
  } else if (opening(p)) {
    const int n = counter;
    shape->radius = easeOut(n / 13.0) * R;
    shape->offset = (n % 17) / 17.0;
    targetRatio = n < 7 ? 0.5 : 1.0;
    targetBrightness = 0;
  } else if (firstClosing(p)) {
    shape->radius = R;
    shape->fillRatio = 1.3;
    targetRatio = 0.5;
  } else {
    const int a = -counter;
    shape->offset = (a % 25) / 25.0;
    targetRatio = 0;
    targetBrightness = 1;
  }
  auto toward = [](double v, double target) { return v + std::clamp(target - v, -0.1, 0.1); };
  shape->fillRatio = toward(shape->fillRatio, targetRatio);
  brightness = toward(brightness, targetBrightness);
  shape->colour = grey(brightness * 255);
  advanceCounter(p);
  return p;
}

GUII_Skill_screenShotField::GUII_Skill_screenShotField(GUI* owner) : GUIDxImage(owner, 1264) {
  shape = std::make_shared<DrawObj_screenShot>(this);
  setDrawObj(shape);
}

void GUII_Skill_screenShotField::showPictures(int picture, int overlay) {
  shape->pictureGraph = picture;
  shape->overlayGraph = overlay;
  refreshFlag = 1;
}

std::int32_t GUII_Skill_screenShotField::update(std::int32_t phase) {
  const std::int32_t p = refinePhase(phase);
  if (firstOpen(p) || firstClosing(p)) {
    place(*this, W / 2 + tr(424 * s()), H / 2 - 8 * s());
    shape->edgeShadeX = 40;
    shape->edgeShadeY = 40;
    shape->overlayOffsetX = tr(107 * s());
    shape->overlayOffsetY = tr(83 * s());
  }
  if (opening(p)) {
    if (firstOpen(p)) {
      shape->darkenAlpha = 255;
      shape->overlayAlpha = 0;
      blendMode = 1;
      hide();
      restartFrames = -8;
    }
    if (refreshFlag) {
      restartFrames = std::min(restartFrames, 0);
      refreshFlag = 0;
    }
    const int n = counter;
    if (n >= 19) {
      if (n == 19) show();
      const double d = clamp01((n - 19) / 11.0);
      const double e = 0.5 + 0.5 * d;
      shape->width = 238 * s() * e;
      shape->height = 197 * s() * e;
      alpha = tr(d * 255);
      if (restartFrames >= 0) {
        const int g = restartFrames;
        shape->darkenAlpha = std::max(0, tr(255 - g / 10.0 * 255));
        shape->overlayAlpha = std::min(255, tr(g / 6.0 * 255));
        shape->overlayScale = easeOut(g / 6.0) * 0.8 + 0.2;
      }
      restartFrames += 1;
    }
  } else {
    const int a = -counter;
    if (firstClosing(p)) {
      shape->width = 238 * s();
      shape->height = 197 * s();
      blendMode = 2;
    }
    alpha = shape->overlayAlpha = std::max(0, tr((1 - a / 3.0) * 255));
    shape->darkenAlpha = std::min(255, tr(a / 3.0 * 255));
    if (a / 3.0 >= 1) hide();
  }
  advanceCounter(p);
  return p;
}

namespace {
const char* meterPicture(int index) {
  switch (index) {
    case 0: return "skill_side2.png";
    case 1: return "skill_levelruler.png";
    default: return "skilllv.png";
  }
}
}  // namespace

GUII_Skill_LvMeter::GUII_Skill_LvMeter(GUI* owner, int index_) : GUIImage(owner, meterPicture(index_)), index(index_) {}

int GUII_Skill_LvMeter::levelFrame(int levelIndex, int maxLevel) {
  if (levelIndex == -1 || maxLevel == 1) return 6;
  return maxLevel >= 10 ? (levelIndex + 1) / 2 : levelIndex;
}

void GUII_Skill_LvMeter::showLevel(int levelIndex_, int maxLevel_) {
  levelIndex = levelIndex_;
  maxLevel = maxLevel_;
  refreshFlag = 1;
}

std::int32_t GUII_Skill_LvMeter::update(std::int32_t phase) {
  const std::int32_t p = refinePhase(phase);
  if (firstOpen(p) || firstClosing(p)) {
    screenX = static_cast<float>(W / 2 + tr(309 * s()));
    screenY = static_cast<float>(H / 2 - tr(119 * s()));
    blendMode = index <= 1 ? 4 : index == 2 ? 1 : 2;
    transparent = index >= 2;
  }
  if (opening(p)) {
    if (firstOpen(p)) alpha = 0;
    const int D = index <= 1 ? 10 : 25;
    if (refreshFlag && index == 3) {
      counter = std::min(counter, 25);
      refreshFlag = 0;
    }
    const int t = counter - D;
    if (t >= 0) {
      if (t == 0 || refreshFlag) {
        if (index == 0) {
          show();
        } else if (index == 1) {
          showFrame(maxLevel >= 10 ? 1 : 0);
        } else {
          int f = levelFrame(levelIndex, maxLevel);
          // The picture's last frame is the empty meter; levels beyond the
          // ones it draws show its highest.
          const int last = std::max(0, getFrameCount() - 2);
          if (f != 6 && f > last) {
            // Said once per refresh, by the meter's steady picture.
            if (index == 2)
              logLine("スキルレベル" + std::to_string(levelIndex + 1) + "の目盛りの絵がないので" +
                      std::to_string(last + 1) + "番目の絵を出します");
            f = last;
          }
          showFrame(f);
        }
        refreshFlag = 0;
      }
      if (index <= 1) {
        alpha = std::min(255, tr(t / 11.0 * 255));
      } else if (index == 2) {
        alpha = std::min(255, tr((0.6 + 0.4 * t / 16) * 255));
      } else {
        alpha = std::max(0, tr((1 - t / 16.0) * 255));
      }
    }
  } else {
    alpha = 0;
  }
  advanceCounter(p);
  return p;
}

GUII_Skill_LvMeterGage::GUII_Skill_LvMeterGage(GUI* owner) : GUIDxImage(owner, 1275) {
  shape = std::make_shared<DrawObj_circleRainbowGage>(this);
  setDrawObj(shape);
}

std::pair<double, double> GUII_Skill_LvMeterGage::arc(int levelIndex, int maxLevel, int colourCount, double b) {
  // A maximum level of 0 or below would divide by 0: shown as 1.
  if (maxLevel <= 1) return {0.0, -1.0};
  const double end = ((levelIndex + 1) * 360 / maxLevel) * b - 90;
  return {end, static_cast<double>(tr(static_cast<double>(colourCount) * levelIndex / maxLevel))};
}

void GUII_Skill_LvMeterGage::showLevel(int levelIndex_, int maxLevel_) {
  levelIndex = levelIndex_;
  maxLevel = maxLevel_;
  refreshFlag = 1;
}

std::int32_t GUII_Skill_LvMeterGage::update(std::int32_t phase) {
  const std::int32_t p = refinePhase(phase);
  if (firstOpen(p) || firstClosing(p)) {
    blendMode = 1;
    place(*this, W / 2 + tr(309 * s()), H / 2 - tr(119 * s()));
    shape->radius = 44 * s();
    shape->lineWidth = 3;
    static const DrawObj_circleRainbowGage::Colour colours[] = {
        {100, 100, 255, 255}, {50, 255, 50, 255}, {255, 255, 30, 255}, {255, 140, 0, 255}, {255, 0, 0, 255}};
    for (int i = 0; i < 5; ++i)
      if (shape->colourCount > i) shape->colours[static_cast<std::size_t>(i)] = colours[i];
    shape->startAngle = -90;
  }
  double b = 1;
  bool drawn = true;
  if (opening(p)) {
    if (firstOpen(p)) {
      alpha = 255;
      hide();
    }
    if (refreshFlag) {
      if (maxLevel <= 0) logLine("スキルの最大レベル" + std::to_string(maxLevel) + "は1として表示します");
      counter = std::min(counter, 20);
      refreshFlag = 0;
    }
    const int n = counter;
    if (n < 20) {
      drawn = false;
    } else {
      if (n == 20) show();
      b = easeOutTwice((n - 20) / 7.0) * 0.9 + easeOut((n - 20) / 48.0) * 0.1;
    }
  } else {
    if (firstClosing(p)) {
      blendMode = 2;
      alpha = 255;
    } else {
      alpha = tr(clamp01(1 - -counter / 8.0) * 255);
    }
  }
  if (drawn) {
    const auto [end, position] = arc(levelIndex, maxLevel, shape->colourCount, b);
    shape->endAngle = end;
    shape->colourPosition = position;
  }
  advanceCounter(p);
  return p;
}

GUII_Skill_PowUp_Back::GUII_Skill_PowUp_Back(GUI* owner) : GUIDxImage(owner, 1270) {
  shape = std::make_shared<DrawObj_kadomaruRect>(this);
  setDrawObj(shape);
}

std::int32_t GUII_Skill_PowUp_Back::update(std::int32_t phase) {
  const std::int32_t p = refinePhase(phase);
  if (firstOpen(p) || firstClosing(p)) {
    place(*this, W / 2 + 476 * s(), H / 2 - 110 * s());
    shape->lineColour = rgb(168, 171, 191);
    shape->cornerRadius = 28;
    shape->lineWidth = 1;
    shape->filled = true;
    shape->fillAlpha = 0.7;
    shape->fillColour = rgb(36, 36, 39);
  }
  auto size = [this](double k) {
    shape->width = (k <= 0 ? 5 : k >= 1 ? 1 : (1 - k) * 5 + k) * 265;
    shape->height = clamp01(k) * 71;
  };
  if (opening(p)) {
    if (firstOpen(p)) {
      hide();
      alpha = 0;
    }
    const int t = counter - 11;
    if (t == 0) show();
    if (t >= 0) {
      const double k = easeOut(t / 10.0) * 1.1 - (1 - std::cos(clamp01((t - 8) / 19.0) * kPi)) * 0.5 * 0.1;
      alpha = tr(clamp01(t / 11.0) * 255);
      size(k);
    }
  } else {
    const double k = 1 - easeOut((-counter - 8) / 10.0);
    size(k);
    alpha = tr(k * 255);
  }
  advanceCounter(p);
  return p;
}

GUII_Skill_PowUp_Count::GUII_Skill_PowUp_Count(GUI* owner)
    : SkillPageText(1278, owner, 20, 19, static_cast<int>(platform::color(255, 255, 255)), 0, "GUI") {}

void GUII_Skill_PowUp_Count::showPoints(int points) {
  skillPoints = points;
  refreshFlag = 1;
}

std::int32_t GUII_Skill_PowUp_Count::update(std::int32_t phase) {
  const std::int32_t p = refinePhase(phase);
  if (opening(p)) {
    if (firstOpen(p)) {
      hide();
      setAlpha(0);
    }
    const int t = counter - 8;
    if (t >= 0) {
      if (t == 0 || refreshFlag) {
        char text[64];
        std::snprintf(text, sizeof text, "スキルポイント：%d", skillPoints);
        content = toWideString(text);
        retype(1);
        refreshFlag = 0;
      }
      setAlpha(tr(clamp01(t / 12.0) * 255));
      const double e = 1 - easeOut(t / 12.0);
      setPosition(tr(W / 2 + 381 * s()), tr(H / 2 - 141 * s() + 30 * e * e));
    }
  } else {
    const int a = -counter;
    if (a < 11) {
      setAlpha(tr(255 - clamp01(a / 10.0) * 255));
    } else {
      hide();
    }
  }
  advanceCounter(p);
  return p;
}

GUII_Skill_PowUp_Btn::GUII_Skill_PowUp_Btn(GUI* owner) : GUIImage(owner, "skill_lvup.png") {}

void GUII_Skill_PowUp_Btn::setEnabled(bool enabled_) {
  enabled = enabled_;
  refreshFlag = 1;
}

std::int32_t GUII_Skill_PowUp_Btn::update(std::int32_t phase) {
  const std::int32_t p = refinePhase(phase);
  if (opening(p)) {
    const int n = counter;
    if (firstOpen(p)) {
      hide();
      alpha = 255;
      buttonState = 0;
      buttonFrame = -1;
    }
    const int t = n - 13;
    if (t >= 0) {
      if (t == 0 || refreshFlag) {
        if (enabled) {
          if ((buttonState & 0x0100) && (buttonState & 0x1000)) buttonState &= ~0x1100;
          const bool over = buttonState & 0x0100;
          buttonFrame = Mouse::getInstance()->leftHeldFrames() > 0 && over ? 3 : over ? 1 : 0;
          buttonState = 0;
        } else {
          buttonFrame = 4;
        }
        refreshFlag = 0;
      }
      showFrame(buttonFrame + (buttonFrame == 1 ? (n % 6) / 3 : 0));
      const double e = 1 - easeOut(t / 12.0);
      screenX = static_cast<float>(W / 2 + tr(466 * s()));
      screenY = static_cast<float>(H / 2 - tr(94 * s()) + 30 * e * e);
    }
  } else {
    if (firstClosing(p) && buttonFrame >= 0) showFrame(0);
    alpha = std::max(0, tr(255 - clamp01(-counter / 10.0) * 255));
  }
  advanceCounter(p);
  return p;
}

GUII_Skill_PowUp_Btn_ClickedFireFlower::GUII_Skill_PowUp_Btn_ClickedFireFlower(GUI* owner, int part_)
    : GUIDxImage(owner, 1390), part(part_) {
  if (ImageData* r = SolidDataFacade::getInstance()->getImageData(true, "image/UI/menu/", "stardust_0002.jpg"))
    ball = std::make_shared<HandleImage>(*r, 1390);
  shape = std::make_shared<DrawObj_lightBallFlower>(this, ball ? ball->handle : -1);
  setDrawObj(shape);
}

std::int32_t GUII_Skill_PowUp_Btn_ClickedFireFlower::update(std::int32_t phase) {
  const std::int32_t p = refinePhase(phase);
  if (firstOpen(p) || firstClosing(p)) {
    blendMode = 2;
    if (part == 1) {
      place(*this, W / 2 + tr(424 * s()), H / 2);
      shape->count = 90;
      shape->spreadWidth = shape->spreadHeight = 130;
    } else {
      place(*this, W / 2 + tr(309 * s()), H / 2 - tr(119 * s()));
      shape->count = 40;
      shape->spreadWidth = shape->spreadHeight = 40;
    }
    hide();
    shown = false;
  }
  if (opening(p) && (burstStart || shown)) {
    if (burstStart || counter == 0) {
      shape->refill();
      show();
      shown = true;
      counter = 0;
      burstStart = false;
    }
    const int n = counter;
    const double F = part == 1 ? 37 : 25;
    double b = 1, k = 1, o = 1;
    if (n < F) {
      b = easeOut(n / F);
      k = easeOut(1 - (n - 0.75 * F) / (0.25 * F));
      o = clamp01(1 - (n - 0.45 * F) / (0.55 * F)) * 0.8;
    } else {
      hide();
      shown = false;
    }
    if (shown) {
      const double d0 = part == 1 ? 95 : 40, d1 = part == 1 ? 325 : 198;
      shape->minDistance = d0 * s();
      shape->maxDistance = ((d1 - d0) * b + d0) * s();
      shape->minScale = k * (part == 1 ? 1.6 : 1.4) * s();
      shape->maxScale = k * (part == 1 ? 3.8 : 2.5) * s();
      shape->minAngle = b * kPi / 5;
      shape->maxAngle = b * kPi;
      alpha = tr(o * 255);
    }
  }
  advanceCounter(p);
  return p;
}

GUII_Skill_Side_Title::GUII_Skill_Side_Title(GUI* owner)
    : SkillPageText(1350, owner, 28, 29, static_cast<int>(platform::color(255, 255, 255)), 1, "GUIBIG") {}

GUII_Skill_Side_Desc::GUII_Skill_Side_Desc(GUI* owner)
    : SkillPageText(1351, owner, 20, 19, static_cast<int>(platform::color(255, 255, 255)), 0, 16, 10, "GUI") {}

namespace {

// The title and the description: typed anew at their delay and on every
// refresh, brightening from black.
std::int32_t updatePanelText(SkillPageText& text, int& refreshFlag, std::int32_t phase, int delay, int x, int y) {
  const std::int32_t p = text.refinePhase(phase);
  if (firstOpen(p) || firstClosing(p)) text.setPosition(x, y);
  if (opening(p)) {
    if (firstOpen(p)) {
      text.hide();
      text.setAlpha(255);
    }
    const int t = text.counter - delay;
    if (t >= 0) {
      if (t == 0 || refreshFlag) {
        text.retype(1);
        refreshFlag = 0;
      }
      text.setColour(grey(clamp01(t / 12.0) * 255));
    }
  } else if (firstClosing(p)) {
    text.hide();
  }
  text.advanceCounter(p);
  return p;
}

}  // namespace

void GUII_Skill_Side_Title::showContent(const std::wstring& text) {
  content = text;
  refreshFlag = 1;
}

void GUII_Skill_Side_Desc::showContent(const std::wstring& text) {
  content = text;
  refreshFlag = 1;
}

std::int32_t GUII_Skill_Side_Title::update(std::int32_t phase) {
  return updatePanelText(*this, refreshFlag, phase, 8, tr(W / 2 + tr(424 * s())), tr(H / 2 + 103 * s()));
}

std::int32_t GUII_Skill_Side_Desc::update(std::int32_t phase) {
  return updatePanelText(*this, refreshFlag, phase, 15, tr(W / 2 + 260 * s()), tr(H / 2 + 161 * s()));
}

// ---------------------------------------------------------------------------
// The key list

GUII_Skill_SideKeyList_KeyCore::GUII_Skill_SideKeyList_KeyCore(GUI* owner, int column_)
    : SkillPageText(1360, owner, 20, 19, static_cast<int>(platform::color(255, 255, 255)), 1, "GUI"),
      column(column_) {}

void GUII_Skill_SideKeyList_KeyCore::showContent(const std::wstring& text) {
  content = text;
  refreshFlag = 1;
}

std::int32_t GUII_Skill_SideKeyList_KeyCore::update(std::int32_t phase) {
  const std::int32_t p = refinePhase(phase);
  if (firstOpen(p) || firstClosing(p)) hide();
  if (opening(p)) {
    if (refreshFlag) {
      counter = std::min(counter, 15);
      refreshFlag = 0;
    }
    const int t = counter - 15;
    if (t >= 0) {
      if (t == 0) retype(0);
      setColour(grey(clamp01(t / 12.0) * 255));
      const int L = 19;
      setPosition(tr(212 * s() * column + W / 2 + 45 * s() + (229 * s() - (184 * s() + 12))),
                  tr(30 * (1 - easeOut(t / 9.0)) + H / 2 - 257 * s() + (49 * s() - 111 * s()) + L / 2 - 3));
    }
  }
  advanceCounter(p);
  return p;
}

namespace {
std::string keyListPicture(bool variant, int column) {
  if (!variant) return "skill_keys.png";
  return column == 2 ? "skill_keys_d2.png" : "skill_keys_d.png";
}
}  // namespace

GUII_Skill_SideKeyList::GUII_Skill_SideKeyList(GUI* owner, bool variant_, int column_)
    : GUIImage(owner, keyListPicture(variant_, column_)), variant(variant_), column(column_) {}

std::int32_t GUII_Skill_SideKeyList::update(std::int32_t phase) {
  const std::int32_t p = refinePhase(phase);
  if (firstOpen(p) || firstClosing(p)) blendMode = 1;
  double e = 0;
  if (opening(p)) {
    if (firstOpen(p)) {
      alpha = 0;
      hide();
      shown = false;
    }
    const int n = counter;
    const int D = variant ? 15 : 6;
    if (n >= D) {
      if (n == D) {
        showFrame(!variant && column > 1 ? 1 : 0);
        shown = true;
        alpha = 255;
      }
      e = easeOut((n - 6) / 11.0);
    }
  } else if (shown) {
    const int a = -counter;
    e = easeOut(1 - a / 13.0);
    alpha = std::max(0, tr(255 - clamp01((a - 10) / 4.0) * 255));
  }
  if (shown) {
    // The plates swing in from a quarter turn about a pivot left of the
    // panel and unfold from the third column's place.
    const double tx = W / 2 + 45 * s() + 424 * s() + easeOut(e) * (column - 2) * 212 * s(), ty = H / 2 - 257 * s();
    const double theta = e <= 0 ? kPi / 2 : e >= 1 ? 0 : (1 - e) * kPi / 2;
    const double px = W / 2 + 181 * s(), py = H / 2;
    const double dx = tx - px, dy = ty - py;
    rot = theta;
    scaleX = scaleY = e <= 0 ? 0.1 : e >= 1 ? 1 : 0.1 * (1 - e) + e;
    screenX = static_cast<float>(px + dx * std::cos(theta) - dy * std::sin(theta));
    screenY = static_cast<float>(py + dx * std::sin(theta) + dy * std::cos(theta));
  }
  advanceCounter(p);
  return p;
}

GUII_Skill_SideKeyList_Icon::GUII_Skill_SideKeyList_Icon(GUI* owner, int slot_) : GUIDxImage(owner, 1349), slot(slot_) {
  shape = std::make_shared<DrawObj_listSkillIcon>(this);
  setDrawObj(shape);
}

void GUII_Skill_SideKeyList_Icon::showPicture(std::shared_ptr<HandleImage> icon) {
  picture = std::move(icon);
  shape->picture = picture ? picture->handle : -1;
}

void GUII_Skill_SideKeyList_Icon::followSelection(int key) {
  selectedKey = key;
  refreshFlag = 1;
  clearPointerMarks(*this, key);
}

std::int32_t GUII_Skill_SideKeyList_Icon::update(std::int32_t phase) {
  const std::int32_t p = refinePhase(phase);
  if (firstOpen(p) || firstClosing(p)) {
    place(*this, slotLeft(slot), slotTop(slot));
    shape->width = shape->height = 38 * s();
  }
  if (opening(p)) {
    if (firstOpen(p)) {
      shape->glowPhase = -1;
      blendMode = 1;
      hide();
    }
    refreshFlag = 0;
    const int n = counter;
    const int t = n - slot % 4 - slot / 4 - 14;
    if (t >= 0) {
      if (t == 0) show();
      const double d = clamp01(t / 7.0);
      if ((buttonState & 0x0100) && (buttonState & 0x1000)) buttonState = 0;
      int target = 255;
      shape->glowPhase = -1;
      if (selectedKey == slot) {
        target = selectedPulse(n);
      } else if (buttonState & 0x0100) {
        target = 200;
        shape->glowPhase = n;
      }
      alpha = tr(target * d);
    }
  } else {
    if (firstClosing(p)) blendMode = 2;
    const int a = -counter;
    alpha = std::max(0, tr((1 - a / 10.0) * 255));
    if (a / 10.0 >= 1) hide();
  }
  advanceCounter(p);
  return p;
}

GUII_Skill_SideKeyList_Name::GUII_Skill_SideKeyList_Name(GUI* owner, int slot_)
    : SkillPageText(1349, owner, 11, 13, static_cast<int>(platform::color(255, 255, 255)), 0,
                    tr(102 * uiScale - 1) / 11, 1, "GUISML"),
      slot(slot_) {}

void GUII_Skill_SideKeyList_Name::showContent(const std::wstring& text) {
  content = text;
  refreshFlag = 1;
}

void GUII_Skill_SideKeyList_Name::followSelection(int key) {
  selectedKey = key;
  refreshFlag = 1;
  clearPointerMarks(*this, key);
}

std::int32_t GUII_Skill_SideKeyList_Name::update(std::int32_t phase) {
  const std::int32_t p = refinePhase(phase);
  if (firstOpen(p) || firstClosing(p)) {
    setPosition(tr(slotLeft(slot) + 42 * s() + 3), tr(slotTop(slot) + 1));
    hide();
  }
  if (opening(p)) {
    const int n = counter;
    const int t = n - slot % 4 - slot / 4 - 14;
    if (t >= 0) {
      if (t == 0 || refreshFlag) {
        refreshFlag = 0;
        retype(1);
      }
      setAlpha(tr(clamp01(t / 7.0) * 255));
      if ((buttonState & 0x0100) && (buttonState & 0x1000)) buttonState = 0;
      if (selectedKey == slot) {
        setColour(rgb(tr(std::cos(n / 140.0 * 2 * kPi) * 40 + 154),
                      tr(std::min(255.0, std::cos(n / 170.0 * 2 * kPi) * 44 + 204)),
                      tr(std::min(255.0, std::cos(n / 190.0 * 2 * kPi) * 44 + 225))));
        // The selected slot's name blinks.
        if (t % 40 == 0) {
          retype(0);
        } else if (t % 40 == 20) {
          hide();
        }
      } else if (buttonState & 0x0100) {
        setColour(rgb(114, 164, 255));
      } else {
        setColour(grey(clamp01(t / 12.0) * 255));
      }
    }
  }
  advanceCounter(p);
  return p;
}

GUII_Skill_SideKeyList_Darken::GUII_Skill_SideKeyList_Darken(GUI* owner, int slot_, int part_)
    : GUIDxImage(owner, 1270), slot(slot_), part(part_) {
  shape = std::make_shared<DrawObj_GUIBox>(this);
  setDrawObj(shape);
}

void GUII_Skill_SideKeyList_Darken::followSelection(int key) {
  selectedKey = key;
  refreshFlag = 1;
  clearPointerMarks(*this, key);
}

std::int32_t GUII_Skill_SideKeyList_Darken::update(std::int32_t phase) {
  const std::int32_t p = refinePhase(phase);
  if (firstOpen(p) || firstClosing(p)) {
    shape->filled = true;
    shape->fillColour = rgb(255, 255, 255);
    if (part == 1) {
      place(*this, slotLeft(slot) + 42 * s() + tr(51 * s()), slotTop(slot) + tr(9 * s()));
      shape->width = 102 * s();
      shape->height = 18 * s();
    } else {
      place(*this, slotLeft(slot) + tr(19 * s()), slotTop(slot) + tr(19 * s()));
      shape->width = shape->height = 38 * s();
    }
  }
  if (opening(p)) {
    if (firstOpen(p)) {
      blendMode = 1;
      hide();
    }
    refreshFlag = 0;
    const int n = counter;
    if (n >= 16) {
      if (n == 16) show();
      const double d = clamp01((n - 16) / 9.0);
      int target = 63;
      if (selectedKey == slot) {
        const double g = std::cos(n / 60.0 * 2 * kPi);
        shape->fillColour = rgb(tr((g * 30 + 140) / 3), tr((g * 50 + 234) / 3), 85);
        target = 255;
      } else {
        shape->fillColour = rgb(0, 0, 0);
      }
      alpha = tr(target * d);
    }
  } else {
    const int a = -counter;
    alpha = std::max(0, tr((1 - a / 7.0) * 63));
    if (a / 7.0 >= 1) hide();
  }
  advanceCounter(p);
  return p;
}

// ---------------------------------------------------------------------------
// The key-selecting field

std::int32_t SelectionFollower::follow(GUIItem& item, std::int32_t phase, int restartAt) {
  if (phase == 2) {
    const std::int32_t p = item.refinePhase(phase);
    ending = false;
    if (p == 3) placeFrame();
    if (shown && closeStep(-item.counter)) shown = false;
    item.advanceCounter(p);
    return p;
  }
  if (refreshFlag) {
    refreshFlag = 0;
    if (ending) {
      // A new selection while the field closes: start over at once.
      ending = false;
      item.counter = restartAt;
      placeFrame();
      firstFrame();
    } else {
      item.counter = std::min(item.counter, restartAt);
    }
  }
  if (ending) {
    if (closeStep(endFrames++)) ending = false, shown = false;
    return 2;
  }
  if (item.counter <= 0) {
    item.counter = 0;
    placeFrame();
    firstFrame();
  }
  if (!openStep(item.counter)) {
    ending = true;
    endFrames = 0;
    if (closeStep(endFrames++)) ending = false, shown = false;
  }
  item.advanceCounter(0);
  return 0;
}

GUII_Skill_KeySelectingField::GUII_Skill_KeySelectingField(GUI* owner) : ShapeFollower(owner, 1357) {}

void GUII_Skill_KeySelectingField::placeFrame() {
  place(*this, W / 2 + 52 * s(), H / 2 - 176 * s());
  shape->lineColour = rgb(127, 190, 255);
  shape->cornerRadius = 21;
  shape->lineWidth = 2;
  shape->filled = true;
  shape->fillAlpha = 0.7;
  shape->fillColour = rgb(36, 36, 39);
}

bool GUII_Skill_KeySelectingField::openStep(int n) {
  if (n < 11) return true;
  if (selectedKey < 0) return !shown;
  if (!shown) {
    show();
    shown = true;
  }
  // It unfolds from a flat bar of half its width.
  const double g = easeOut((n - 11) / 8.0);
  alpha = tr(clamp01((n - 11) / 13.0) * 255);
  shape->width = (g <= 0 ? 0.5 : g >= 1 ? 1 : 0.5 * (1 - g) + g) * 333 * s();
  shape->height = clamp01(g) * 36 * s();
  return true;
}

bool GUII_Skill_KeySelectingField::closeStep(int a) {
  // It stretches to five times its width, flattens and fades.
  const double g = 1 - easeOut(a / 10.0);
  shape->width = (g <= 0 ? 5 : g >= 1 ? 1 : (1 - g) * 5 + g) * 333 * s();
  shape->height = clamp01(g) * 36 * s();
  alpha = tr(g * 255);
  if (g > 0) return false;
  hide();
  return true;
}

GUII_Skill_KeySelectingField_Text::GUII_Skill_KeySelectingField_Text(GUI* owner)
    : SkillPageText(1358, owner, 20, 19, static_cast<int>(platform::color(255, 255, 255)), 1, "GUI") {
  content = L"どのスキルをわりあてる？";
}

void GUII_Skill_KeySelectingField_Text::placeFrame() { setPosition(tr(W / 2 + 52 * s()), tr(H / 2 - 176 * s() - 9 - 1)); }

void GUII_Skill_KeySelectingField_Text::firstFrame() {
  hide();
  shown = false;
}

bool GUII_Skill_KeySelectingField_Text::openStep(int n) {
  if (selectedKey < 0) return !shown;
  if (n == 0) {
    retype(1);
    shown = true;
  }
  return true;
}

bool GUII_Skill_KeySelectingField_Text::closeStep(int) {
  hide();
  return true;
}

std::int32_t GUII_Skill_KeySelectingField_Text::update(std::int32_t phase) { return follow(*this, phase, 0); }

GUII_Skill_KeySelectingField_CurrentAssign::GUII_Skill_KeySelectingField_CurrentAssign(GUI* owner)
    : ShapeFollower(owner, 1359) {
  selectedKey = 0;
}

void GUII_Skill_KeySelectingField_CurrentAssign::placeFrame() {
  place(*this, W / 2 + 52 * s(), H / 2 - 176 * s());
  shape->width = shape->height = 38 * s();
  shape->lineWidth = 2;
  shape->lineColour = rgb(127, 190, 255);
  shape->filled = false;
}

bool GUII_Skill_KeySelectingField_CurrentAssign::openStep(int n) {
  if (n < 11) return true;
  if (selectedKey < 0) {
    if (shown) hide();
    shown = false;
    return true;
  }
  if (n == 11 || !shown) {
    place(*this, slotLeft(selectedKey) + tr(19 * s()), slotTop(selectedKey) + tr(19 * s()));
    show();
    shown = true;
  }
  alpha = tr(selectedPulse(n) * clamp01((n - 11) / 4.0));
  return true;
}

bool GUII_Skill_KeySelectingField_CurrentAssign::closeStep(int) {
  hide();
  return true;
}

GUII_Skill_KeySelectingField_DottedLine::GUII_Skill_KeySelectingField_DottedLine(GUI* owner, int index_)
    : ShapeFollower(owner, 1356), index(index_) {
  selectedKey = 0;
}

std::pair<std::pair<double, double>, std::pair<double, double>> GUII_Skill_KeySelectingField_DottedLine::segment(
    int index, int slot) {
  const double hw = 168 * s(), hh = 154 * s();
  const double cx = W / 2, cy = H / 2;
  const Coordinates K(slotLeft(slot) + tr(19 * s()), slotTop(slot) + tr(38 * s()));
  // Where the line from the key toward the centre meets the frame's top.
  Coordinates J = intersectLines(K, Coordinates(cx, cy), Coordinates(0, cy - hh), Coordinates(W, cy - hh));
  J.x = std::clamp(J.x, cx - hw + 1, cx + hw - 1);
  const std::pair<double, double> k{K.x, K.y}, j{J.x, J.y}, tl{cx - hw, cy - hh}, tr_{cx + hw, cy - hh},
      bl{cx - hw, cy + hh}, br{cx + hw, cy + hh};
  switch (index) {
    case 0: return {k, j};
    case 1: return {j, tl};
    case 2: return {j, tr_};
    case 3: return {tl, bl};
    case 4: return {tr_, br};
    case 5: return {bl, {cx, cy + hh}};
    default: return {br, {cx, cy + hh}};
  }
}

void GUII_Skill_KeySelectingField_DottedLine::placeFrame() {
  place(*this, W / 2 + 52 * s(), H / 2 - 176 * s());
  shape->colour = rgb(127, 190, 255);
  shape->lineWidth = 2;
}

bool GUII_Skill_KeySelectingField_DottedLine::openStep(int n) {
  const int t = n - 11;
  if (t < 0) return true;
  shape->phase = (t % 15) / 15.0;
  if (selectedKey < 0) return !shown;
  if (t == 0 || !shown) {
    const auto [from, to] = segment(index, selectedKey);
    place(*this, from.first, from.second);
    shape->endX = static_cast<float>(to.first);
    shape->endY = static_cast<float>(to.second);
    show();
    shown = true;
  }
  alpha = tr(clamp01(t / 4.0) * 255);
  return true;
}

bool GUII_Skill_KeySelectingField_DottedLine::closeStep(int a) {
  shape->phase = (a % 15) / 15.0;
  alpha = tr((1 - clamp01(a / 7.0)) * 255);
  if (alpha > 0) return false;
  hide();
  return true;
}
