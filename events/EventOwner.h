// The event side of map objects and map characters. For now the flags the map
// hub sets and reads (active, the two key requests, the player standing in
// the trigger rectangle), the trigger rectangle and the talk balloon; the
// child events, the key mark and the per-step work come with the events.
#pragma once

#include <memory>

class Balloon;
class Mover;

class EventOwner {
 public:
  virtual ~EventOwner() = default;

  // One step of the owner: for now the request and trigger flags are only
  // cleared, as the real step does after acting on them.
  virtual void update() {
    if (!active) return;
    portalKeyRequest = eventKeyRequest = playerInTrigger = false;
  }

  virtual int getTriggerLeft() const = 0;
  virtual int getTriggerRight() const = 0;
  virtual int getTriggerTop() const = 0;
  virtual int getTriggerBottom() const = 0;

  // Outside the field nobody triggers anything. Inside: the player's
  // position within the trigger rectangle, edges included.
  bool testPlayerInTrigger(const Mover& player);

  bool active = true;
  bool portalKeyRequest = false;
  bool eventKeyRequest = false;
  bool playerInTrigger = false;
  bool hasEventKey = false;
  std::shared_ptr<Balloon> talkBalloon;
};
