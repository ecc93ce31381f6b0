// An animated image whose every frame is composed of part pictures
// ("segments"), each with its own offset, rotation, stretch, opacity and
// blend mode. It always loops and never finishes.
#pragma once

#include <list>
#include <memory>
#include <string>
#include <vector>

#include "services/graphics/Image.h"

class MixedImage : public Image {
 public:
  // One part picture of a frame, copied from the record's segment.
  struct ImageSegment {
    std::string directory;
    std::string fileName;
    // Offset of the segment's centre from the image position, before stretching.
    int xCenter = 0;
    int yCenter = 0;
    double rot = 0.0;
    double xEx = 1.0;
    double yEx = 1.0;
    // -1 until measured from the picture.
    int width = -1;
    int height = -1;
    // Multiplied into the image's alpha.
    int opacity = 255;
    int blend = 1;
    // Shared by every segment of the same path.
    int handle = -1;
  };

  struct MixedFrame {
    int frame = 0;
    std::list<std::shared_ptr<ImageSegment>> segments;
    std::string seName;
  };

  MixedImage(ImageData& record, bool screenSpace, bool followOwnerFacing, const std::shared_ptr<Anchor>& owner,
             double depth);
  // A mixed background placement; `record` is the image record found for it
  // (looked up with the lookup's messages), or null: nothing is drawn then.
  MixedImage(const BgImageData& placement, ImageData* record, const std::shared_ptr<Anchor>& owner);
  ~MixedImage() override;

  void update() override;
  void setFrame(int n) override;
  void jumpToLoopStart() override;
  void rewind() override;
  bool drawImage() override;

  int getFrameCount() const override { return static_cast<int>(mixedFrames.size()); }

 protected:
  void selectFrame(std::size_t i) override { currentMixed = i; }
  const std::string& currentFrameSound() const override { return mixedFrames[currentMixed].seName; }

 public:

  std::vector<MixedFrame> mixedFrames;
  // Index into mixedFrames of the frame shown now.
  std::size_t currentMixed = 0;

 private:
  void takeMixedFrames(ImageData& record);
  void drawSegment(ImageSegment& seg, double z, double s, bool drawnLeft, bool smooth);
};
