// The owner of events on a map: every map object and map character. It has a
// trigger rectangle the map hub tests against the player, answers the portal
// key and the event key, may show a key mark over itself, steps its child
// events and speaks through its talk balloon.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "core/Coordinates.h"

class EventBase;
class TalkBalloon;
class Image;
class MapMediator;
class MapObjectData;
class Mover;

class EventOwner {
 public:
  // Makes the scripted event of "event/" + script + ".lua" for the owner in
  // the enemy cluster (the events live above the world: the game installs
  // it); empty, no event is made.
  using EventMaker = std::function<std::shared_ptr<EventBase>(const std::weak_ptr<EventOwner>& owner,
                                                              const std::string& script, int clusterIndex)>;
  static EventMaker& eventMaker();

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
  // and the mark's place. Nothing while inactive. Portals, treasure boxes
  // and map characters are drawables too, whose update() is their picture's
  // (the Drawer calls it), so the hub calls this one by name.
  virtual void update();
  // Outside FIELD false; else whether the player stands in the rectangle
  // (edges included), remembered for the next update.
  bool testPlayerInTrigger(const Mover& player);
  // Asks the talk balloon to close: 1 without one or once it has closed
  // (then dropped); else 0.
  int releaseClosedTalkBalloon();
  // A child event of "event/" + script + ".lua" under the number (replacing
  // the one there), in a new enemy cluster of the hub (cluster 1 without
  // one); `self` is the shared pointer of the object this owner part
  // belongs to.
  void startEvent(int number, const std::string& script, const std::shared_ptr<EventOwner>& self,
                  const MapMediator* hub);
  void startEvents(const std::map<int, std::string>& scripts, const std::shared_ptr<EventOwner>& self,
                   const MapMediator* hub);
  // Shows the text in the owner's talk balloon (made on first use), under
  // the owner's name.
  void speak(int speed, const std::wstring& text, bool waitForKey);

  bool active = true;
  bool portalKeyRequest = false;
  bool eventKeyRequest = false;
  bool playerInTrigger = false;
  bool wasInTrigger = false;
  bool hasEventKey = false;
  std::shared_ptr<Image> eventKeyMark;
  std::map<int, std::shared_ptr<EventBase>> childEvents;
  std::shared_ptr<TalkBalloon> talkBalloon;

 protected:
  // The "a_key.png" mark as a screen-space picture; empty without its record.
  void makeEventKeyMark();
};

// The owner of the game-wide events ("utils/talk", "utils/all_time",
// "utils/game_over"): nameless, at the origin, with an empty trigger. The
// game keeps it across maps and every map steps it, in the field and in the
// event states.
class UtilityEventOwner : public EventOwner {
 public:
  // A new owner with its three events started (their enemy clusters those
  // of the hub, the live one).
  static std::shared_ptr<UtilityEventOwner> create(const MapMediator* hub);

  Coordinates getOwnerPos() const override { return Coordinates(0, 0); }
  int getTriggerLeft() const override { return 0; }
  int getTriggerRight() const override { return -1; }
  int getTriggerTop() const override { return -1; }
  int getTriggerBottom() const override { return 0; }
};
