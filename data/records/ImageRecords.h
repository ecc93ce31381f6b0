// Picture records: pictures and animations, the heroine's motion frames,
// picture-glyph sheets and the tiles of ground lines.
#pragma once

#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/records/RecordBasics.h"

// One frame of a picture record.
struct HandleAndDrawFrame {
  int drawFrame = 0;   // duration
  std::string seName;  // played when the frame shows; empty or "null" = none
  int handle = -1;     // graph handle, not stored

  template <class Ar>
  void serialize(Ar& ar, unsigned int version);
};

// One picture or animation. Loading and releasing the pictures belongs to
// the image classes, reached through their hooks.
class ImageData : public ReleasableData {
 public:
  // One part picture of a composed frame.
  struct ImageSegmentData {
    // The shared picture of a segment; defined by the image classes.
    struct ImageSegmentHandleData;

    std::string directory;
    std::string fileName;
    int xCenter = 0;
    int yCenter = 0;
    double rot = 0.0;
    double xEx = 0.0;
    double yEx = 0.0;
    int opacity = 0;
    int blend = 0;
    // Not stored.
    bool loaded = false;
    std::weak_ptr<ImageSegmentHandleData> handleData;

    template <class Ar>
    void serialize(Ar& ar, unsigned int version);
  };

  struct OneMixedFrame {
    int frame = 0;  // duration
    std::list<ImageSegmentData> segments;
    std::string seName;

    template <class Ar>
    void serialize(Ar& ar, unsigned int version);
  };

  std::string directory;
  std::string fileName;
  int totalNum = 0;
  int xSplit = 0;
  int ySplit = 0;
  int xSize = 0;
  int ySize = 0;
  std::vector<HandleAndDrawFrame> frames;
  int xBody = 0;
  int yBody = 0;
  int xImageBias = 0;
  int yImageBias = 0;
  int drawLayer = 0;
  int loopStartNum = 0;
  bool isMixed = false;
  double rot = 0.0;
  bool isTurn = false;
  Point<float> balloonPosition;
  bool isBalloonPositionActive = false;
  std::vector<OneMixedFrame> mixedFrames;
  double xExtendRate = 1.0;
  double yExtendRate = 1.0;
  // Not stored.
  bool loaded = false;

  bool load() override;
  bool release() override;
  std::string getPath() const override { return directory + fileName; }
  // Cut from a file of its own (not mixed from other records): what a
  // loader can read ahead.
  bool hasOwnPicture() const { return !isMixed && !frames.empty(); }

  template <class Ar>
  void serialize(Ar& ar, unsigned int version);
};

// Weapon placement in one frame of a heroine motion.
struct OnePlayerFrame {
  int drawFrame = 0;
  int weaponNum = 0;
  int weaponx = 0;
  int weapony = 0;
  double weaponRot = 0.0;
  std::string frameName;

  template <class Ar>
  void serialize(Ar& ar, unsigned int version);
};

struct PlayerImageData {
  std::string imageDirName;
  std::string secondName;
  std::vector<OnePlayerFrame> frames;
  int xSize = 0;
  int ySize = 0;
  int xBody = 0;
  int yBody = 0;
  int xImageBias = 0;
  int yImageBias = 0;
  int drawLayer = 0;
  int loopStartNum = 0;

  template <class Ar>
  void serialize(Ar& ar, unsigned int version);
};

// A picture sheet of glyphs; `rows` holds the characters of each sheet row.
struct ImageTextData {
  std::string directory;
  std::string fileName;
  int totalNum = 0;
  int xSplit = 0;
  int ySplit = 0;
  int xSize = 0;
  int ySize = 0;
  int layer = 0;
  std::vector<std::string> rows;
  // Not stored: filled by the image text on first use.
  bool loaded = false;
  std::map<std::string, int> glyphIndex;

  template <class Ar>
  void serialize(Ar& ar, unsigned int version);
};

// Floor, ceiling and wall tiles of ground lines (the facade names it
// SolidDataFacade::FloorImageData).
struct FloorImageData {
  std::string fileName;  // under "image/C/g/"
  int interval = 0;
  // Not stored: loaded on first use by the ground lines.
  int handle = -1;
  bool loaded = false;

  template <class Ar>
  void serialize(Ar& ar, unsigned int version);
};
