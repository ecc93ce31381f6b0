// Picture records: pictures and animations, the heroine's motion frames,
// picture-glyph sheets and the tiles of ground lines.
#pragma once

#include <boost/serialization/export.hpp>
#include <boost/serialization/library_version_type.hpp>  // list.hpp uses it without including it
#include <boost/serialization/list.hpp>
#include <boost/serialization/map.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/vector.hpp>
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
  void serialize(Ar& ar, const unsigned int) {
    using boost::serialization::make_nvp;
    ar& make_nvp("drawFrame", drawFrame);
    ar& make_nvp("seName", seName);
  }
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
    void serialize(Ar& ar, const unsigned int) {
      using boost::serialization::make_nvp;
      ar& make_nvp("directory", directory);
      ar& make_nvp("fileName", fileName);
      ar& make_nvp("xCenter", xCenter);
      ar& make_nvp("yCenter", yCenter);
      ar& make_nvp("rot", rot);
      ar& make_nvp("xEx", xEx);
      ar& make_nvp("yEx", yEx);
      ar& make_nvp("opacity", opacity);
      ar& make_nvp("blend", blend);
    }
  };

  struct OneMixedFrame {
    int frame = 0;  // duration
    std::list<ImageSegmentData> segments;
    std::string seName;

    template <class Ar>
    void serialize(Ar& ar, const unsigned int) {
      using boost::serialization::make_nvp;
      ar& make_nvp("frame", frame);
      ar& make_nvp("segments", segments);
      ar& make_nvp("seName", seName);
    }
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

  template <class Ar>
  void serialize(Ar& ar, const unsigned int) {
    using boost::serialization::make_nvp;
    ar& make_nvp("directory", directory);
    ar& make_nvp("fileName", fileName);
    ar& make_nvp("totalNum", totalNum);
    ar& make_nvp("xSplit", xSplit);
    ar& make_nvp("ySplit", ySplit);
    ar& make_nvp("xSize", xSize);
    ar& make_nvp("ySize", ySize);
    ar& make_nvp("frames", frames);
    ar& make_nvp("xBody", xBody);
    ar& make_nvp("yBody", yBody);
    ar& make_nvp("xImageBias", xImageBias);
    ar& make_nvp("yImageBias", yImageBias);
    ar& make_nvp("drawLayer", drawLayer);
    ar& make_nvp("loopStartNum", loopStartNum);
    ar& make_nvp("isMixed", isMixed);
    ar& make_nvp("rot", rot);
    ar& make_nvp("isTurn", isTurn);
    ar& make_nvp("balloonPosition", balloonPosition);
    ar& make_nvp("isBalloonPositionActive", isBalloonPositionActive);
    ar& make_nvp("mixedFrames", mixedFrames);
    ar& make_nvp("xExtendRate", xExtendRate);
    ar& make_nvp("yExtendRate", yExtendRate);
  }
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
  void serialize(Ar& ar, const unsigned int) {
    using boost::serialization::make_nvp;
    ar& make_nvp("drawFrame", drawFrame);
    ar& make_nvp("weaponNum", weaponNum);
    ar& make_nvp("weaponx", weaponx);
    ar& make_nvp("weapony", weapony);
    ar& make_nvp("weaponRot", weaponRot);
    ar& make_nvp("frameName", frameName);
  }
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
  void serialize(Ar& ar, const unsigned int) {
    using boost::serialization::make_nvp;
    ar& make_nvp("imageDirName", imageDirName);
    ar& make_nvp("secondName", secondName);
    ar& make_nvp("frames", frames);
    ar& make_nvp("xSize", xSize);
    ar& make_nvp("ySize", ySize);
    ar& make_nvp("xBody", xBody);
    ar& make_nvp("yBody", yBody);
    ar& make_nvp("xImageBias", xImageBias);
    ar& make_nvp("yImageBias", yImageBias);
    ar& make_nvp("drawLayer", drawLayer);
    ar& make_nvp("loopStartNum", loopStartNum);
  }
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
  void serialize(Ar& ar, const unsigned int) {
    using boost::serialization::make_nvp;
    ar& make_nvp("directory", directory);
    ar& make_nvp("fileName", fileName);
    ar& make_nvp("totalNum", totalNum);
    ar& make_nvp("xSplit", xSplit);
    ar& make_nvp("ySplit", ySplit);
    ar& make_nvp("xSize", xSize);
    ar& make_nvp("ySize", ySize);
    ar& make_nvp("layer", layer);
    ar& make_nvp("rows", rows);
  }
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
  void serialize(Ar& ar, const unsigned int) {
    using boost::serialization::make_nvp;
    ar& make_nvp("fileName", fileName);
    ar& make_nvp("interval", interval);
  }
};

// Stored by value only (see MapRecords.h).
BOOST_CLASS_EXPORT_KEY2(ImageData, "ImageData")
