// The body of everything that moves on the field: its position and facing,
// the motion images it can show and the one shown, hit effects following it,
// the stun stars, and the carrier links (one body carrying another).
// Its physics step lives in the movement states (MoverVisitor).
#pragma once

#include <climits>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "actors/Attack.h"
#include "actors/MotionName.h"
#include "actors/Thing.h"
#include "core/Anchor.h"
#include "core/Coordinates.h"
#include "core/Counter.h"
#include "graphics/DrawInterface.h"
#include "map/SpatialPartition.h"

class Attack;
class Chara;
class CharaData;
struct lua_State;

// The script states of an attacker's weapons, kept alive with a queued hit.
using WeaponScripts = std::vector<std::shared_ptr<lua_State>>;
class GroundLine;
class Image;
class MapMediator;
class MoverVisitor;
class Water;

// A change of the shown motion image asked for by a skill or a script: the
// image of `name` at `frame`, else of `fallbackName` at `fallbackFrame`,
// drawn at an offset, turned and possibly mirrored.
struct ImageChangeInfo {
  std::string name;
  std::string fallbackName;
  int frame = 0;
  int fallbackFrame = 0;
  double offsetX = 0.0;
  double offsetY = 0.0;
  int angle = 0;
  bool reverse = false;
};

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
  // The body never moves by its own step.
  bool zettaiStopFlag = false;
  bool poisonResistance = false;
};

// Where a body is and how it moves: the state its movement states step
// (MoverVisitor) and the map's collision resolves.
struct MoverPhysics {
  Coordinates pos;
  Coordinates vel;
  // The velocity the last physics step left: the momentum of the next one.
  Coordinates lastMove;
  bool facingLeft = false;
  std::weak_ptr<GroundLine> groundLine;
  std::weak_ptr<GroundLine> lastGroundLine;
  // Where the body last came down on a line from the air.
  Coordinates lastLandPos;
  // It hit a ceiling: the jump state takes no input in the next step.
  bool hitCeiling = false;
  std::weak_ptr<Water> water;
  // How deep it is in that water, 0 (out) to 1.
  double submergedRate = 0.0;
};

// What a running skill changes of its owner's body and picture.
struct MoverModifiers {
  double gravityDependence = 1.0;
  bool frictionEnabled = true;
  // While set the body never slips on steep lines.
  bool dashUp = false;
  // While set, motion changes are refused and the image follows imageChange.
  bool motionFixed = false;
  ImageChangeInfo imageChange;
};

class Mover : public Thing,
              public Anchor,
              public DrawInterface,
              public Spatialized<int>,
              public std::enable_shared_from_this<Mover>,
              public Counter<Mover> {
 public:
  // A hit found during a frame, queued on the body and applied in its own
  // step: what the attack was like at the moment it hit.
  struct HittedAttackInfo {
    int power = 0;
    int damage = 0;
    std::string effectName;
    double effectAngle = 0.0;
    bool facingLeft = false;
    int kbKind = 0;
    Coordinates kbVector;
    int kbPower = 0;
    Coordinates attackPos;
    Coordinates attackVel;
    WeaponScripts weaponScripts;
    bool addVelocity = false;
    bool grab = false;
    double criticalRate = 0.0;
    std::weak_ptr<Chara> owner;
  };

  Mover();
  // Mass, body, damage thresholds, flags, layer and image directory from the
  // character's record.
  explicit Mover(const CharaData& record);
  ~Mover() override;

  int getThingType() const override { return MOVER; }
  Coordinates getPos() const override { return physics_.pos; }

  // Draws the current motion image; false when there is none.
  virtual bool drawImage();
  virtual void setImageFrame(int frame);
  virtual void restartMotion();
  // Shows the first of the names the motion images hold, else "stand.png".
  // A request for the image already shown changes nothing.
  virtual void changeMotion(const std::string& name1, const std::string& name2, const std::string& name3);
  virtual void changeMotion2(const std::string& name1, const std::string& name2);
  // The same by interned names: a request repeated while the table and the
  // shown image stay as they were is answered without a lookup.
  void changeMotion(MotionName name1, MotionName name2, MotionName name3);
  void changeMotion2(MotionName name1, MotionName name2);
  virtual void stopMotion();
  virtual void setImage(const std::shared_ptr<Image>& image);
  bool isDrawnLeft() const override { return physics_.facingLeft; }
  int anchorSerial() const override { return getSerial(); }
  // The footstep of the line it stands on; "foot_water" while wading, none
  // in the air or deeper in water.
  std::string footstepSE() const override;
  virtual int getStarsOffsetY() const { return 50; }

  // The drawable: the body on the play plane at its own layer.
  void draw() override;
  void update() override;
  double getDepth() const override { return 1.0; }
  int getLayer() const override { return layer; }
  void show() override;
  void hide() override;

  void changeImage(const ImageChangeInfo& info);
  // Shows another picture of the body's own image directory under an
  // existing motion name.
  void replaceImage(const std::string& motionName, const std::string& fileName);
  // File name of the current motion image; "" without one.
  std::string getMotionImageName() const;
  // The current motion image's file name is `file` (getMotionImageName).
  bool showsPicture(MotionName file) const;
  // The image shown is the one the table holds under `name`.
  bool showsMotion(MotionName name) const;
  std::shared_ptr<Image> findMotionImage(const std::string& name) const;
  Coordinates getMotionImageBias() const;
  // Makes the (hidden) stun stars from "image/Ef/stars.png", owned by `owner`.
  void attachStarsImage(const std::shared_ptr<Mover>& owner);
  // Effect images follow the body; finished ones are dropped.
  void updateEffects();

  void attachToCarrier(const std::shared_ptr<Mover>& newCarrier, bool force);
  void detachFromOwner();
  void setCarriedMover(const std::shared_ptr<Mover>& mover) { carriedMover = mover; }
  // The body carrying this one, if any.
  const std::weak_ptr<Mover>& getCarrier() const { return carrier; }
  std::weak_ptr<Mover> getOwingMover() const { return carriedMover; }
  // Stops every sound effect played for this body.
  void stopSounds();

  const std::string& getImageDirName() const { return imageDirName; }
  double getSubmergedRate() const { return physics_.submergedRate; }

  // The bounding box, for the grids.
  int getLeft() const override;
  int getRight() const override;
  int getBottom() const override;
  int getTop() const override;

  // The map hub the body is on: the hub sets it when it takes the body (the
  // heroine and her companions are handed from map to map); null while the
  // body is on none.
  std::shared_ptr<MapMediator> getHub() const { return hub.lock(); }
  void setHub(const std::weak_ptr<MapMediator>& onHub) { hub = onHub; }

  // Movement.
  std::weak_ptr<GroundLine> getGroundLine() const { return physics_.groundLine; }
  std::weak_ptr<GroundLine> getLastGroundLine() const { return physics_.lastGroundLine; }
  // Also remembered as the last line stood on.
  void setGroundLine(const std::shared_ptr<GroundLine>& line);
  const std::shared_ptr<MoverVisitor>& getVisitor() const { return visitor; }
  void setVisitor(std::shared_ptr<MoverVisitor> v) { visitor = std::move(v); }
  std::weak_ptr<Water> getWater() const { return physics_.water; }
  bool isInAir() const { return physics_.groundLine.expired(); }
  // Plain bodies take the plain states by kind, without leave or enter.
  virtual void changeVisitor(int kind);
  // The state change when the body loses its ground.
  void toAir();
  // Standing on a line steeper than its slip angle, with no water, no
  // dash-up and no conveyor.
  bool isSlipCase() const;
  virtual double getAirCof() const;
  double getTerminalVelocity() const;
  // Strict overlap of the attack's box with the body's box.
  bool isHitBy(const Attack& attack) const;
  bool isHitBy(const Attack::Box& box) const;
  // Queues the record of a hit by the attack, damage included.
  void addHittedAttack(const std::shared_ptr<Attack>& attack);
  // The same with what the search read of the attack (Attack::strike).
  void addHittedAttack(const Attack& attack, const Attack::Strike& strike);
  // The hits queued in this frame, in the order found.
  const std::vector<HittedAttackInfo>& getQueuedHits() const { return hittedAttackInfos; }
  bool hasQueuedHits() const { return !hittedAttackInfos.empty(); }
  // The first queued hit, taken off the queue.
  HittedAttackInfo takeQueuedHit();
  // Forgets the queued hits (a map change).
  void clearQueuedHits() { hittedAttackInfos.clear(); }
  // A hit was received; the movement state's motion answers it once.
  void noteHit() { wasHit = true; }
  // Whether a hit was received since the last answer; forgets it.
  bool takeHitNote() {
    const bool hit = wasHit;
    wasHit = false;
    return hit;
  }
  // Reacts to one queued hit; plain bodies ignore hits.
  virtual void receiveAttack(const HittedAttackInfo& /*hit*/) {}
  // Applies a hit to the hit points and answers the damage taken; only the
  // heroine and enemies take any.
  virtual int takeDamage(const HittedAttackInfo& /*hit*/) { return 0; }
  virtual bool isStunned() const { return false; }
  // The body was knocked down stunned (the heroine cries out).
  virtual void onStunned() {}
  // One step of a free body (dropped items and other movers the map steps):
  // its movement state moves it, then it takes its velocity. False when it
  // has no movement state and was not stepped.
  bool stepFree();
  // The air friction divides by the mass: a mass of 0 or below skips it.
  // Reported once per body.
  bool usableMass() const;
  // Where the body is and how it moves. The movement states step it; the
  // rest of the game moves a body through the verbs below.
  const MoverPhysics& physics() const { return physics_; }
  // Put there at once (a placement, a script, a carrier).
  void placeAt(const Coordinates& p) { physics_.pos = p; }
  // The displacement of the body's next move.
  void setVelocity(const Coordinates& v) { physics_.vel = v; }
  // Takes the displacement: the position moves by the velocity.
  void moveByVelocity() { physics_.pos = physics_.pos.plus(physics_.vel); }
  // No velocity and no momentum left.
  void stopMoving() { physics_.vel = physics_.lastMove = Coordinates(); }
  // The momentum the next step starts from (a thrown body).
  void setLastMove(const Coordinates& v) { physics_.lastMove = v; }
  // A step starts: the momentum becomes the velocity.
  void takeLastMove() {
    physics_.vel = physics_.lastMove;
    physics_.lastMove = Coordinates();
  }
  void setFacingLeft(bool left) { physics_.facingLeft = left; }
  // The line stood on is also the last one stood on.
  void rememberGroundLine() {
    if (std::shared_ptr<GroundLine> line = physics_.groundLine.lock()) physics_.lastGroundLine = line;
  }
  // In that water, submerged to `rate`; or out of any.
  void wadeIn(const std::weak_ptr<Water>& in, double rate) {
    physics_.water = in;
    physics_.submergedRate = rate;
  }
  void leaveWater() {
    physics_.water.reset();
    physics_.submergedRate = 0;
  }

  // Motion images by file name; one of them is shown.
  const std::map<std::string, std::shared_ptr<Image>>& getMotionImages() const { return motionImages; }
  // Replaces any image of that name.
  void setMotionImage(const std::string& name, const std::shared_ptr<Image>& image);
  std::shared_ptr<Image> getCurrentImage() const { return currentImage.lock(); }
  // The hit effects following the body until they have played.
  void addEffectImage(const std::shared_ptr<Image>& effect) { effectImages.push_back(effect); }
  // The stun stars (attachStarsImage), or none.
  const std::shared_ptr<Image>& getStarsImage() const { return starsImage; }
  // The body's own layer (a script moves it to another).
  void setBodyLayer(int n) { layer = n; }

  // What the running skill changes of the body.
  const MoverModifiers& bodyModifiers() const { return bodyMods_; }
  void setGravityDependence(double d) { bodyMods_.gravityDependence = d; }
  void enableFriction(bool on) { bodyMods_.frictionEnabled = on; }
  void setDashUp(bool on) { bodyMods_.dashUp = on; }
  void fixMotion(bool on) { bodyMods_.motionFixed = on; }
  // Kept as it is (changeImage shows it at once).
  void setImageChange(const ImageChangeInfo& info) { bodyMods_.imageChange = info; }
  // The skill is over: gravity, friction and slipping as usual, the motion
  // free, the image change neither moved, turned nor mirrored (its picture
  // is remembered).
  void clearBodyModifiers();

  // The build of the body.
  const MoverBody& body() const { return body_; }
  // The body's box (the heroine crouches, AI scripts reshape theirs).
  void resizeBody(int width, int height, int shiftY) {
    body_.bodyWidth = width;
    body_.bodyHeight = height;
    body_.bodyShiftY = shiftY;
  }

 protected:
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
  // The movement states are the body's own physics, kept apart as
  // strategies: they step this state directly (MoverVisitor::physicsOf).
  friend class MoverVisitor;
  MoverPhysics physics_;
  MoverBody body_;
  MoverModifiers bodyMods_;
  // What the quick motion answers rest on (changeMotion, showsPicture,
  // showsMotion): the table's version, raised by every change of it; the
  // shown image's, raised by every change of it; the table version under
  // which the shown image was taken from the table (0: not known to be), with
  // its name there and its file name; whether an image stands in the table
  // under two names; and the last request, which left the image it chose
  // shown, with the versions it was answered under.
  struct MotionCache {
    std::uint32_t table = 1;
    std::uint32_t shown = 0;
    std::uint32_t shownFromTable = 0;
    MotionName shownKey;
    MotionName shownPicture;
    bool tableAliases = false;
    MotionName request[3];
    std::uint32_t requestTable = 0;
    std::uint32_t requestShown = 0;
  } motionCache_;
  // The shown image is the table's, as it was taken from it.
  bool shownFromTable() const {
    return motionCache_.shownFromTable != 0 && motionCache_.shownFromTable == motionCache_.table;
  }
  void forgetCurrentImage();
  // Motion images by file name.
  std::map<std::string, std::shared_ptr<Image>> motionImages;
  std::weak_ptr<Image> currentImage;
  std::weak_ptr<Image> previousImage;
  std::vector<std::shared_ptr<Image>> effectImages;
  std::shared_ptr<Image> starsImage;
  // Outer key of the image table under which the motion images are found.
  std::string imageDirName;
  int layer = -111;
  // In the order found; the body keeps the room from step to step.
  std::vector<HittedAttackInfo> hittedAttackInfos;
  bool wasHit = false;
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
