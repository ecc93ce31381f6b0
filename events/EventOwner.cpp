#include "events/EventOwner.h"

#include "actors/Mover.h"
#include "game/GameMain.h"

bool EventOwner::testPlayerInTrigger(const Mover& player) {
  if (gameMain.stateKind != GameMain::FIELD) return false;
  const Coordinates p = player.getPos();
  const bool inside = getTriggerLeft() <= p.x && p.x <= getTriggerRight() && getTriggerBottom() <= p.y &&
                      p.y <= getTriggerTop();
  if (inside) playerInTrigger = true;
  return inside;
}
