// The owner of events on a map: every map object and map character. It has a
// trigger rectangle the map hub tests against the player, answers the portal
// key and the event key, may show a key mark over itself and steps its child
// events.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "core/Coordinates.h"

class Balloon;
class Event;
class Image;
class MapObjectData;
class Mover;

class EventOwner {
 public:
  EventOwner() = default;
  // Active; the event-key mark only where the record asks for it.
  explicit EventOwner(const MapObjectData& record);
  virtual ~EventOwner() = default;

  virtual Coordinates getOwnerPos() const = 0;
  virtual std::string getOwnerName() const { return ""; }
  virtual bool getOwnerFlag() const { return false; }
  virtual void deactivate() { active = false; }
  virtual bool canBeEntered() const { return false; }
  virtual void resetEvents() {}
  virtual int getTriggerLeft() const = 0;
  virtual int getTriggerRight() const = 0;
  virtual int getTriggerTop() const = 0;
  virtual int getTriggerBottom() const = 0;
  // The camera transform of the position, 80 x zoom pixels higher.
  virtual Point<float> getScreenPos() const;
  virtual void onEnterRequest() {}
  virtual void onOpenRequest() {}
  // The player stands in the trigger rectangle this step / does not.
  virtual void showEventKeyMark();
  virtual void hideEventKeyMark();

  // One step: the requests, the trigger, the child events, the talk balloon
  // and the mark's place. Nothing while inactive.
  virtual void update();
  // Outside FIELD false; else whether the player stands in the rectangle
  // (edges included), remembered for the next update.
  bool testPlayerInTrigger(const Mover& player);
  // 1 without a talk balloon or when it has closed (then dropped); else 0.
  int releaseClosedTalkBalloon();

  bool active = true;
  bool portalKeyRequest = false;
  bool eventKeyRequest = false;
  bool playerInTrigger = false;
  bool hasEventKey = false;
  std::shared_ptr<Image> eventKeyMark;
  std::map<int, std::shared_ptr<Event>> childEvents;
  std::shared_ptr<Balloon> talkBalloon;

 protected:
  // The "a_key.png" mark as a screen-space picture; empty without its record.
  void makeEventKeyMark();
};
