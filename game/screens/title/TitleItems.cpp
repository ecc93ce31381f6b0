#include "game/screens/title/TitleItems.h"

#include <algorithm>
#include <cmath>

#include "game/screens/title/HomeMenu.h"
#include "platform/Graphics.h"

namespace {
using platform::frame::W;
using platform::frame::H;
const char* const kDirectory = "image/UI/title/";
const int kWhite = static_cast<int>(platform::color(255, 255, 255));

double clamp01(double v) { return std::min(std::max(v, 0.0), 1.0); }

// The generator's next result, as the int the formulas take it modulo.
int rnd(XorShift128& g, std::uint32_t n) { return static_cast<int>(g.next() % n); }

// The first update of an item (counter 0) is its first opening update.
bool opening(GUIItem& item, int phase) { return item.refinePhase(phase) == 1; }
}  // namespace

std::uint32_t XorShift128::next() {
  const std::uint32_t t = x ^ (x << 11);
  x = y;
  y = z;
  z = w;
  w = w ^ (w >> 19) ^ t ^ (t >> 8);
  return w / 10;
}

namespace {
const XorShift128 kOverlaySeed{123456789u, 362436069u, 521288629u, 88675123u};
const XorShift128 kGridSeed{758252652u, 273113137u, 812481241u, 21311123u};
XorShift128 overlayRandom = kOverlaySeed;
XorShift128 gridRandom = kGridSeed;
}  // namespace

XorShift128& titleOverlayRandom() { return overlayRandom; }
XorShift128& titleGridRandom() { return gridRandom; }

void resetTitleRandoms() {
  overlayRandom = kOverlaySeed;
  gridRandom = kGridSeed;
}

// ---------------------------------------------------------------------------
// Shown flags

TitleImage::TitleImage(GUI* owner, const std::string& file) : GUIImage(owner, kDirectory, file) {}

void TitleImage::show() {
  GUIImage::show();
  shown = true;
}

void TitleImage::hide() {
  GUIImage::hide();
  shown = false;
}

void TitleImage::showFrame(int n) {
  GUIImage::showFrame(n);
  shown = true;
}

void TitleImage::setPosition(double px, double py) {
  x = px;
  y = py;
  screenX = static_cast<float>(px);
  screenY = static_cast<float>(py);
}

void TitleDxImage::show() {
  GUIDxImage::show();
  shown = true;
}

void TitleDxImage::hide() {
  GUIDxImage::hide();
  shown = false;
}

// ---------------------------------------------------------------------------
// Maker logo

GUII_QZLogoImg::GUII_QZLogoImg(HomeMenu* home_, const std::string& file, int imageIndex_)
    : TitleImage(home_, file), imageIndex(imageIndex_), home(home_) {}

std::int32_t GUII_QZLogoImg::update(std::int32_t phase) {
  const bool first = opening(*this, phase);
  if (home->state != 0) {
    if (shown) hide();
    ++counter;
    return 0;
  }
  if (first) {
    transparent = false;
    setPosition(W / 2, H / 2);
    if (imageIndex == 1) {
      show();
      blendMode = platform::kBlendMul;
    }
  }
  if (imageIndex == 0 && home->getFrameCount() == 70) show();
  ++counter;
  return 0;
}

GUII_QZLogoImg_Stripe::GUII_QZLogoImg_Stripe(HomeMenu* home_)
    : TitleDxImage(home_, 501), home(home_), shape(std::make_shared<DrawObj_stripedRect>(this)) {
  setDrawObj(shape);
}

std::int32_t GUII_QZLogoImg_Stripe::update(std::int32_t phase) {
  if (home->state >= 2) {
    if (shown) hide();
    return 0;
  }
  if (home->state == 0) {
    if (opening(*this, phase)) {
      show();
      shape->fillRatio = 1.0;
      alpha = 0;
      shape->colour = kWhite;
      shape->x1 = W / 2 - 400;
      shape->y1 = H / 2 - 115;
      shape->x2 = W / 2 + 400;
      shape->y2 = H / 2 + 115;
    }
    alpha = static_cast<int>(clamp01(home->getFrameCount() / 20.0) * 255);
    if (counter >= 70) shape->fillRatio = 1.0 - clamp01((counter - 70) / 60.0);
    ++counter;
    return 0;
  }
  // The stage has left 0: the band widens, turns light blue and thins out.
  if (counter >= 0) {
    counter = 0;
    show();
    shape->fillRatio = 1.0;
    alpha = 255;
    shape->x1 = 0;
    shape->y1 = H / 2 - 125;
    shape->x2 = W;
    shape->y2 = H / 2 + 125;
  }
  const int e = -counter;
  const double p = std::min(e / 85.0, 1.0);
  shape->colour = static_cast<int>(platform::color(static_cast<int>(160 * p + 255 * (1 - p)),
                                                   static_cast<int>(216 * p + 255 * (1 - p)),
                                                   static_cast<int>(255 * p + 255 * (1 - p))));
  shape->fillRatio = 1.04 - 1.04 * p;
  if (e >= 85 && shown) hide();
  --counter;
  return 0;
}

// ---------------------------------------------------------------------------
// Title logo

GUII_MLogoSky::GUII_MLogoSky(HomeMenu* home_) : TitleImage(home_, "mlogosky.jpg"), home(home_) {}

std::int32_t GUII_MLogoSky::update(std::int32_t) {
  if (!shown && home->state == 1) {
    counter = 0;
    show();
    setPosition(W - 800, H / 2);
    ++counter;
    return 0;
  }
  if (shown && home->state != 1) hide();
  if (shown && home->state == 1) {
    const double t = clamp01(counter / 230.0);
    setPosition((1600 - W) * t + (W - 800), H / 2);
  }
  ++counter;
  return 0;
}

GUII_MLogo0::GUII_MLogo0(HomeMenu* home_) : TitleImage(home_, "mlogo0000.png"), home(home_) {}

std::int32_t GUII_MLogo0::update(std::int32_t) {
  if (!shown && home->state == 1) {
    counter = 0;
    show();
    setPosition(W / 2, H / 2);
  } else if (shown && home->state != 1) {
    hide();
  }
  ++counter;
  return 0;
}

// ---------------------------------------------------------------------------
// Main title

GUII_MLogo1::GUII_MLogo1(HomeMenu* home_) : TitleImage(home_, "mlogo0001.png"), home(home_) {}

std::int32_t GUII_MLogo1::update(std::int32_t) {
  if (!shown && home->state == 2) {
    counter = 0;
    show();
  }
  if (shown) {
    const double t = clamp01(counter / 90.0);
    setPosition(380, (H / 2) * (1 - t) + 180 * t);
  }
  ++counter;
  return 0;
}

GUII_MLogo1OVR::GUII_MLogo1OVR(HomeMenu* home_, int overlayIndex_)
    : TitleImage(home_, "mlogo0002.png"), overlayIndex(overlayIndex_), home(home_) {}

std::int32_t GUII_MLogo1OVR::update(std::int32_t) {
  XorShift128& r = titleOverlayRandom();
  if (!shown && home->state == 2) {
    counter = 0;
    flickerTimer = -rnd(r, 152);
    showFrame(overlayIndex);
    alpha = 0;
    blendMode = platform::kBlendAdd;
    setPosition(W / 2, H / 2);
    ++counter;
    return 0;
  }
  if (shown && home->state == 2) {
    if (flickerTimer < 0) {
      if (++flickerTimer >= 0) flickerTimer = rnd(r, 70) + 15;
    } else {
      --flickerTimer;
      if (flickerTimer % 2 != 0) {
        alpha = rnd(r, 70) + 20;
        const auto [lx, ly] = home->getMLogo1Pos();
        const double py = ly + 10 * (overlayIndex - 12) - 3 + static_cast<int>((r.next() / 2) % 7);
        const double px = lx - 15 + rnd(r, 31);
        setPosition(px, py);
      }
      if (flickerTimer < 0) {
        alpha = 0;
        flickerTimer = -55 - rnd(r, 240);
      }
    }
  }
  ++counter;
  return 0;
}

GUII_Bkg_MainTitle::GUII_Bkg_MainTitle(HomeMenu* home_)
    : TitleImage(home_, "014.png"), MeshedImageSetter(1, 2, 1280, 360, getGraphHandle()), home(home_) {}

std::int32_t GUII_Bkg_MainTitle::update(std::int32_t) {
  if (!shown && home->state >= 2) {
    counter = 0;
    show();
    setPosition(W / 2, H / 2);
  }
  ++counter;
  return 0;
}

bool GUII_Bkg_MainTitle::drawImage() {
  if (!shown) return false;
  platform::Graphics& g = platform::graphics();
  const double left = screenX - centreX * scaleX;
  const double top = screenY - centreY * scaleY;
  const double cw = cellWidth * scaleX;
  const double ch = cellHeight * scaleY;
  g.setBlend(blendMode, alpha);
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < columns; ++j) {
      const ImageCell& c = cell(i, j);
      if (c.left >= c.right || c.top >= c.bottom) continue;
      const double bx = left + j * cw;
      const double by = top + i * ch;
      const bool clipped = c.left > 0 || c.top > 0 || c.right < cellWidth || c.bottom < cellHeight;
      if (clipped)
        g.setDrawArea(static_cast<int>(bx + c.left * scaleX), static_cast<int>(by + c.top * scaleY),
                      static_cast<int>(bx + c.right * scaleX), static_cast<int>(by + c.bottom * scaleY));
      g.drawStretched(static_cast<float>(bx), static_cast<float>(by), static_cast<float>(bx + cw),
                      static_cast<float>(by + ch), c.graph, true);
      if (clipped) g.resetDrawArea();
    }
  }
  g.setBlend(platform::kBlendNone, 0);
  return true;
}

GUII_Bkg_MainTitleM::GUII_Bkg_MainTitleM(HomeMenu* home_)
    : TitleDxImage(home_, 491), cells(static_cast<std::size_t>(64 * 36), 0), home(home_) {
  setDrawObj(std::make_shared<DrawObj_MainTitleM>(this, kWhite));
}

std::int32_t GUII_Bkg_MainTitleM::update(std::int32_t) {
  XorShift128& r = titleGridRandom();
  if (!shown && home->state == 2) {
    if (waveTimer == -100) counter = 0;
    waveTimer = 100;
    show();
    blendMode = platform::kBlendAdd;
    screenX = W / 2;
    screenY = H / 2;
  }
  if (shown) {
    if (--waveTimer <= 0) counter = 0;
    if (counter <= 0) {
      // A new wave: light spreads from the centre in an ellipse.
      counter = 0;
      waveTimer = rnd(r, 100) + 390;
      for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
          const int jitter = rnd(r, 10);
          const double dx = columns / 2 - j;
          const double dy = (rows / 2 - i) / 0.68;
          const double d = std::sqrt(dx * dx + dy * dy);
          cells[i * columns + j] = -static_cast<int>(1.4 * d + jitter);
        }
      }
    }
    for (std::int32_t& c : cells) {
      if (c < 0) {
        if (++c == 0) c = rnd(r, 9) + 10;
      } else if (c > 0) {
        const int age = c >> 8;
        const int lifetime = c & 0xFF;
        if (age < lifetime) c = ((age + 1) << 8) | lifetime;
      }
    }
  }
  ++counter;
  return 0;
}

DrawObj_MainTitleM::DrawObj_MainTitleM(GUII_Bkg_MainTitleM* item_, int colour_)
    : DxDrawObj(item_), item(item_), colour(colour_) {}

int DrawObj_MainTitleM::draw() {
  platform::Graphics& g = platform::graphics();
  const auto c = static_cast<platform::Color>(colour);
  for (int i = 0; i < item->rows; ++i) {
    for (int j = 0; j < item->columns; ++j) {
      const int v = item->cells[i * item->columns + j];
      if (v <= 0) continue;
      const int age = v >> 8;
      const int lifetime = v & 0xFF;
      if (age >= lifetime) continue;
      const double k = clamp01(static_cast<double>(lifetime - age) / lifetime);
      const int a = static_cast<int>(item->alpha * k);
      const int x1 = j * item->cellWidth;
      const int y1 = i * item->cellHeight;
      const int x2 = x1 + item->cellWidth;
      const int y2 = y1 + item->cellHeight;
      g.setBlend(item->blendMode, a);
      g.drawBox(x1, y1, x2, y2, c, false);
      g.setBlend(item->blendMode, static_cast<int>(a * 0.6));
      g.drawBox(x1, y1, x2, y2, c, false);
    }
  }
  g.setBlend(platform::kBlendNone, 0);
  return 1;
}

GUII_Title1Whiteout::GUII_Title1Whiteout(HomeMenu* home_)
    : TitleDxImage(home_, 1000), home(home_), shape(std::make_shared<DrawObj_stripedRect>(this)) {
  setDrawObj(shape);
}

std::int32_t GUII_Title1Whiteout::update(std::int32_t) {
  if (!shown && home->state == 2 && alpha == 255) {
    // The first frame of the flash is drawn fully white.
    counter = 0;
    show();
    shape->fillRatio = 1.0;
    shape->colour = kWhite;
    shape->x1 = 0;
    shape->y1 = 0;
    shape->x2 = W;
    shape->y2 = H;
    ++counter;
    return 0;
  }
  if (shown) alpha = static_cast<int>(clamp01(1.1 - 1.1 * counter / 88.0) * 235);
  ++counter;
  return 0;
}

GUII_Title1PressStart::GUII_Title1PressStart(HomeMenu* home_)
    : GUIText(508, home_, 0, 0, -1, 1, 100, 100, "GUI"), targetY(static_cast<int>(H * 0.7)), home(home_) {
  // Spacing, limits and alignment are the font's.
  setFont("GUI");
}

void GUII_Title1PressStart::show() {
  GUIText::show();
  shown = true;
}

void GUII_Title1PressStart::hide() {
  GUIText::hide();
  shown = false;
}

std::int32_t GUII_Title1PressStart::update(std::int32_t) {
  if (counter == 0) {
    setPosition(W / 2, targetY);
    setText(L"がめんをクリックしてください");
  }
  if (!shown) {
    if (counter < 110) {
      counter = 0;
      if (home->state == 2) {
        setRevealInterval(0);
        show();
      }
    } else if (counter >= 160) {
      counter = 60;
      setRevealInterval(0);
      show();
    }
  } else {
    setPosition(getX(), static_cast<int>((targetY - getY()) * 0.18 + getY()));
    if (counter >= 110) hide();
  }
  ++counter;
  return 0;
}
