#include "game/world/map/EventOwner.h"

#include "data/SolidDataFacade.h"
#include "data/records/ImageRecords.h"
#include "data/records/MapRecords.h"
#include "core/Strings.h"
#include "game/world/balloons/TalkBalloon.h"
#include "game/world/map/EventBase.h"
#include "game/world/map/FieldGame.h"
#include "game/world/map/MapMediator.h"
#include "game/world/actors/Mover.h"
#include "services/graphics/Camera.h"
#include "services/graphics/Image.h"

EventOwner::EventMaker& EventOwner::eventMaker() {
  static EventMaker maker;
  return maker;
}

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
  if (hasEventKey && !eventKeyMark && FieldGame::current().inField()) makeEventKeyMark();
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
  std::map<int, std::shared_ptr<EventBase>> events = childEvents;
  for (auto& [number, event] : events) event->update();
  // Held: a step may not drop the balloon under itself.
  if (std::shared_ptr<TalkBalloon> balloon = talkBalloon) balloon->updateState();
  if (eventKeyMark) {
    if (FieldGame::current().inField()) {
      // 100 pixels above the owner's own position; not above the balloon's
      // anchor (getScreenPos), which characters raise over their picture.
      const Coordinates pos = getOwnerPos();
      const Point<float> p = Camera::getInstance()->worldToScreen(pos.x, pos.y, 1.0);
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
  if (!FieldGame::current().inField()) return false;
  wasInTrigger = playerInTrigger;
  const Coordinates p = player.getPos();
  const bool inside = getTriggerLeft() <= p.x && p.x <= getTriggerRight() && getTriggerBottom() <= p.y &&
                      p.y <= getTriggerTop();
  if (inside) playerInTrigger = true;
  return inside;
}

int EventOwner::releaseClosedTalkBalloon() {
  if (!talkBalloon) return 1;
  if (talkBalloon->close() != 1) return 0;
  talkBalloon.reset();
  return 1;
}

void EventOwner::startEvent(int number, const std::string& script, const std::shared_ptr<EventOwner>& self,
                            const MapMediator* hub) {
  const int cluster = hub ? hub->getNewSummonerKey() : 1;
  if (!eventMaker()) return;
  // A replaced event may be the one running this call (a script restarting
  // itself): whoever steps it holds it until its step is over.
  childEvents[number] = eventMaker()(std::weak_ptr<EventOwner>(self), script, cluster);
}

void EventOwner::startEvents(const std::map<int, std::string>& scripts, const std::shared_ptr<EventOwner>& self,
                             const MapMediator* hub) {
  for (const auto& [number, script] : scripts) startEvent(number, script, self, hub);
}

void EventOwner::speak(int speed, const std::wstring& text, bool waitForKey) {
  if (!talkBalloon) talkBalloon = std::make_shared<TalkBalloon>(this);
  talkBalloon->showText(speed, toWideString(getOwnerName()), text, waitForKey);
}

std::shared_ptr<UtilityEventOwner> UtilityEventOwner::create(const MapMediator* hub) {
  auto owner = std::make_shared<UtilityEventOwner>();
  owner->startEvents({{1, "utils/talk"}, {2, "utils/all_time"}, {3, "utils/game_over"}}, owner, hub);
  return owner;
}
