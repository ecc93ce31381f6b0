// A body's pictures: the motion images it can show by file name, which one
// it shows, the hit effects following it, its stun stars, and what a
// running skill changes of its picture. The images pick the picture; the
// body shows it (Mover's picture hooks: the heroine pairs a hand with it).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/world/actors/MotionName.h"
#include "core/Coordinates.h"

class Image;
class Mover;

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

class MoverImages {
 public:
  explicit MoverImages(Mover& owner, std::string imageDirName = {})
      : owner_(owner), imageDirName_(std::move(imageDirName)) {}
  MoverImages(const MoverImages&) = delete;
  MoverImages& operator=(const MoverImages&) = delete;

  // Shows the first of the names the motion images hold, else "stand.png".
  // A request for the image already shown changes nothing.
  void changeMotion(const std::string& name1, const std::string& name2, const std::string& name3);
  // The same by interned names: a request repeated while the table and the
  // shown image stay as they were is answered without a lookup.
  void changeMotion(MotionName name1, MotionName name2, MotionName name3);
  // changeMotion with two names: "stand.png" is the third.
  void changeMotion2(const std::string& name1, const std::string& name2);
  void changeMotion2(MotionName name1, MotionName name2);
  // Shows the image of the change's name at its frame (else of its fallback
  // name at the fallback frame), and keeps the change's offset, angle and
  // mirroring for the motion-fixed drawing.
  void changeImage(const ImageChangeInfo& info);
  // Shows another picture of the body's own image directory under an
  // existing motion name.
  void replaceImage(const std::string& motionName, const std::string& fileName);
  // The shown image at a frame, from its loop start, or stopped (the body's
  // picture hooks).
  void setImageFrame(int frame);
  void restartMotion();
  void stopMotion();

  // Motion images by file name; one of them is shown.
  const std::map<std::string, std::shared_ptr<Image>>& table() const { return motionImages_; }
  std::shared_ptr<Image> findMotionImage(const std::string& name) const;
  // Puts the image in the table under that name, replacing any there.
  void putMotionImage(const std::string& name, const std::shared_ptr<Image>& image);
  // Outer key of the image table under which the motion images are found.
  const std::string& dirName() const { return imageDirName_; }

  std::shared_ptr<Image> current() const { return current_.lock(); }
  // The image shown before the current one.
  std::shared_ptr<Image> previous() const { return previous_.lock(); }
  // File name of the current motion image; "" without one.
  std::string getMotionImageName() const;
  // The current motion image's file name is `file` (getMotionImageName).
  bool showsPicture(MotionName file) const;
  // The image shown is the one the table holds under `name`.
  bool showsMotion(MotionName name) const;
  Coordinates getMotionImageBias() const;

  // The hit effects following the body until they have played.
  const std::vector<std::shared_ptr<Image>>& effects() const { return effects_; }
  void addEffect(const std::shared_ptr<Image>& effect) { effects_.push_back(effect); }
  // Effect images follow the body to `pos`; finished ones are dropped.
  void updateEffects(const Coordinates& pos);
  // Makes the (hidden) stun stars from "image/Ef/stars.png", owned by `owner`.
  void attachStarsImage(const std::shared_ptr<Mover>& owner);
  // The stun stars (attachStarsImage), or none.
  const std::shared_ptr<Image>& stars() const { return stars_; }

  // While fixed, motion changes are refused and the image follows the
  // image change.
  bool motionFixed() const { return motionFixed_; }
  void fixMotion(bool on) { motionFixed_ = on; }
  // The last image change asked for.
  const ImageChangeInfo& imageChange() const { return imageChange_; }
  // Kept as it is for the motion-fixed drawing; changeImage shows one.
  void keepImageChange(const ImageChangeInfo& info) { imageChange_ = info; }
  // The skill is over: the motion free, the image change neither moved,
  // turned nor mirrored (its picture is remembered).
  void clearModifiers();

 private:
  // The body installs what it shows and forgets it when carried.
  friend class Mover;
  // Tests look for pictures in a folder of their own (tests/support).
  friend struct MoverTestAccess;
  // previous := current; current := image.
  void install(const std::shared_ptr<Image>& image);
  void forgetCurrent();

  Mover& owner_;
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
  } cache_;
  // The shown image is the table's, as it was taken from it.
  bool shownFromTable() const { return cache_.shownFromTable != 0 && cache_.shownFromTable == cache_.table; }
  std::map<std::string, std::shared_ptr<Image>> motionImages_;
  std::weak_ptr<Image> current_;
  std::weak_ptr<Image> previous_;
  std::vector<std::shared_ptr<Image>> effects_;
  std::shared_ptr<Image> stars_;
  std::string imageDirName_;
  bool motionFixed_ = false;
  ImageChangeInfo imageChange_;
};
