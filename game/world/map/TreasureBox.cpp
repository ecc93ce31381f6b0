#include "game/world/map/TreasureBox.h"

#include "game/world/actors/Player.h"
#include "data/SaveDataManager.h"
#include "data/SolidDataFacade.h"
#include "data/records/ImageRecords.h"
#include "data/records/MapRecords.h"
#include "game/world/map/MapMediator.h"
#include "core/ScriptReport.h"
#include "platform/Log.h"
#include "platform/Graphics.h"
#include "services/graphics/Camera.h"
#include "game/world/map/EventBase.h"
#include "game/world/map/FieldGame.h"
#include "services/graphics/Image.h"
#include "services/audio/SoundControler.h"

namespace {

std::shared_ptr<Image> boxPicture(const std::string& file) {
  ImageData* r = SolidDataFacade::getInstance()->getImageData(true, "image/C/box/", file);
  return r ? makeImage(*r, false, false, nullptr, 1.0) : nullptr;
}

// A box opens from its two lower 50-pixel cells only: the cell under the
// player's feet (without the body's vertical shift) must be one of them.
// What a box gives is an equipment, an ordinary or an important item: the
// tables the opening event's gain looks in.
bool givenByBox(const std::string& name) {
  const SolidDataFacade& facade = *SolidDataFacade::getInstance();
  return facade.getSwordData(name) || facade.getStarData(name) || facade.getAcceData(name) ||
         facade.getEtcData(name) || facade.getImportantData(name);
}

bool standsOnBox(const Player& player, int boxX, int boxY) {
  const Coordinates p = player.getPos();
  const int column = static_cast<int>(p.x / 50) * 50;
  const int row = static_cast<int>((p.y - player.body().footHeight / 2) / 50) * 50;
  return row == boxY && (column == boxX || column == boxX + 50);
}

}  // namespace

TreasureBox::TreasureBox(const TreasureBoxData& record, const MapData& map)
    : MapObject(record),
      boxName(record.boxName),
      imageName(record.imageName),
      mapName(map.name),
      itemNames(record.itemNames),
      isLeft(record.isLeft),
      extra(record.extra) {
  closedImage = boxPicture(imageName + "_closed.png");
  openImage = boxPicture(imageName + "_open.png");
  openingImage = boxPicture(imageName + "_opening.png");
  // A missing flag reads -1: closed.
  setState(std::max(0, SaveDataManager::getFlag(flagName())));
  const std::string box = "マップ「" + mapName + "」の宝箱「" + boxName + "」";
  if (itemNames.empty()) whyShut = box + "には何も入っていないので開きません";
  for (const std::string& name : itemNames) {
    if (!givenByBox(name)) {
      whyShut = box + "の中身「" + name + "」というアイテムは存在しないので開きません";
      break;
    }
  }
  if (!whyShut.empty() && state == kClosed) reportMistake(whyShut);
}

TreasureBox::OpenEventMaker& TreasureBox::openEventMaker() {
  static OpenEventMaker maker;
  return maker;
}

void TreasureBox::prepareOpenEvent() {
  if (openEventMaker()) openEvent = openEventMaker()(std::static_pointer_cast<TreasureBox>(shared_from_this()));
}

void TreasureBox::setState(int value) {
  if (value == kClosed) currentImage = closedImage;
  if (value == kOpening) currentImage = openingImage;
  if (value == kOpen) currentImage = openImage;
  state = value;
}

void TreasureBox::showEventKeyMark() {
  // Every closed box shows the mark, whatever its record says, unless it
  // cannot open.
  if (!eventKeyMark && state == kClosed && whyShut.empty() && FieldGame::current().inField()) makeEventKeyMark();
}

void TreasureBox::onOpenRequest() {
  if (state != kClosed) return;
  std::shared_ptr<MapMediator> hub = getHub();
  std::shared_ptr<Player> player = hub ? hub->getPlayer() : nullptr;
  if (!player) {
    logLine("プレイヤーのアドレスが未登録です");
    return;
  }
  if (!standsOnBox(*player, x, y)) return;
  if (!whyShut.empty()) {
    reportMistake(whyShut);
    return;
  }
  FieldGame& game = FieldGame::current();
  game.changeState(FieldGame::EVENT_SUB);
  game.setMainEvent(openEvent);
  currentImage = openImage;
  state = kOpen;
  SoundControler::getInstance()->playSE(extra, false, false, nullptr);
  hideEventKeyMark();
}

void TreasureBox::update() {
  std::shared_ptr<Camera> camera = Camera::getInstance();
  const Point<float> centre = camera->worldToScreen(x + 50, y + 50, 1.0);
  if (eventKeyMark) {
    eventKeyMark->screenX = centre.x;
    eventKeyMark->screenY = centre.y - 100.0f;
    eventKeyMark->update();
  }
  if (std::shared_ptr<Image> image = currentImage.lock()) {
    image->x = x + 50;
    image->y = y + 50;
    image->update();
    image->screenX = centre.x;
    image->screenY = centre.y;
    image->facingLeft = isLeft;
  }
}

void TreasureBox::draw() {
  if (eventKeyMark) eventKeyMark->draw();
  if (std::shared_ptr<Image> image = currentImage.lock()) image->draw();
}
