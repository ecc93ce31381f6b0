#include "title/HomeMenu.h"

#include <cstdio>
#include <cstdlib>

#include "title/TitleItems.h"
#include "core/Lifecycle.h"
#include "data/SolidDataFacade.h"
#include "data/records/ImageRecords.h"
#include "platform/Graphics.h"

namespace {
constexpr int W = 1280;
constexpr int H = 720;

// The picture files of parts 1 and 2 (the items' records). They are decoded
// ahead while the maker logo shows, so that building the parts only makes
// their pictures.
const char* const kPart1Files[] = {"mlogosky.jpg", "mlogo0000.png"};
const char* const kPart2Files[] = {"mlogo0001.png", "mlogo0002.png", "014.png"};

template <std::size_t N>
void forEachPath(const char* const (&files)[N], void (platform::Graphics::*act)(const std::string&)) {
  for (const char* file : files) {
    // Quietly: the items report a missing record when they are built.
    ImageData* r = SolidDataFacade::getInstance()->getImageData(false, "image/UI/title/", file);
    if (r && !r->loaded && !r->isMixed && !r->frames.empty()) (platform::graphics().*act)(r->getPath());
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
      // The first frame is out: the loader may start on parts 1 and 2.
      if (frameCount == 1) {
        forEachPath(kPart1Files, &platform::Graphics::decodeAhead);
        forEachPath(kPart2Files, &platform::Graphics::decodeAhead);
      }
      if (frameCount == 21) {
        buildTitlePart(1);
        buildTitlePart(2);
      }
      if (clickCount != 0 || frameCount >= 180) {
        // A click wins over the time-out and skips the title logo.
        const int next = clickCount != 0 ? 2 : 1;
        // Skipped before it was built, part 1 never will be.
        if (next == 2 && !(builtParts & 2)) forEachPath(kPart1Files, &platform::Graphics::dropDecoded);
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
