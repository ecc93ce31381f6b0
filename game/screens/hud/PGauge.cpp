#include "game/screens/hud/PGauge.h"

#include <algorithm>
#include <cstdint>

#include "game/world/actors/Player.h"
#include "services/audio/SoundControler.h"
#include "data/SolidDataFacade.h"
#include "data/records/ImageRecords.h"
#include "game/world/map/FieldGame.h"
#include "services/graphics/DxImage.h"
#include "services/graphics/Image.h"
#include "services/graphics/Text.h"
#include "platform/Graphics.h"

namespace {

const char* const kDirectory = "image/UI/gauge/";

constexpr float kHPHalf = 122.5f;
constexpr float kExpHalf = 119.0f;
constexpr double kTensionStart = 7.386;
constexpr double kTensionSpan = 276.143;

constexpr platform::Color kGreen = platform::color(50, 255, 100);
constexpr platform::Color kGreenHalf = platform::color(50, 255, 100);
constexpr platform::Color kYellow = platform::color(255, 255, 0);
constexpr platform::Color kRed = platform::color(255, 0, 0);
constexpr platform::Color kBack = platform::color(50, 50, 50);

// A share of a maximum; no maximum (0 or below) reads as empty, so that no
// infinity or NaN reaches a bar or a comparison.
double ratioOf(int value, int maximum) {
  if (maximum <= 0) return 0.0;
  return static_cast<double>(value) / maximum;
}

// Process-wide, as the blink of a full gauge is.
int tensionCalls = 0;
bool tensionBlink = false;

struct ImagePart {
  const char* file;
  float x;
  float y;
};
constexpr ImagePart kImageParts[] = {
    {"base.png", 259.0f, 74.0f},  {"cc0.png", 175.0f, 170.0f},    {"cc1.png", 115.0f, 158.0f},
    {"cc2.png", 160.0f, 150.0f},  {"hpback.jpg", 367.5f, 31.5f}, {"tsback.png", 80.0f, 88.0f},
};

constexpr float kHPTextX = 248.0f, kHPTextY = 24.0f;
constexpr float kTensionX = 80.0f, kTensionY = 88.0f;
// The percentage sits right of and above the gauge's centre.
constexpr float kTensionTextX = kTensionX + 10.0f, kTensionTextY = kTensionY - 15.0f;
constexpr float kLevelTextX = 172.0f, kLevelTextY = 70.0f;
constexpr float kFaceX = 170.0f, kFaceY = 32.0f;

float slide(float shown, float hidden, int k, int n) {
  if (k == 0 || n == 0) return shown;
  return (hidden * static_cast<float>(k) + shown * static_cast<float>(n - k)) / static_cast<float>(n);
}

std::wstring widen(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

}  // namespace

// ---------------------------------------------------------------------------
// Parts

float PGauge::PGaugeImage::slidX(int k, int n) const { return slide(shownX, hiddenX, k, n); }
float PGauge::PGaugeImage::slidY(int k, int n) const { return slide(shownY, hiddenY, k, n); }

PGauge::GImage::GImage(std::shared_ptr<Image> image_, float x, float y) : PGaugeImage(x, y), image(std::move(image_)) {
  image->screenX = x;
  image->screenY = y;
}

void PGauge::GImage::draw(int k, int n) {
  image->screenX = slidX(k, n);
  image->screenY = slidY(k, n);
  image->drawImage();
}

int PGauge::GImage::getLayer() const { return image->getLayer(); }

PGauge::GDxImage::GDxImage(std::shared_ptr<DxImage> image_, float x, float y)
    : PGaugeImage(x, y), image(std::move(image_)) {
  image->screenX = x;
  image->screenY = y;
}

void PGauge::GDxImage::draw(int k, int n) {
  image->screenX = slidX(k, n);
  image->screenY = slidY(k, n);
  image->drawShapes();
}

int PGauge::GDxImage::getLayer() const { return image->getLayer(); }

// ---------------------------------------------------------------------------
// Construction

PGauge::PGauge() {
  SolidDataFacade& data = *SolidDataFacade::getInstance();
  for (const ImagePart& p : kImageParts) {
    ImageData* record = data.getImageData(true, kDirectory, p.file);
    if (!record) continue;
    auto part = std::make_shared<GImage>(makeImage(*record, true, false, nullptr, 1.0), p.x, p.y);
    parts.emplace(record->drawLayer, part);
  }

  struct ShapePart {
    const char* name;
    int layer;
    platform::Color colour;
    float x1, y1, x2, y2;
    float x, y;
  };
  const ShapePart rects[] = {
      {"HP", 101, kGreen, -kHPHalf, 9.5f, kHPHalf, -9.5f, 367.5f, 31.5f},
      {"HP_BACK", 100, kBack, -kHPHalf, 9.5f, kHPHalf, -9.5f, 367.5f, 31.5f},
      {"TEN", 101, 0, 0, 0, 0, 0, kTensionX, kTensionY},
      {"EXP", 101, platform::color(255, 255, 100), -kExpHalf, -1.0f, kExpHalf, 1.0f, 363.0f, 47.0f},
      {"EXP_BACK", 100, kBack, -kExpHalf, -1.0f, kExpHalf, 1.0f, 363.0f, 47.0f},
  };
  for (const ShapePart& s : rects) {
    auto image = std::make_shared<DxImage>(1.0, s.layer);
    if (std::string(s.name) == "TEN") {
      image->setDrawObj(std::make_shared<ArcDrawObj>(image.get(), 51.0, 6.0, kTensionStart, kTensionStart,
                                                     getTensionColor(tension)));
    } else {
      image->setDrawObj(std::make_shared<RectDrawObj>(image.get(), s.x1, s.y1, s.x2, s.y2, s.colour));
    }
    auto part = std::make_shared<GDxImage>(image, s.x, s.y);
    namedParts[s.name] = part;
    parts.emplace(image->layer, part);
  }

  hpText = std::make_shared<ImageText>(kDirectory, "font_hp.png", -1, -1, 21, 1, 0, 150, false);
  tensionText = std::make_shared<ImageText>(kDirectory, "font_ts.png", -1, -1, 7, 1, 1, 150, false);
  levelText = std::make_shared<ImageText>(kDirectory, "font_level.png", -1, -1, 21, 1, 1, 150, false);
  for (const auto& text : {hpText, tensionText, levelText}) text->setRevealInterval(0);

  if (ImageData* faces = data.getImageData(true, kDirectory, "faces.png")) {
    faceImage = makeImage(*faces, true, false, nullptr, 1.0);
    faceImage->screenX = kFaceX;
    faceImage->screenY = kFaceY;
    faceImage->paused = true;
    faceImage->jumpToFrame(0);
  }

  mapNameText = std::make_shared<FontText>(-1, 0, false, "", "MAP_NAME");
  setMapName(L"？？？");
}

PGauge::~PGauge() = default;

std::shared_ptr<PGauge::GDxImage> PGauge::namedPart(const std::string& name) const {
  auto it = namedParts.find(name);
  return it == namedParts.end() ? nullptr : it->second;
}

RectDrawObj* PGauge::rectOf(const std::string& name) const {
  std::shared_ptr<GDxImage> part = namedPart(name);
  return part ? dynamic_cast<RectDrawObj*>(part->image->getDrawObj().get()) : nullptr;
}

ArcDrawObj* PGauge::tensionArc() const {
  std::shared_ptr<GDxImage> part = namedPart("TEN");
  return part ? dynamic_cast<ArcDrawObj*>(part->image->getDrawObj().get()) : nullptr;
}

// ---------------------------------------------------------------------------
// Values

void PGauge::setHP(int value) {
  const double oldRatio = ratioOf(hp, maxHP);
  RectDrawObj* bar = rectOf("HP");
  if (bar) {
    // -122.5 empty, 0 at half, 122.5 full; no maximum draws an empty bar.
    const double half = maxHP / 2.0;
    const double edge = maxHP > 0 ? (value - half) * kHPHalf / half : -kHPHalf;
    bar->x2 = std::clamp(edge, -static_cast<double>(kHPHalf), static_cast<double>(kHPHalf));
  }
  hp = value;
  refreshHPText();

  const double ratio = ratioOf(hp, maxHP);
  int colour = kRed;
  int face = -1;
  if (ratio > 0.75) {
    colour = kGreen, face = 0;
  } else if (ratio > 0.5) {
    // Between half and three quarters the face keeps whichever it had.
    colour = kGreenHalf;
  } else if (ratio > 0.25) {
    colour = kYellow, face = 2;
  } else {
    if (oldRatio > 0.25) SoundControler::getInstance()->playSE("life_quarter", false, false, nullptr);
    colour = kRed, face = 3;
  }
  if (bar) bar->colour = colour;
  if (faceImage && face >= 0) faceImage->jumpToFrame(face);
}

void PGauge::setTension(int t) {
  tension = t;
  if (ArcDrawObj* arc = tensionArc()) {
    const double share = std::clamp(ratioOf(t, maxTension), 0.0, 1.0);
    arc->endAngle = t == 0 ? kTensionStart : share * kTensionSpan + kTensionStart;
    arc->colour = getTensionColor(t);
  } else {
    getTensionColor(t);
  }
  refreshTensionText();
}

int PGauge::getTensionColor(int t) {
  ++tensionCalls;
  if (tensionCalls % 3 == 0) tensionBlink = !tensionBlink;
  if (t == maxTension) return tensionBlink ? platform::color(140, 140, 255) : platform::color(200, 200, 255);
  const double ratio = ratioOf(t, maxTension);
  if (ratio > 0.75) return platform::color(255, 50, 50);
  if (ratio > 0.5) return platform::color(255, 100, 0);
  if (ratio > 0.25) return platform::color(255, 255, 0);
  return platform::color(100, 255, 100);
}

void PGauge::resetTensionBlink() {
  tensionCalls = 0;
  tensionBlink = false;
}

void PGauge::setExp(int e) {
  if (RectDrawObj* bar = rectOf("EXP")) {
    if (e == 0 || expMax <= 0) {
      bar->x1 = bar->x2 = 0.0;
    } else {
      const double half = expMax / 2.0;
      bar->x1 = -kExpHalf;
      // Kept inside the bar's back, which is narrower than the hit-point bar.
      bar->x2 = std::clamp((e - half) * kHPHalf / half, -static_cast<double>(kExpHalf),
                           static_cast<double>(kExpHalf));
    }
  }
  exp = e;
}

void PGauge::setLevel(int n) {
  level = n;
  refreshLevelText();
}

void PGauge::setMapName(const std::wstring& name) {
  mapName = name;
  mapNameText->setText(name);
  mapNameText->setRevealInterval(0);
  mapNameText->showAll();
  const int w = mapNameText->getSize().first;
  mapNameText->setPosition(platform::kScreenWidth - w - 6, 6);
}

void PGauge::setPlayerStatus(const std::shared_ptr<Player>& player) {
  if (!player) return;
  maxHP = player->getMaxHP();
  setHP(player->getHP());
  maxTension = player->getMaxTension();
  setTension(player->getTension());
  expMax = player->nextLevelExp;
  setExp(player->exp);
  level = player->getLevel();
  refreshLevelText();
  comboCount = player->combo().comboCount;
  comboDamage = player->combo().comboDamage;
}

// ---------------------------------------------------------------------------
// Texts

void PGauge::placeText(ImageText& text, float x, float y) const {
  text.setPosition(static_cast<int>(slide(x, x, slidePosition, slideLength)),
                   static_cast<int>(slide(y, y - 300.0f, slidePosition, slideLength)));
}

void PGauge::placeFace() const {
  if (!faceImage) return;
  faceImage->screenX = slide(kFaceX, kFaceX, slidePosition, slideLength);
  faceImage->screenY = slide(kFaceY, kFaceY - 300.0f, slidePosition, slideLength);
}

void PGauge::refreshHPText() {
  hpText->setText(widen(std::to_string(hp) + "/" + std::to_string(maxHP)));
  placeText(*hpText, kHPTextX, kHPTextY);
  // The face goes back to its shown place until the next update.
  if (faceImage) {
    faceImage->screenX = kFaceX;
    faceImage->screenY = kFaceY;
  }
}

void PGauge::refreshTensionText() {
  // Whole percent, rounded down, in integers: a float product such as
  // 29 / 100 x 100 would come out as 28.999... and show 28.
  long long percent = 100;
  if (tension != maxTension) {
    percent = maxTension > 0 ? static_cast<long long>(std::max(0, tension)) * 100 / maxTension : 100;
    percent = std::min<long long>(percent, 100);
  }
  tensionText->setText(widen(std::to_string(percent) + "%"));
  placeText(*tensionText, kTensionTextX, kTensionTextY);
}

void PGauge::refreshLevelText() {
  levelText->setText(widen("Lv" + std::to_string(level)));
  placeText(*levelText, kLevelTextX, kLevelTextY);
}

// ---------------------------------------------------------------------------
// Drawing

void PGauge::update() {
  placeText(*hpText, kHPTextX, kHPTextY);
  placeText(*tensionText, kTensionTextX, kTensionTextY);
  placeText(*levelText, kLevelTextX, kLevelTextY);
  placeFace();
  hpText->update();
  tensionText->update();
  levelText->update();
  mapNameText->update();
}

void PGauge::draw() {
  // The title and start-up states show no HUD, though it stays registered.
  if (FieldGame::current().getStateKind() > FieldGame::EVENT_SUB) return;
  for (const auto& [layer, part] : parts) part->draw(slidePosition, slideLength);
  hpText->draw();
  tensionText->draw();
  levelText->draw();
  if (faceImage) faceImage->drawImage();

  const auto [w, h] = mapNameText->getSize();
  platform::Graphics& g = platform::graphics();
  const int W = platform::kScreenWidth;
  g.setBlend(platform::kBlendAlpha, 150);
  g.drawBox(W - w - 12, 0, W, h + 12, platform::color(1, 1, 1), true);
  g.drawBox(W - w - 12, 0, W, h + 12, platform::color(255, 255, 255), false);
  g.setBlend(platform::kBlendNone, 255);
  mapNameText->draw();
}
