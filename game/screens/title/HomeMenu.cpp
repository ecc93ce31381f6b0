#include "game/screens/title/HomeMenu.h"

#include <cstdio>
#include <cstdlib>

#include "game/screens/title/TitleItems.h"
#include "core/Lifecycle.h"
#include "data/SolidDataFacade.h"
#include "data/records/ImageRecords.h"
#include "platform/Fonts.h"
#include "platform/Graphics.h"

namespace {
using platform::frame::W;
using platform::frame::H;

// The pictures of parts 1 and 2 (the items' records) are made ahead, while
// the maker logo shows: after the first frame the loader starts decoding
// them all, and every few frames the next one it has decoded is loaded, so
// that no frame makes them all at once and none waits for the loader (on a
// busy machine its thread may get a core late). What is not loaded by the
// time a part is built is loaded then. The items themselves are still
// created when the stages say.
struct AheadPicture {
  const char* file;
  int part;
};
constexpr AheadPicture kAhead[] = {
    {"mlogosky.jpg", 1}, {"mlogo0000.png", 1}, {"mlogo0001.png", 2}, {"mlogo0002.png", 2}, {"014.png", 2}};
constexpr int kAheadDecodeFrame = 1, kAheadFirstLoad = 4, kAheadEvery = 3;

// Quietly: the items report a missing record when they are built.
ImageData* titleRecord(const char* file) {
  return SolidDataFacade::getInstance()->getImageData(false, "image/UI/title/", file);
}
bool hasPicture(const ImageData* r) { return r && r->hasOwnPicture(); }

void prepareAhead(std::int32_t frame) {
  if (frame == kAheadDecodeFrame) {
    // The title's texts may be in a system face, looked up when its next part is built.
    platform::fonts().readSystemFontsAhead();
    for (const AheadPicture& a : kAhead)
      if (ImageData* r = titleRecord(a.file); hasPicture(r) && !r->loaded) platform::graphics().decodeAhead(r->getPath());
    return;
  }
  if (frame < kAheadFirstLoad || (frame - kAheadFirstLoad) % kAheadEvery != 0) return;
  for (const AheadPicture& a : kAhead) {
    ImageData* r = titleRecord(a.file);
    if (!hasPicture(r) || r->loaded || platform::graphics().decodingAhead(r->getPath())) continue;
    r->load();
    return;
  }
}

// Part 1 will not be built: what was made ahead for it goes.
void dropPartOneAhead() {
  for (const AheadPicture& a : kAhead) {
    ImageData* r = titleRecord(a.file);
    if (a.part != 1 || !hasPicture(r)) continue;
    if (!r->loaded)
      platform::graphics().dropDecoded(r->getPath());
    else if (r->useCount <= 0)
      r->release();
  }
}
}  // namespace

HomeMenu::HomeMenu() : GUI(true, false) {
  build();
  buildTitlePart(0);
  isVisible = true;
  isClosing = false;
}

HomeMenu::~HomeMenu() {
  if (!Lifecycle::current().isQuitting()) hideAllItems();
}

void HomeMenu::build() {
  auto button =
      std::make_shared<Button>(Button::Point{W / 2, H / 2}, std::make_shared<RectShape>(W, H), nullptr,
                               nullptr, std::make_shared<BA_TitleMouseDown>(this), nullptr, nullptr);
  setButton(W / 2, H / 2, button);
  namedButtons["Title1Screen"] = button.get();
}

void HomeMenu::buildTitlePart(int part) {
  // Only parts 0 to 31 have a bit; any other number has nothing to record.
  if (part < 0 || part >= 32) return;
  const std::int32_t bit = static_cast<std::int32_t>(1u << part);
  if (builtParts & bit) return;
  builtParts |= bit;
  switch (part) {
    case 0:
      images["qzlogo0"] = std::make_shared<GUII_QZLogoImg>(this, "qzlogo0000.jpg", 0);
      dxImages["qzlogos"] = std::make_shared<GUII_QZLogoImg_Stripe>(this);
      images["qzlogo1"] = std::make_shared<GUII_QZLogoImg>(this, "qzlogo0001.jpg", 1);
      break;
    case 1:
      images["mlogosky"] = std::make_shared<GUII_MLogoSky>(this);
      images["mlogo0"] = std::make_shared<GUII_MLogo0>(this);
      break;
    case 2: {
      images["mlogo1"] = std::make_shared<GUII_MLogo1>(this);
      for (int i = 0; i < 25; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "mlogo2_%d", i);
        images[name] = std::make_shared<GUII_MLogo1OVR>(this, i);
      }
      images["bkg_maintitle"] = std::make_shared<GUII_Bkg_MainTitle>(this);
      dxImages["bkg_maintitlemeshed"] = std::make_shared<GUII_Bkg_MainTitleM>(this);
      dxImages["title1whiteout"] = std::make_shared<GUII_Title1Whiteout>(this);
      texts["title1pressstart"] = std::make_shared<GUII_Title1PressStart>(this);
      break;
    }
    default:
      break;
  }
}

std::pair<float, float> HomeMenu::getMLogo1Pos() {
  std::shared_ptr<GUIImage> logo = getaImg("mlogo1");
  if (!logo) return {0.0f, 0.0f};
  return {static_cast<float>(logo->x), static_cast<float>(logo->y)};
}

void HomeMenu::update() {
  switch (state) {
    case 0:
      prepareAhead(frameCount);
      if (frameCount == 21) {
        buildTitlePart(1);
        buildTitlePart(2);
      }
      if (clickCount != 0 || frameCount >= 180) {
        // A click wins over the time-out and skips the title logo.
        const int next = clickCount != 0 ? 2 : 1;
        // Skipped before it was built, part 1 never will be.
        if (next == 2 && !(builtParts & 2)) dropPartOneAhead();
        clickCount = 0;
        frameCount = 0;
        state = next;
        updateItems();
        ++frameCount;
      } else {
        updateButtons();
        updateItems();
        ++frameCount;
      }
      break;
    case 1:
      buildTitlePart(1);
      if (clickCount != 0 || frameCount >= 230) {
        clickCount = 0;
        frameCount = 0;
        state = 2;
        updateItems();
        ++frameCount;
      } else {
        updateButtons();
        updateItems();
        ++frameCount;
      }
      break;
    default:
      if (frameCount >= 2) buildTitlePart(2);
      updateButtons();
      updateItems();
      ++frameCount;
      break;
  }
}

void BA_TitleMouseDown::act() { ++home->clickCount; }
