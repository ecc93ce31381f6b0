// A map character: villagers placed by the map file, characters scripts
// make, and the body of the heroine and her companions. It owns events (a
// trigger rectangle around its body, a balloon anchor over its head) and,
// in events, walks by the keys scripts hold down for it.
#pragma once

#include <map>
#include <utility>

#include "game/world/actors/Chara.h"
#include "game/world/map/EventOwner.h"

class CharaObjectData;

class CharaObject : public Chara, public EventOwner {
 public:
  // A character without a record (stand-ins of tests and tools).
  CharaObject() = default;
  explicit CharaObject(const CharaData& record);
  // A character of the map file on the hub that builds it: its events, at
  // the record's place (the square's centre), facing as the record says,
  // dropped onto the hub's ground.
  CharaObject(const CharaObjectData& mapRecord, const CharaData& record, const std::weak_ptr<MapMediator>& hub);

  bool isMapChara() const override { return true; }
  bool isEventActive() const override { return active; }

  // Event side: the body box is the trigger; the balloon sits where the
  // motion picture's record puts it.
  Coordinates getOwnerPos() const override { return getPos(); }
  std::string getOwnerName() const override { return getName(); }
  bool getOwnerFlag() const override { return physics().facingLeft; }
  int getTriggerLeft() const override;
  int getTriggerRight() const override;
  int getTriggerTop() const override;
  int getTriggerBottom() const override;
  Point<float> getScreenPos() const override;

  // In events the character leaves its skill; then the character's step.
  void updateStep() override;
  // Map characters take no damage and keep their hit points.
  int takeDamage(const HittedAttackInfo& /*hit*/) override { return 0; }
  void changeHP(int /*delta*/, bool /*showNumber*/, bool /*critical*/) override {}
  void stepFadeIn() override {}
  void stepFadeOut() override {}
  int getRunSpeed() const override;
  int getJumpPower() const override;

  // Keys held by event scripts.
  const Controller& controller() const override { return scriptedKeys; }
  // A script holds the key down for one more step.
  void countKeyPress(int key) { scriptedKeys.press(key); }
  // Keys no script pressed since the last step are let go.
  void stepInput() override { scriptedKeys.step(); }

  // Hidden for the event (offImage) draws nothing in the event states.
  void draw() override;
  void update() override;

  ScriptedKeys scriptedKeys;

 protected:
  // Drops the character straight down onto the ground below it.
  void fallOntoGround();
};

// The game is in one of the event states.
bool inEventScene();
