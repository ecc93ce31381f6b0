// The body of everything that moves on the field: its position and facing,
// the motion images it can show and the one shown, hit effects following it,
// the stun stars, and the carrier links (one body carrying another).
// Physics, movement states and water come with the movement code.
#pragma once

#include <climits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "actors/Thing.h"
#include "core/Coordinates.h"
#include "core/Anchor.h"
#include "core/Counter.h"
#include "graphics/DrawInterface.h"

class CharaData;
class GroundLine;
class Image;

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

class Mover : public Thing,
              public Anchor,
              public DrawInterface,
              public std::enable_shared_from_this<Mover>,
              public Counter<Mover> {
 public:
  struct HittedAttackInfo {};

  Mover();
  // Mass, body, damage thresholds, flags, layer and image directory from the
  // character's record.
  explicit Mover(const CharaData& record);
  ~Mover() override;

  int getThingType() const override { return MOVER; }
  Coordinates getPos() const override { return pos; }

  // Draws the current motion image; false when there is none.
  virtual bool drawImage();
  virtual void setImageFrame(int frame);
  virtual void restartMotion();
  // Shows the first of the names the motion images hold, else "stand.png".
  // A request for the image already shown changes nothing.
  virtual void changeMotion(const std::string& name1, const std::string& name2, const std::string& name3);
  virtual void changeMotion2(const std::string& name1, const std::string& name2);
  virtual void stopMotion();
  virtual void setImage(const std::shared_ptr<Image>& image);
  bool isDrawnLeft() const override { return facingLeft; }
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
  std::shared_ptr<Image> findMotionImage(const std::string& name) const;
  Coordinates getMotionImageBias() const;
  // Makes the (hidden) stun stars from "image/Ef/stars.png", owned by `owner`.
  void attachStarsImage(const std::shared_ptr<Mover>& owner);
  // Effect images follow the body; finished ones are dropped.
  void updateEffects();

  void attachToCarrier(const std::shared_ptr<Mover>& newCarrier, bool force);
  void detachFromOwner();
  void setCarriedMover(const std::shared_ptr<Mover>& mover) { carriedMover = mover; }
  std::weak_ptr<Mover> getOwingMover() const { return carriedMover; }
  // Stops every sound effect played for this body.
  void stopSounds();

  const std::string& getImageDirName() const { return imageDirName; }
  std::shared_ptr<GroundLine> getGroundLine() const { return groundLine; }
  double getSubmergedRate() const { return submergedRate; }

  Coordinates pos;
  // Motion images by file name.
  std::map<std::string, std::shared_ptr<Image>> motionImages;
  double mass = 20.0;
  bool facingLeft = false;
  int bodyWidth = 50;
  int bodyHeight = 50;
  int bodyShiftY = 0;
  std::weak_ptr<Image> currentImage;
  std::weak_ptr<Image> previousImage;
  int kbDamage = INT_MAX;
  int stunDamage = INT_MAX;
  bool zettaiStopFlag = false;
  bool poisonResistance = false;
  // While set, motion changes are refused and the image follows imageChange.
  bool motionFixed = false;
  ImageChangeInfo imageChange;
  std::vector<std::shared_ptr<Image>> effectImages;
  std::vector<HittedAttackInfo> hittedAttackInfos;
  std::shared_ptr<GroundLine> groundLine;
  double submergedRate = 0.0;
  std::weak_ptr<Mover> carrier;
  // The body this one carries.
  std::weak_ptr<Mover> carriedMover;
  // Outer key of the image table under which the motion images are found.
  std::string imageDirName;
  int layer = -111;
  std::shared_ptr<Image> starsImage;

 protected:
  std::shared_ptr<DrawInterface> self() { return weak_from_this().lock(); }
  // Registers the body with the drawer.
  void registerDrawn();

 private:
  // Set while the carrier runs this body's update: a carried body is
  // placed and animated only through its carrier.
  bool updatingThroughCarrier = false;
};
