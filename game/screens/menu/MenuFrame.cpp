#include "game/screens/menu/MenuFrame.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "gui/GUIShapes.h"
#include "gui/MenuShapes.h"
#include "gui/SkillShapes.h"
#include "game/screens/menu/GameMenu.h"
#include "game/screens/menu/PageItems.h"
#include "platform/Types.h"
#include "game/screens/menu/Tab.h"

namespace {

using page::kPi;
using platform::frame::W;
using platform::frame::H;
constexpr int kCentreX = W / 2;
constexpr int kCentreY = H / 2;

// The easing curves: limited to 0..1, a quarter sine, a half cosine.
double k01(double x) { return std::clamp(x, 0.0, 1.0); }
double S(double x) { return std::sin(kPi / 2 * k01(x)); }
double V(double x) { return (1.0 - std::cos(kPi * k01(x))) / 2.0; }

using page::opening;
using page::rgb;

void setScale(Image& image, double s) { image.scaleX = image.scaleY = s; }

}  // namespace

template <class Base>
GameMenu& MenuPicture<Base>::menu() const {
  return *static_cast<GameMenu*>(static_cast<const GUIItem*>(this)->owner);
}

// ---------------------------------------------------------------------------

GUII_stripedCircle::GUII_stripedCircle(GUI* owner) : MenuPicture(owner, 1030) {
  shape = std::make_shared<DrawObj_stripedCircle>(this);
  setDrawObj(shape);
}

std::int32_t GUII_stripedCircle::update(std::int32_t phase) {
  const std::int32_t p = refinePhase(phase);
  const double R = 252 * uiScale;
  if (p == 1 || p == 3) {
    shape->radius = R;
    screenX = kCentreX;
    screenY = kCentreY;
    shape->clipX1 = 0, shape->clipY1 = 0, shape->clipX2 = W, shape->clipY2 = H;
    alpha = 30;
  }
  if (p == 1) {
    blendMode = 4;
    show();
    shape->colour = rgb(0, 0, 0);
  }
  if (opening(p)) {
    const int n = counter;
    if (n < 30) {
      if (n % 14 >= 7) {
        shape->colour = rgb(160, 160, 160);
        blendMode = 4;
      } else {
        shape->colour = rgb(255, 255, 255);
        blendMode = 2;
      }
      // A band opening from the centre line.
      shape->clipX1 = 0;
      shape->clipY1 = static_cast<int>(H / 2.0 - R / 18 * n);
      shape->clipX2 = W;
      shape->clipY2 = static_cast<int>(H / 2.0 + R / 18 * n);
      shape->offset = (n % 10) / 10.0;
      alpha = static_cast<int>(150 * k01(n / 30.0));
    } else {
      shape->offset = ((n - 30) % 75) / 75.0;
      shape->colour = rgb(198, 198, 198);
      blendMode = 4;
      alpha = 255;
    }
  } else {
    if (p == 3) {
      show();
      shape->colour = rgb(255, 255, 255);
      alpha = 118;
      blendMode = 2;
    }
    const int a = progress(p);
    shape->radius = std::max(0.0, (0.3 * S(a / 9.0) + 1 - 1.3 * V((a - 3) / 19.0)) * R);
    shape->offset = 1 - (a % 8) * 0.125;
    alpha = static_cast<int>(118 - 40 * k01(a / 16.0));
  }
  advanceCounter(p);
  return p;
}

// ---------------------------------------------------------------------------

GUII_mainCircle::GUII_mainCircle(GUI* owner, int index_)
    : MenuPicture(owner, index_ == 0 ? 1029 : index_ == 1 ? 1031 : 1032), index(index_) {
  shape = std::make_shared<DrawObj_GUICircle>(this);
  setDrawObj(shape);
}

std::int32_t GUII_mainCircle::update(std::int32_t phase) {
  const std::int32_t p = refinePhase(phase);
  double d = 0.0;
  if (p == 1 || p == 3) {
    show();
    screenX = kCentreX;
    screenY = kCentreY;
    const std::int32_t outline = rgb(168, 171, 191);
    if (index == 0) {
      shape->filled = true;
      shape->fillColour = rgb(36, 36, 39);
      shape->lineWidth = 0;
      baseRadius = 242;
    } else {
      shape->filled = false;
      shape->lineColour = outline;
      shape->lineWidth = index == 1 ? 3 : 1;
      baseRadius = index == 1 ? 243 : 235;
    }
  }
  const int n = counter;
  const int a = progress(p);
  switch (p) {
    case 1:
      alpha = index == 0 ? 96 : 200;
      d = 0.0;
      break;
    case 0:
      if (index == 0) {
        d = S((n - 14) / 9.0);
      } else if (index == 1) {
        d = 1.1 * S((n - 3) / 18.0) - 0.1 * V((n - 17) / 19.0);
      } else {
        d = 1.4 * S(n / 9.0) - 0.5 * V((n - 10) / 25.0) + 0.1 * V((n - 30) / 32.0);
      }
      break;
    case 3:
      d = 1.0;
      break;
    default:
      if (index == 0) {
        d = S(1 - (a - 3) / 15.0);
        alpha = static_cast<int>(96 * k01(1 - a / 22.0));
      } else {
        d = index == 1 ? 1 + 0.2 * S(a / 8.0) - 1.2 * (1 - S(1 - (a - 6) / 22.0))
                       : 1 + 0.5 * S(a / 20.0) - 1.5 * (1 - S(1 - (a - 17) / 11.0));
        alpha = static_cast<int>(200 * k01(1 - (a - 8) / 14.0));
      }
      break;
  }
  shape->radius = std::max(0, static_cast<int>(baseRadius * d));
  advanceCounter(p);
  return p;
}

// ---------------------------------------------------------------------------

GUII_OutCircle::GUII_OutCircle(GUI* owner, const std::string& fileName, int rim_, int category_)
    : MenuPicture(owner, fileName), rim(rim_), category(category_) {}

std::int32_t GUII_OutCircle::update(std::int32_t phase) {
  const std::int32_t p = refinePhase(phase);
  const double s = uiScale;
  const GameMenu& m = menu();
  const bool current = rim < 0 || category == GameMenu::indexOf(m.currentCategory);
  const int shownFrame = rim < 0 ? 0 : 5 * rim + category;
  if (p == 1) {
    blendMode = 4;
    rot = 0.0;
    centreX = rim < 0 ? 296 : -184;
    centreY = rim < 0 ? 331 : rim == 0 ? 296 : 0;
  }
  if (opening(p)) {
    const int n = counter;
    if (n >= 10 && current) {
      if (!(rim >= 0 && drawn && scaleX >= 0.999 * s)) {
        const double t = 1 - S((n - 10) / 21.0);
        setScale(*this, n < 33 ? (1 - t * t) * s : s);
      }
      screenX = kCentreX;
      screenY = kCentreY;
      if (n >= 33 || !drawn) {
        showFrame(shownFrame);
        show();
      }
    }
    const int cf = m.changeFrames;
    if (rim >= 0 && drawn && cf <= 38) {
      const double v = (0.5 * S(cf / 38.0) + 0.5 * S(cf / 12.0)) * 295;
      clipX1 = 0;
      clipX2 = W;
      if (category == GameMenu::indexOf(m.currentCategory)) {
        // The new category's rims open from the centre line...
        clipY1 = static_cast<int>(H / 2.0 - v);
        clipY2 = static_cast<int>(H / 2.0 + v);
      } else if (cf == 30) {
        hide();
      } else if (rim == 0) {
        // ...while the old ones are pushed apart.
        clipY1 = 0;
        clipY2 = static_cast<int>(H / 2.0 - v - 2);
      } else {
        clipY1 = static_cast<int>(H / 2.0 + v + 2);
        clipY2 = H;
      }
    }
  } else {
    if (p == 3 && rim >= 0) {
      if (category == GameMenu::indexOf(m.currentCategory)) {
        setScale(*this, 1.0);
        clipX1 = 0, clipY1 = 0, clipX2 = W, clipY2 = H;
      } else {
        hide();
      }
    }
    if (drawn) {
      const int a = progress(p);
      rot = 140 * V(a / 20.0) + 30 * S(a / 9.0);
      const double t = 1 - S(1 - (a - 5) / 20.0);
      setScale(*this, std::max(0.0, (1 + 0.15 * S(a / 10.0) - 1.15 * t * t) * s));
    }
  }
  advanceCounter(p);
  return p;
}

// ---------------------------------------------------------------------------

namespace {
std::string categoryButtonFile(int category) {
  char name[32];
  std::snprintf(name, sizeof name, "categbtn%d.png", category);
  return name;
}
}  // namespace

GUII_CategBtn::GUII_CategBtn(GUI* owner, int category_)
    : MenuPicture(owner, categoryButtonFile(category_)), category(category_) {}

void GUII_CategBtn::place() {
  const double a = Tab::tabAngle(category);
  screenX = static_cast<float>(kCentreX + std::cos(a) * ringDistance);
  screenY = static_cast<float>(kCentreY + std::sin(a) * ringDistance);
}

std::int32_t GUII_CategBtn::update(std::int32_t phase) {
  const std::int32_t p = refinePhase(phase);
  const GameMenu& m = menu();
  const bool current = category == GameMenu::indexOf(m.currentCategory);
  const double r = Tab::ringRadius(category);
  const double s = uiScale;
  if (p == 0) {
    const int n = counter;
    if (category < 4) {
      static constexpr int kDelay[4] = {0, 7, 4, 11};
      const int h = n - 15 - kDelay[category];
      if (h >= 0) {
        if (current) {
          ringDistance = (0.5 + 0.5 * S(h / 12.0)) * r;
        } else {
          // Overshoots to 1.15 r and settles on r.
          ringDistance = (0.65 * S(h / 10.0) + 0.5 - 0.15 * V((h - 8) / 60.0)) * r;
          const double t = 1 - S(h / 13.0);
          setScale(*this, 0.6 + 0.4 * (1 - t * t));
        }
        alpha = static_cast<int>(100 + 155 * S(h / 9.0));
        if (!drawn) {
          showFrame(0);
          show();
          if (current) setScale(*this, 1.0);
        }
        place();
      }
    } else if (n >= 23) {
      // A pointer hovering early raises the counter past 23: place it then.
      if (n == 23 || !drawn) {
        ringDistance = r;
        place();
        showFrame(0);
        show();
      }
      alpha = static_cast<int>(30 + 225 * S((n - 23) / 18.0));
    }
    if (n >= 40) {
      const int cf = m.changeFrames;
      if (cf == 0 && drawn && !current) showFrame(0);
      if (cf <= 8 && current) {
        showFrame(2);
        if (category < 4) {
          const double t = 1 - S(cf / 7.0);
          setScale(*this, 0.3 + 0.7 * (1 - t * t));
        }
      }
    }
  } else if (p == 2 && drawn) {
    const int a = progress(p);
    alpha = static_cast<int>(255 - 90 * S(a / 25.0));
    if (category < 4) {
      setScale(*this, S(1 - a / 17.0) * s);
      const double t = 1 - S(1 - a / 25.0);
      ringDistance = (1 + 0.5 * t * t * t) * r;
      place();
      if (a >= 17) hide();
    } else {
      setScale(*this, s);
      ringDistance = r;
      place();
      if (a >= 24) hide();
    }
  }
  advanceCounter(p);
  return p;
}

// ---------------------------------------------------------------------------

GUII_Triangle::GUII_Triangle(GUI* owner) : MenuPicture(owner, "trianglecursor.png") {}

std::int32_t GUII_Triangle::update(std::int32_t phase) {
  const std::int32_t p = refinePhase(phase);
  if (p == 1) angle = -kPi / 2;
  if (p == 0 && counter >= 18) {
    const int n = counter;
    if (!drawn) {
      showFrame(0);
      show();
      scaleY = 1.0;
    }
    if (n < 35) scaleY = S((n - 18) / 15.0);
    // Eight per cent of the remaining angle per step.
    angle += (Tab::tabAngle(GameMenu::indexOf(menu().currentCategory)) - angle) * 0.08;
    screenX = static_cast<float>(kCentreX + std::cos(angle) * 256 * uiScale);
    screenY = static_cast<float>(kCentreY + std::sin(angle) * 256 * uiScale);
    rot = angle * 180.0 / kPi;
  } else if (p == 2 || p == 3) {
    const int a = progress(p);
    scaleY = 0.3 * S(1 - a / 6.0) - 1.3 * S(1 - a / 13.0);
  }
  advanceCounter(p);
  return p;
}

// ---------------------------------------------------------------------------

namespace {
// Towards the target by a share of the distance, at least m, landing on it
// once within m.
double approach(double value, double target, double rate, double m) {
  const double gap = target - value;
  if (std::fabs(gap) < m) return target;
  const double step = std::max(std::fabs(gap) * rate, m);
  return gap > 0 ? value + step : value - step;
}
}  // namespace

GUII_mainField::GUII_mainField(GUI* owner) : MenuPicture(owner, 1200) {
  shape = std::make_shared<DrawObj_GUIBox>(this);
  setDrawObj(shape);
}

std::int32_t GUII_mainField::update(std::int32_t phase) {
  const std::int32_t p = refinePhase(phase);
  const double s = uiScale;
  if (p == 1 || p == 3) {
    screenX = kCentreX;
    screenY = kCentreY;
    shape->filled = true;
    shape->lineWidth = 1;
    shape->lineColour = rgb(168, 171, 191);
    alpha = 0;
    shape->fillAlpha = 0.7;
    brightness = 1.0;
    shape->clipLeft = static_cast<int>(W / 2.0 - 168 * s);
    shape->clipTop = 0;
    shape->clipRight = static_cast<int>(W / 2.0 + 168 * s - 1);
    shape->clipBottom = H;
    show();
  }
  int width = 0, height = 0, alphaTarget = 255;
  double fillAlphaTarget = 0.7, brightnessTarget = 1.0;
  switch (menu().currentCategory) {
    case GameMenu::Category::kItems:
      width = static_cast<int>(308 * s), height = static_cast<int>(336 * s);
      break;
    case GameMenu::Category::kSkills:
      width = static_cast<int>(336 * s), height = static_cast<int>(308 * s);
      break;
    case GameMenu::Category::kWorldMap:
      width = static_cast<int>(454 * s), height = static_cast<int>(308 * s);
      brightnessTarget = 0.0;
      fillAlphaTarget = 1.0;
      break;
    default:
      alphaTarget = 0;
      break;
  }
  double sizeRate = 0.13;
  if (p == 2) {
    width = height = alphaTarget = 0;
    sizeRate = 0.273;
  }
  alpha = static_cast<int>(approach(alpha, alphaTarget, 0.07, 1));
  shape->width = approach(shape->width, width, sizeRate, 2);
  shape->height = approach(shape->height, height, sizeRate, 2);
  shape->fillAlpha += (fillAlphaTarget - shape->fillAlpha) * 0.07;
  brightness += (brightnessTarget - brightness) * 0.07;
  shape->fillColour = rgb(static_cast<int>(36 * brightness), static_cast<int>(36 * brightness),
                          static_cast<int>(39 * brightness));
  advanceCounter(p);
  return p;
}

// ---------------------------------------------------------------------------

GUII_mainFieldWing::GUII_mainFieldWing(GUI* owner, int side_, GUII_mainField* field_)
    : MenuPicture(owner, 1201), side(side_), field(field_) {
  shape = std::make_shared<DrawObj_GUICircle>(this);
  setDrawObj(shape);
}

std::int32_t GUII_mainFieldWing::update(std::int32_t phase) {
  // The wings keep their counter at 0: every step is a first step.
  const std::int32_t p = refinePhase(phase);
  const double s = uiScale;
  if (p == 1 || p == 3) {
    // Only outside the central column.
    shape->clipTop = static_cast<int>(H / 2.0 - 168 * s);
    shape->clipBottom = static_cast<int>(168 * s + H / 2.0 - 1);
    if (side == 0) {
      shape->clipLeft = 0;
      shape->clipRight = static_cast<int>(W / 2.0 - 168 * s - 1);
    } else {
      shape->clipLeft = static_cast<int>(W / 2.0 + 168 * s);
      shape->clipRight = W;
    }
  }
  alpha = field->alpha;
  const double w = field->shape->width, h = field->shape->height;
  const double e = (w - 336 * s) / 2;
  if (e >= 1) {
    if (!drawn) show();
    shape->fillColour = field->shape->fillColour;
    shape->filled = field->shape->filled;
    shape->lineWidth = field->shape->lineWidth;
    shape->lineColour = field->shape->lineColour;
    shape->fillAlpha = field->shape->fillAlpha;
    // The circle through the box's corners that bulges e beyond the column.
    const double R = (e * e + (h / 2) * (h / 2)) / (2 * e);
    shape->radius = static_cast<int>(R);
    const double g = std::atan2(h / 2, 168 * s) * 180.0 / kPi;
    shape->startAngle = side == 1 ? -g : 180 - g;
    shape->endAngle = side == 1 ? g : 180 + g;
    screenX = static_cast<float>(side == 0 ? W / 2 + (R - w / 2) : W / 2 - (R - w / 2));
    screenY = kCentreY;
  } else if (drawn) {
    hide();
  }
  return p;
}
