#include "game/world/actors/DroppedItem.h"

#include <cmath>

#include "data/SolidDataFacade.h"
#include "data/records/ItemRecords.h"
#include "data/records/Items.h"
#include "services/graphics/Drawer.h"
#include "services/graphics/Image.h"

DroppedItem::DroppedItem(int kind, std::string name, const Coordinates& position, const Coordinates& velocity)
    : itemName(std::move(name)), itemKind(kind) {
  motion().placeAt(position);
  motion().throwWith(velocity);
  MoverBody small = body();
  small.mass = 40.0;
  small.footHeight = 50;
  setBody(small);
  auto facade = SolidDataFacade::getInstance();
  std::string sprite = "normal_drop.png";
  if (itemKind == ITEM_ETC) {
    const EtcData* record = facade->getEtcData(itemName);
    if (record && record->recoverValue > 0) {
      isRecovery = true;
      sprite = "recover_drop.png";
    }
  } else if (itemKind == ITEM_SWORD || itemKind == ITEM_ACCE) {
    sprite = "equip_drop.png";
  }
  // Without the sprite's record the item is not seen but still falls and
  // can be picked up.
  if (ImageData* record = facade->getImageData(false, "image/Ef/", sprite))
    dropSprite = std::make_shared<Image>(*record, false, false, nullptr, 1.0);
}

void DroppedItem::update() {
  if (!dropSprite) return;
  const float phase = static_cast<float>(2 * M_PI) * static_cast<float>(bobFrames) / 240.0f;
  const double x = physics().pos.x, y = physics().pos.y + 5 * std::sin(phase) - 5;
  dropSprite->x = x;
  dropSprite->y = y;
  dropSprite->update();
  if (iconImage) {
    iconImage->x = x;
    iconImage->y = y;
    iconImage->update();
  }
}

void DroppedItem::draw() {
  if (!dropSprite) return;
  if (iconImage) iconImage->draw();
  dropSprite->draw();
}

void DroppedItem::show() { registerDrawn(); }
void DroppedItem::hide() { Drawer::getInstance()->remove(self()); }
