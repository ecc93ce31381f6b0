#include <boost/serialization/library_version_type.hpp>

#include "events/EventOwner.h"

#include "data/SolidDataFacade.h"
#include "data/records/ImageRecords.h"
#include "data/records/MapRecords.h"
#include "events/Balloon.h"
#include "events/Event.h"
#include "actors/Mover.h"
#include "graphics/Camera.h"
#include "game/GameMain.h"
#include "graphics/Image.h"

EventOwner::EventOwner(const MapObjectData& record) : hasEventKey(record.hasEventKey != 0) {}

Point<float> EventOwner::getScreenPos() const {
  std::shared_ptr<Camera> camera = Camera::getInstance();
  const Coordinates pos = getOwnerPos();
  Point<float> p = camera->worldToScreen(pos.x, pos.y, 1.0);
  p.y -= static_cast<float>(80.0 * camera->zoom);
  return p;
}

void EventOwner::makeEventKeyMark() {
  ImageData* record = SolidDataFacade::getInstance()->getImageData(true, "image/UI/balloon/", "a_key.png");
  if (record) eventKeyMark = makeImage(*record, true, false, nullptr, 1.0);
}

void EventOwner::showEventKeyMark() {
  if (hasEventKey && !eventKeyMark && gameMain.stateKind == GameMain::FIELD) makeEventKeyMark();
}

void EventOwner::hideEventKeyMark() { eventKeyMark.reset(); }

void EventOwner::update() {
  if (!active) return;
  if (eventKeyRequest) onOpenRequest();
  if (portalKeyRequest) onEnterRequest();
  if (playerInTrigger) {
    showEventKeyMark();
  } else {
    hideEventKeyMark();
  }
  // A script may add or drop events while they step.
  std::map<int, std::shared_ptr<Event>> events = childEvents;
  for (auto& [number, event] : events) event->update();
  if (talkBalloon) talkBalloon->updateState();
  if (eventKeyMark) {
    if (gameMain.stateKind == GameMain::FIELD) {
      const Point<float> p = getScreenPos();
      eventKeyMark->screenX = p.x;
      eventKeyMark->screenY = p.y - 100.0f;
    } else {
      eventKeyMark.reset();
    }
  }
  eventKeyRequest = false;
  portalKeyRequest = false;
  playerInTrigger = false;
}

bool EventOwner::testPlayerInTrigger(const Mover& player) {
  if (gameMain.stateKind != GameMain::FIELD) return false;
  const Coordinates p = player.getPos();
  const bool inside = getTriggerLeft() <= p.x && p.x <= getTriggerRight() && getTriggerBottom() <= p.y &&
                      p.y <= getTriggerTop();
  if (inside) playerInTrigger = true;
  return inside;
}

int EventOwner::releaseClosedTalkBalloon() {
  if (!talkBalloon) return 1;
  if (talkBalloon->getState() != Balloon::kClosed) return 0;
  talkBalloon.reset();
  return 1;
}
