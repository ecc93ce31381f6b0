#include "game/world/map/Portal.h"

#include <climits>

#include "game/world/actors/Player.h"
#include "data/SolidDataFacade.h"
#include "data/records/ImageRecords.h"
#include "data/records/MapRecords.h"
#include "game/world/map/EventBase.h"
#include "game/world/map/MapMediator.h"
#include "game/world/map/PortalScript.h"
#include "platform/Log.h"
#include "services/graphics/Camera.h"
#include "game/world/map/FieldGame.h"
#include "services/graphics/Image.h"
#include "core/ScriptHost.h"
#include "core/ScriptReport.h"

namespace {

const char* const kNoPlayer = "プレイヤーのアドレスが未登録です";

}  // namespace

Portal::Portal(const PortalData& record)
    : MapObject(record),
      index(record.index),
      nextPortalIndex(record.nextPortalIndex),
      nextMapName(record.nextMapName),
      isAuto(record.isAuto),
      isActive(record.isActive),
      canJumpIn(record.canJumpIn),
      imageName(record.imageName),
      seName(record.seName),
      isOnThisSide(record.isOnThisSide),
      identifier("portal/" + record.scriptName) {
  if (!record.scriptName.empty()) {
    scriptPath = "event/portal/" + record.scriptName + ".lua";
    script = openPortalScript(scriptPath);
    isOpen = canEnter(ScriptCallKind::Once);
  }
  loadImage();
  if (ImageData* r = SolidDataFacade::getInstance()->getImageData(true, "image/UI/field/", "up_key.png")) {
    keyMark = makeImage(*r, true, false, nullptr, 1.0);
    keyMark->setLayer(920);
  }
}

Portal::~Portal() {
  if (keyMark) keyMark->hide();
  // The script's interpreter closes with the portal, quitting or not: the
  // game drops its map while the program still stands.
}

void Portal::startPortalEvent() {
  if (scriptPath.empty()) return;
  startEvent(kEventNumber, identifier, std::static_pointer_cast<EventOwner>(shared_from_this()), getHub().get());
}

bool Portal::canEnter() { return canEnter(ScriptCallKind::EveryFrame); }

bool Portal::canEnter(ScriptCallKind kind) {
  if (!script || !script->get()) return true;
  lua_State* L = script->get();
  lua_settop(L, 0);
  // Asked again while the frame's scripts have spent its budget, the door
  // stays as it was.
  if (callGlobal(L, "canEnter", 0, 1, {scriptPath + "のcanEnter()の中身が不正です", ScriptErrorLayout::MessageThenLine},
                 kind) == ScriptCall::Deferred)
    return isOpen;
  if (lua_gettop(L) < 1 || !lua_isnumber(L, -1)) {
    lua_settop(L, 0);
    return false;
  }
  const bool open = argInt(L, -1) != 0;
  lua_settop(L, 0);
  return open;
}

void Portal::whenEnter() {
  if (!script || !script->get()) return;
  lua_State* L = script->get();
  lua_settop(L, 0);
  callGlobal(L, "whenEnter", 0, 1, {scriptPath + "のwhenEnter()の中身が不正です", ScriptErrorLayout::MessageThenLine},
             ScriptCallKind::Once);
  lua_settop(L, 0);
}

void Portal::loadImage() {
  if (imageName.empty() || imageName == "null") return;
  const std::string file = imageName + (isActive && isOpen ? ".png" : "_closed.png");
  ImageData* r = SolidDataFacade::getInstance()->getImageData(false, "image/C/p/", file);
  if (r) image = makeImage(*r, false, false, nullptr, 1.0);
}

Point<int> Portal::getDestinationPosition() const {
  return SolidDataFacade::getInstance()->getPortalPosition(nextMapName, nextPortalIndex);
}

void Portal::resetEvents() {
  for (auto& [number, event] : childEvents) {
    event->restart();
    event->effects.clear();
  }
  if (keyMark) keyMark->hide();
}

void Portal::enter() {
  std::shared_ptr<MapMediator> hub = getHub();
  // A portal to a map the index lacks goes nowhere: said with the portal.
  if (!SolidDataFacade::getInstance()->getMapData(nextMapName)) {
    reportMistake("マップ「" + (hub ? hub->getMapName() : std::string()) + "」のポータル" + std::to_string(index) +
                  "の行き先「" + nextMapName + "」は存在しないマップです");
    return;
  }
  std::shared_ptr<Player> player = hub ? hub->getPlayer() : nullptr;
  whenEnter();
  if (hub && player) hub->enterPortal(player, *this);
}

void Portal::showEventKeyMark() {
  if (isActive && isOpen && FieldGame::current().inField() && keyMark) keyMark->show();
  std::shared_ptr<MapMediator> hub = getHub();
  std::shared_ptr<Player> player = hub ? hub->getPlayer() : nullptr;
  if (!player) {
    logLine(kNoPlayer);
    return;
  }
  // Auto portals answer to being open only, whether active or not.
  if (playerStrictlyInside(player->getPos()) && isAuto && isOpen) enter();
}

void Portal::hideEventKeyMark() {
  EventOwner::hideEventKeyMark();
  if (keyMark) keyMark->hide();
}

void Portal::onEnterRequest() {
  std::shared_ptr<MapMediator> hub = getHub();
  std::shared_ptr<Player> player = hub ? hub->getPlayer() : nullptr;
  if (!player) {
    logLine(kNoPlayer);
    return;
  }
  if (!isActive) return;
  if (player->isJumping() && !canJumpIn) return;
  if (playerStrictlyInside(player->getPos()) && isOpen) enter();
}

void Portal::update() {
  ++updateCounter;
  const bool wasOpen = isOpen;
  if (updateCounter % 30 == 0) isOpen = canEnter();
  if (isOpen != wasOpen) loadImage();
  if (image) {
    image->x = x + 50;
    image->y = y + 50;
    image->update();
  }
  if (keyMark) {
    const Point<float> p = Camera::getInstance()->worldToScreen(x + 50, y + 130, 1.0);
    keyMark->screenX = p.x;
    keyMark->screenY = p.y;
  }
}

void Portal::draw() {
  if (image) image->draw();
}

int Portal::getLayer() const {
  if (isOnThisSide) return 2300;
  return image ? image->getLayer() : 1980;
}
