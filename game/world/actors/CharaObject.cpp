#include "game/world/actors/CharaObject.h"

#include <cmath>

#include "game/world/actors/MoverVisitor.h"
#include "data/records/ImageRecords.h"
#include "data/records/MapRecords.h"
#include "game/world/map/FieldGame.h"
#include "services/graphics/Camera.h"
#include "services/graphics/Image.h"
#include "platform/Types.h"

bool inEventScene() { return FieldGame::current().inEventState(); }

CharaObject::CharaObject(const CharaData& record) : Chara(record) {
  event_.walkAt(figures_.runSpeed);
  event_.jumpWith(figures_.jumpPower);
}

CharaObject::CharaObject(const CharaObjectData& mapRecord, const CharaData& record,
                         const std::weak_ptr<MapMediator>& hub)
    : Chara(record), EventOwner(mapRecord) {
  setHub(hub);
  createdByMapObject = true;
  motion().face(mapRecord.isLeft != 0);
  motion().placeAt(Coordinates(mapRecord.position.x + 50, mapRecord.position.y + 50));
  event_.walkAt(figures_.runSpeed);
  event_.jumpWith(figures_.jumpPower);
  if (!name.empty() && name != "null") fallOntoGround();
}

void CharaObject::fallOntoGround() {
  motion().moveWith(Coordinates(0, -4000));
  moveWithMapCollision(*this);
  motion().moveByVelocity();
  motion().stopMoving();
}

int CharaObject::getTriggerLeft() const {
  return static_cast<int>(physics().pos.x - std::floor(body().bodyWidth / 2.0));
}
int CharaObject::getTriggerRight() const {
  return static_cast<int>(physics().pos.x + std::floor(body().bodyWidth / 2.0));
}
int CharaObject::getTriggerTop() const {
  return static_cast<int>(physics().pos.y + std::floor(body().bodyHeight / 2.0) + body().bodyShiftY);
}
int CharaObject::getTriggerBottom() const {
  return static_cast<int>(physics().pos.y - std::floor(body().bodyHeight / 2.0) + body().bodyShiftY);
}

Point<float> CharaObject::getScreenPos() const {
  std::shared_ptr<Image> shown = images().current();
  if (!shown || !shown->getRecord() || !shown->getRecord()->isBalloonPositionActive)
    return EventOwner::getScreenPos();
  std::shared_ptr<Camera> camera = Camera::getInstance();
  const double zoom = camera->zoom;
  const double sx = (physics().pos.x - camera->x) * zoom + platform::kScreenWidth * 0.5;
  const double sy = platform::kScreenHeight * 0.5 - (physics().pos.y - camera->y) * zoom;
  const ImageData& r = *shown->getRecord();
  return Point<float>(static_cast<float>(sx + r.xImageBias * zoom + r.balloonPosition.x),
                      static_cast<float>(sy + r.yImageBias * zoom + r.balloonPosition.y));
}

int CharaObject::getRunSpeed() const { return inEventScene() ? event_.runSpeed() : figures_.runSpeed; }
int CharaObject::getJumpPower() const { return inEventScene() ? event_.jumpPower() : figures_.jumpPower; }

void CharaObject::updateStep() {
  if (inEventScene()) {
    combo_.skillAfterglow = 0.0;
    if (usingSkill) {
      abortSkill();
      usingSkill.reset();
    }
  }
  Chara::updateStep();
}

void CharaObject::draw() {
  if (inEventScene() && event_.imageHidden()) return;
  Chara::draw();
  if (eventKeyMark) eventKeyMark->draw();
}

void CharaObject::update() {
  Chara::update();
  if (eventKeyMark) eventKeyMark->update();
}
