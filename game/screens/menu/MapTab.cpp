#include "game/screens/menu/MapTab.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "services/audio/SoundControler.h"
#include "core/Coordinates.h"
#include "core/Numbers.h"
#include "data/SaveDataManager.h"
#include "data/SolidDataFacade.h"
#include "data/records/ImageRecords.h"
#include "data/records/MapRecords.h"
#include "data/records/SaveRecords.h"
#include "gui/WindowImage.h"
#include "services/input/Keyboard.h"
#include "services/input/Mouse.h"
#include "game/world/map/MapInfoWindow.h"
#include "game/screens/menu/GameMenu.h"
#include "platform/Graphics.h"
#include "platform/Keys.h"
#include "platform/Services.h"
#include "platform/Types.h"

const WorldMapPicture kWorldMapPictures[7] = {
    {"map_1179", 1296, 1958}, {"map_1600", 1616, 1800}, {"map_1760", 1616, 1740}, {"map_1760_2", 1616, 1740},
    {"map_2100", 1572, 1612}, {"map_2400", 1600, 1500}, {"map_3200", 1600, 1200},
};

namespace {

using platform::frame::W;
using platform::frame::H;
constexpr int kFade = 20;

bool held(int code) { return Keyboard::isKey(code) && Keyboard::getInstance()->getHeldFrames(code) > 0; }

}  // namespace

// ---------------------------------------------------------------------------
// The picture

MapTab::MapImage::MapImage(ImageData& record, int originX_, int originY_)
    : Image(record, true, false, nullptr, 1.0), originX(originX_), originY(originY_) {
  if (ImageData* frame = SolidDataFacade::getInstance()->getImageData(false, "image/UI/menu/", "map_frame.png")) {
    frameImage = std::make_shared<Image>(*frame, true, false, nullptr, 1.0);
    frameImage->screenX = W / 2;
    frameImage->screenY = H / 2;
  }
  clipX1 = 160;
  clipY1 = 0;
  clipX2 = W - 161;
  clipY2 = H;
}

std::pair<int, int> MapTab::MapImage::nodePoint(int x, int y) const {
  const double s = scaleX;
  return {truncToInt(screenX) + truncToInt((x - originX + 1600) * s),
          truncToInt(screenY) + truncToInt((-y - (originY - 1200)) * s)};
}

std::pair<int, int> MapTab::MapImage::routePoint(int x, int negatedY) const {
  const double s = scaleX;
  return {truncToInt(screenX) + truncToInt((x - (originX - 1600)) * s),
          truncToInt(screenY) + truncToInt((negatedY - (originY - 1200)) * s)};
}

void MapTab::MapImage::draw() {
  drawImage();
  platform::Graphics& g = platform::graphics();
  const MapTab::Pictures& pics = MapTab::getInstance()->pictures();
  const double s = scaleX;
  g.setDrawArea(160, 0, W - 161, H);
  g.setBlend(platform::kBlendAlpha, alpha);

  AllMapData& maps = SolidDataFacade::getInstance()->getAllMapData();
  int lw = 0, lh = 0;
  if (pics.route >= 0) g.pictureSize(pics.route, lw, lh);
  for (const WorldMapEdge& route : maps.worldMapEdges) {
    if (pics.route < 0 || lw <= 0) break;
    const auto [x1, y1] = routePoint(route.x1, route.y1);
    const auto [x2, y2] = routePoint(route.x2, route.y2);
    const float length = std::sqrt(static_cast<float>((x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2)));
    const double angle = Coordinates(x2 - x1, y2 - y1).angle() * std::numbers::pi / 180.0;
    g.drawRotatedAt(static_cast<float>((x1 + x2) / 2), static_cast<float>((y1 + y2) / 2), lw / 2.0f, lh / 2.0f,
                    length / lw, s * 0.5, angle, pics.route, true);
  }

  const Mouse& mouse = *Mouse::getInstance();
  const MapData* live = SolidDataFacade::getInstance()->getCurrentMapData();
  const std::string liveName = live ? live->getShownName() : std::string();
  bool anyHovered = false;
  for (const WorldMapNode& node : maps.worldMapNodes) {
    const auto [X, Y] = nodePoint(node.x, node.y);
    int icon;
    if (std::hypot(mouse.x() - X, mouse.y() - Y) < 16 * s) {
      anyHovered = true;
      icon = pics.hovered;
      const MapData* hovered = SolidDataFacade::getInstance()->getMapData(node.mapName);
      if (hovered && hovered != infoMap && hovered->isShownInMenu) {
        infoMap = hovered;
        makeMapInfoWindow(*hovered, infoWindow);
        if (infoWindow) {
          infoWindow->anchorKind = WindowImage::kTopLeft;
          const int m2 = 2 * infoWindow->margin;
          infoWindow->anchorX = std::max(0, std::min(mouse.x() + 10, W - m2 - infoWindow->contentWidth));
          infoWindow->anchorY = std::max(0, std::min(mouse.y() + 10, H - m2 - infoWindow->contentHeight));
        }
      }
    } else if (node.mapName == liveName) {
      icon = pics.current;
    } else {
      icon = pics.visited;
    }
    if (icon < 0) continue;
    const double scale = node.mapType == 1 ? 1.6 * s : s;
    g.drawRotated(static_cast<float>(X), static_cast<float>(Y), scale, 0.0, icon, true);
  }
  if (!anyHovered) {
    infoWindow.reset();
    infoMap = nullptr;
  }

  if (live && pics.cursor >= 0) {
    const Coordinates at = live->getShownEditPosition();
    const int X = truncToInt(screenX) + truncToInt((truncToInt(at.x) - originX + 1600) * s);
    const int Y = truncToInt(screenY) + truncToInt((truncToInt(-at.y) + 1200 - originY) * s);
    int cw = 0, ch = 0;
    g.pictureSize(pics.cursor, cw, ch);
    g.setBright(255, 255, 255);
    g.draw(static_cast<float>(X - cw / 2), static_cast<float>(Y - ch - 10 * s), pics.cursor, true);
  }

  g.setBlend(platform::kBlendNone, 255);
  g.setDrawArea(0, 0, W, H);
  if (frameImage) frameImage->draw();
  if (infoWindow) infoWindow->draw();
}

// ---------------------------------------------------------------------------
// The page

const MapTab::Pictures& MapTab::pictures() {
  if (!fixed.loaded) {
    platform::Graphics& g = platform::graphics();
    fixed.route = g.loadPicture("image/UI/map/map_line.png");
    fixed.visited = g.loadPicture("image/UI/map/map_icon.png");
    fixed.current = g.loadPicture("image/UI/map/map_icon2.png");
    fixed.hovered = g.loadPicture("image/UI/map/map_icon3.png");
    fixed.cursor = g.loadPicture("image/UI/map/map_cursor.png");
    fixed.loaded = true;
  }
  return fixed;
}

std::string MapTab::chosenPictureKey() {
  for (int i = 6; i >= 0; --i)
    if (SaveDataManager::getFlag(kWorldMapPictures[i].key) > 0) return kWorldMapPictures[i].key;
  return kWorldMapPictures[0].key;
}

namespace {

// The records of the pictures the page's next opening loads that are not
// loaded yet.
std::vector<ImageData*> mapPicturesToLoad() {
  std::vector<ImageData*> out;
  SolidDataFacade& facade = *SolidDataFacade::getInstance();
  for (ImageData* r : {facade.getImageData(false, "image/UI/map/", MapTab::chosenPictureKey() + ".jpg"),
                       facade.getImageData(false, "image/UI/menu/", "map_frame.png")})
    if (r && r->hasOwnPicture() && !r->loaded) out.push_back(r);
  return out;
}

}  // namespace

void MapTab::decodeAhead() {
  for (ImageData* r : mapPicturesToLoad()) platform::graphics().decodeAhead(r->getPath());
}

void MapTab::dropAhead() {
  for (ImageData* r : mapPicturesToLoad()) platform::graphics().dropDecoded(r->getPath());
}

void MapTab::selectMapImage(const std::string& key) {
  for (const WorldMapPicture& p : kWorldMapPictures) {
    if (key != p.key) continue;
    ImageData* record = SolidDataFacade::getInstance()->getImageData(true, "image/UI/map/", key + ".jpg");
    // A picture missing from the table shows nothing; the page still runs.
    currentImage = record ? std::make_shared<MapImage>(*record, p.originX, p.originY) : nullptr;
    break;
  }
  if (!currentImage) return;
  currentImage->screenX = W * 0.5f;
  currentImage->screenY = H * 0.5f;
  const double s = currentImage->getHeight() > 0 ? 720.0 / currentImage->getHeight() : 1.0;
  currentImage->scaleX = currentImage->scaleY = s;
}

void MapTab::show() {
  frame = 0;
  counter = 0;
  isActive = true;
  state = 1;
  zoom = 1.0f;
  zoomLevel = 0;
  dragLast = {-1, -1};
  placeTitle.clear();
  placeExplanation.clear();
  placeScreenshot.clear();
  extraText.clear();
  if (const MapData* live = SolidDataFacade::getInstance()->getCurrentMapData()) {
    placeTitle = L"現在地：" + live->getDisplayName();
    placeExplanation = live->getMapExplanation();
    placeScreenshot = live->getSsFileName();
  }
  selectMapImage(chosenPictureKey());
  SolidDataFacade::getInstance()->getAllMapData().walkVisitedMaps();
  Drawed<MapTab>::show();
}

void MapTab::hide() {
  frame = 0;
  counter = 0;
  isActive = false;
  currentImage.reset();
  state = 0;
  zoom = 1.0f;
  Drawed<MapTab>::hide();
}

void MapTab::update() {
  if (!currentImage) return;
  if (state == 2) {
    if (counter <= kFade) currentImage->alpha = truncToInt(counter * 255.0 / kFade);
  } else if (state == 3) {
    currentImage->alpha = truncToInt((1 - static_cast<double>(counter) / kFade) * 255);
  } else {
    currentImage->alpha = 0;
  }
  currentImage->update();
}

int MapTab::veil() const {
  if (state == 0) return 0;
  int v = 255;
  if (state == 1) v = truncToInt(static_cast<double>(counter) / kFade * 255);
  if (state == 3) v = truncToInt((1 - static_cast<double>(counter) / kFade) * 255);
  return std::clamp(v, 0, 255);
}

void MapTab::draw() {
  if (state == 0) return;
  platform::Graphics& g = platform::graphics();
  // Over the whole screen, whatever area the draws before left set: the
  // Drawer skips those when the veil is opaque.
  g.setDrawArea(0, 0, W, H);
  g.setBlend(platform::kBlendAlpha, veil());
  g.drawBox(0, 0, W, H, platform::color(1, 1, 1), true);
  g.setBlend(platform::kBlendNone, 255);
  if (state != 1 && currentImage) currentImage->draw();
}

void MapTab::limitToView() {
  MapImage& p = *currentImage;
  const double s = p.scaleX;
  const int hw = p.getWidth() / 2, hh = p.getHeight() / 2;
  const int loX = truncToInt(W - 160 - hw * s), hiX = truncToInt(hw * s + 160);
  const int loY = truncToInt(H - hh * s), hiY = truncToInt(hh * s);
  // Where the limits cross, the lower one wins.
  p.screenX = static_cast<float>(std::max<double>(loX, std::min<double>(p.screenX, hiX)));
  p.screenY = static_cast<float>(std::max<double>(loY, std::min<double>(p.screenY, hiY)));
}

void MapTab::update(int frame_) {
  using namespace platform::keys;
  counter += 1;
  frame = frame_;
  if (state == 1) {
    if (counter > kFade) {
      state = 2;
      counter = 0;
    }
    return;
  }
  if (state == 3) {
    if (counter > kFade) {
      isActive = false;
      state = 0;
    }
    return;
  }
  if (state != 2) return;

  Keyboard& keys = *Keyboard::getInstance();
  Mouse& mouse = *Mouse::getInstance();
  const int cancelKey = SaveDataManager::getKeyConfigData().cancelKey;
  if (keys.isJustPressed(cancelKey) || keys.isJustPressed(kBackspace) || keys.isJustPressed(kEscape) ||
      mouse.rightPressed()) {
    const bool byKey = !mouse.rightPressed();
    SoundControler::getInstance()->playSE("ui_cancel", true, false, nullptr);
    for (int code : {cancelKey, kBackspace, kEscape}) keys.consumePress(code);
    mouse.consumeRightPress();
    state = 3;
    counter = 0;
    if (menu) {
      const GameMenu::Category back = menu->previousCategory;
      menu->changeCategory(back);
      // By key the ring takes the input back, on the page shown again, as
      // the other pages' cancel gives it; a right click leaves it with the
      // pointer.
      if (byKey) selectTab(GameMenu::indexOf(back));
    }
    return;
  }

  bool dragging = false;
  bool zoomed = false;
  if (currentImage) {
    if (mouse.leftHeldFrames() > 0 || mouse.middleHeldFrames() > 0) {
      dragging = true;
      if (dragLast.first < 0 && dragLast.second < 0) {
        dragLast = {mouse.x(), mouse.y()};
      } else {
        currentImage->screenX += static_cast<float>(mouse.x() - dragLast.first);
        currentImage->screenY += static_cast<float>(mouse.y() - dragLast.second);
        dragLast = {mouse.x(), mouse.y()};
      }
    } else {
      dragLast = {-1, -1};
    }
  }

  int step = mouse.wheel();
  if (held(kZ)) {
    if (held(kUp))
      step = 1;
    else if (held(kDown))
      step = -1;
  }
  if (step != 0 && zoomLevel + step >= 0 && zoomLevel + step <= 10) {
    zoomLevel += step;
    zoomed = true;
    const float z0 = zoom;
    zoom = std::clamp(std::pow(1.1f, static_cast<float>(zoomLevel)), 1.0f, 3.0f);
    if (currentImage) {
      MapImage& p = *currentImage;
      const double s = p.getHeight() > 0 ? zoom * (720.0 / p.getHeight()) : zoom;
      p.scaleX = p.scaleY = s;
      p.screenX += static_cast<float>((p.screenX - mouse.x()) * (zoom - z0) / z0);
      p.screenY += static_cast<float>((p.screenY - mouse.y()) * (zoom - z0) / z0);
    }
  }
  if (currentImage && (zoomed || dragging)) limitToView();

  const bool buttons =
      mouse.leftPressed() || mouse.leftReleased() || mouse.rightPressed() || mouse.rightReleased();
  if (!zoomed && !buttons && !mouse.moved() && !held(kZ)) {
    int dx = 0, dy = 0;
    if (held(kRight)) dx += 4;
    if (held(kLeft)) dx -= 4;
    if (held(kDown)) dy += 4;
    if (held(kUp)) dy -= 4;
    if (dx != 0 || dy != 0) mouse.setPosition(mouse.x() + dx, mouse.y() + dy);
  }
}
