#include "events/EventOwner.h"

#include "data/SolidDataFacade.h"
#include "data/records/ImageRecords.h"
#include "data/records/MapRecords.h"
#include "core/Strings.h"
#include "events/Event.h"
#include "events/TalkBalloon.h"
#include "map/MapMediator.h"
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
  // Held: a step may not drop the balloon under itself.
  if (std::shared_ptr<TalkBalloon> balloon = talkBalloon) balloon->updateState();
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

void EventOwner::startEvent(int number, const std::string& script, const std::shared_ptr<EventOwner>& self) {
  std::shared_ptr<MapMediator> hub = gameMain.getMapMediator();
  const int cluster = hub ? hub->getNewSummonerKey() : 1;
  auto event = std::make_shared<Event>(std::weak_ptr<EventOwner>(self), script, cluster);
  event->registerLuaStates(event);
  // A replaced event may be the one running this call (a script restarting
  // itself): whoever steps it holds it until its step is over.
  childEvents[number] = event;
}

void EventOwner::startEvents(const std::map<int, std::string>& scripts, const std::shared_ptr<EventOwner>& self) {
  for (const auto& [number, script] : scripts) startEvent(number, script, self);
}

void EventOwner::speak(int speed, const std::wstring& text, bool waitForKey) {
  if (!talkBalloon) talkBalloon = std::make_shared<TalkBalloon>(this);
  talkBalloon->showText(speed, toWideString(getOwnerName()), text, waitForKey);
}

std::shared_ptr<UtilityEventOwner> UtilityEventOwner::create() {
  auto owner = std::make_shared<UtilityEventOwner>();
  owner->startEvents({{1, "utils/talk"}, {2, "utils/all_time"}, {3, "utils/game_over"}}, owner);
  return owner;
}
