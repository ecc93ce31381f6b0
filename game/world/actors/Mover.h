// The body of everything that moves on the field, in four roles that each
// keep their own rules: its build (MoverBody), its motion (MoverMotion:
// position, velocity, ground and water), its pictures (MoverImages) and the
// hits it received (MoverHits). The body itself is the drawable, the
// carrier links (one body carrying another) and the movement state that
// steps its motion (MoverVisitor).
#pragma once

#include <climits>
#include <memory>
#include <string>

#include "game/world/actors/Attack.h"
#include "game/world/actors/MoverHits.h"
#include "game/world/actors/MoverImages.h"
#include "game/world/actors/MoverMotion.h"
#include "game/world/actors/Thing.h"
#include "core/Anchor.h"
#include "core/Coordinates.h"
#include "core/Counter.h"
#include "services/graphics/DrawInterface.h"
#include "game/world/map/SpatialPartition.h"

class CharaData;
class Image;
class MapMediator;
class MoverVisitor;

// What a body is built like, from its record: its box, its feet, its weight
// and how hard it must be hit to be knocked back or stunned.
struct MoverBody {
  double mass = 20.0;
  int bodyWidth = 50;
  int bodyHeight = 50;
  int bodyShiftY = 0;
  // The feet lie half of it below the position.
  int footHeight = 97;
  int kbDamage = INT_MAX;
  int stunDamage = INT_MAX;
  // The body never moves by its own step ("zettai": absolutely).
  bool zettaiStopFlag = false;
  bool poisonResistance = false;
};

class Mover : public Thing,
              public Anchor,
              public DrawInterface,
              public Spatialized<int>,
              public std::enable_shared_from_this<Mover>,
              public Counter<Mover> {
 public:
  // A hit found during a frame, queued on the body (hits()) and applied in
  // its own step.
  using HittedAttackInfo = ::HittedAttackInfo;

  Mover();
  // Mass, body, damage thresholds, flags, layer and image directory from the
  // character's record.
  explicit Mover(const CharaData& record);
  ~Mover() override;

  int getThingType() const override { return MOVER; }
  Coordinates getPos() const override { return motion_.state().pos; }
  bool isDrawnLeft() const override { return motion_.state().facingLeft; }
  int anchorSerial() const override { return getSerial(); }
  // The footstep of the line it stands on; "foot_water" while wading, none
  // in the air or deeper in water.
  std::string footstepSE() const override;

  // The drawable: the body on the play plane at its own layer.
  void draw() override;
  void update() override;
  double getDepth() const override { return 1.0; }
  int getLayer() const override { return layer; }
  void show() override;
  void hide() override;
  // Draws the current motion image; false when there is none. A carrier
  // draws the body it carries this way, right over itself.
  virtual bool drawImage();
  // The body's own layer (a script moves it to another).
  void moveToLayer(int n) { layer = n; }

  // The build of the body.
  const MoverBody& body() const { return body_; }
  // The body's box (the heroine crouches, AI scripts reshape theirs).
  void resizeBody(int width, int height, int shiftY) {
    body_.bodyWidth = width;
    body_.bodyHeight = height;
    body_.bodyShiftY = shiftY;
  }
  // The bounding box, for the grids.
  int getLeft() const override;
  int getRight() const override;
  int getBottom() const override;
  int getTop() const override;
  // Strict overlap of the attack's box with the body's box.
  bool isHitBy(const Attack& attack) const;
  bool isHitBy(const Attack::Box& box) const;

  // Where the body is and how it moves (the movement states step it).
  MoverMotion& motion() { return motion_; }
  const MoverMotion& motion() const { return motion_; }
  // The motion's state, read.
  const MoverPhysics& physics() const { return motion_.state(); }
  // The pictures it can show and shows.
  MoverImages& images() { return images_; }
  const MoverImages& images() const { return images_; }
  // The hits received this frame.
  MoverHits& hits() { return hits_; }
  const MoverHits& hits() const { return hits_; }

  // The movement state.
  const std::shared_ptr<MoverVisitor>& getVisitor() const { return visitor; }
  // Plain bodies take the plain states by kind, without leave or enter.
  virtual void changeVisitor(int kind);
  // The state change when the body loses its ground.
  void toAir();
  virtual double getAirCof() const;
  double getTerminalVelocity() const;
  // The air friction divides by the mass: a mass of 0 or below skips it.
  // Reported once per body.
  bool usableMass() const;
  // One step of a free body (dropped items and other movers the map steps):
  // its movement state moves it, then it takes its velocity. False when it
  // has no movement state and was not stepped.
  bool stepFree();

  // Reacts to one queued hit; plain bodies ignore hits.
  virtual void receiveAttack(const HittedAttackInfo& /*hit*/) {}
  // Applies a hit to the hit points and answers the damage taken; only the
  // heroine and enemies take any.
  virtual int takeDamage(const HittedAttackInfo& /*hit*/) { return 0; }
  virtual bool isStunned() const { return false; }
  // The body was knocked down stunned (the heroine cries out).
  virtual void onStunned() {}

  // Carried by `newCarrier` (unless carried already and not forced): it
  // leaves its ground, its picture and its sounds; a carrier it had none
  // before carries it from now on.
  void attachToCarrier(const std::shared_ptr<Mover>& newCarrier, bool force);
  // Free of its carrier, its motion its own again.
  void detachFromOwner();
  // The body carrying this one, if any.
  const std::weak_ptr<Mover>& getCarrier() const { return carrier; }
  // The body this one carries, if any: its scripts' "owing mover", the one
  // it holds (IS_OWING_MOVER asks whether there is one).
  std::weak_ptr<Mover> getOwingMover() const { return carriedMover; }

  // The map hub the body is on: the hub sets it when it takes the body (the
  // heroine and her companions are handed from map to map); null while the
  // body is on none.
  std::shared_ptr<MapMediator> getHub() const { return hub.lock(); }
  void setHub(const std::weak_ptr<MapMediator>& onHub) { hub = onHub; }

 protected:
  // The picture hooks: how the body shows what its images picked (the
  // heroine shows her hand with it).
  // previous image := current; current := image.
  virtual void setImage(const std::shared_ptr<Image>& image);
  // The shown image at a frame (while the motion is fixed, -1 keeps it).
  virtual void setImageFrame(int frame);
  // The shown image from its loop start (not while the motion is fixed).
  virtual void restartMotion();
  virtual void stopMotion();
  // The stun stars' height over the position.
  virtual int getStarsOffsetY() const { return 50; }

  // The body this one carries from now on (none: it puts down what it
  // carried); the carried body's own carrier link is its own. Only the
  // character's piggyback rules call it, so it is no public setter.
  void setCarriedMover(const std::shared_ptr<Mover>& mover) { carriedMover = mover; }
  // Takes the movement state as it is, without leave or enter (characters
  // run their own change of state around it).
  void setVisitor(std::shared_ptr<MoverVisitor> v) { visitor = std::move(v); }

  // Each step of a free body, after it moved (dropped items count them).
  virtual void onFreeStep() {}
  std::shared_ptr<DrawInterface> self() { return weak_from_this().lock(); }
  // Registers the body with the drawer.
  void registerDrawn();
  // Not carried, or updated through the carrier right now.
  bool isPlacedByItself() const;
  void updateCarriedBody();
  void updateStars();
  // A body of its own kind builds itself otherwise than from the record.
  void setBody(const MoverBody& b) { body_ = b; }

 private:
  friend struct MoverTestAccess;
  // The images pick a picture and have the body show it.
  friend class MoverImages;
  // Stops every sound effect played for this body.
  void stopSounds();
  MoverMotion motion_;
  MoverBody body_;
  MoverImages images_;
  MoverHits hits_;
  int layer = -111;
  std::shared_ptr<MoverVisitor> visitor;
  std::weak_ptr<Mover> carrier;
  // The body this one carries.
  std::weak_ptr<Mover> carriedMover;
  // Set while the carrier runs this body's update: a carried body is
  // placed and animated only through its carrier.
  bool updatingThroughCarrier = false;
  mutable bool massReported = false;
  std::weak_ptr<MapMediator> hub;
};
