#include <gtest/gtest.h>

#include "ImageTestSupport.h"
#include "game/world/actors/Mover.h"
#include "data/records/ImageRecords.h"
#include "data/records/MapRecords.h"
#include "services/graphics/ImageSegments.h"
#include "services/graphics/MixedImage.h"
#include "platform/Log.h"
#include "support/MoverInside.h"
#include "support/Sounds.h"

using platform::recording::RecordingPlatform;

namespace {

ImageData::ImageSegmentData part(const std::string& file, int xCenter, int opacity = 255, int blend = 1) {
  ImageData::ImageSegmentData s;
  s.directory = "image/parts/";
  s.fileName = file;
  s.xCenter = xCenter;
  s.xEx = s.yEx = 1.0;
  s.opacity = opacity;
  s.blend = blend;
  return s;
}

// Four frames of one step each, every frame one segment.
ImageData mixed(int loopStart) {
  ImageData d;
  d.directory = "image/";
  d.fileName = "golem.png";
  d.isMixed = true;
  d.loopStartNum = loopStart;
  for (int i = 0; i < 4; ++i) {
    ImageData::OneMixedFrame f;
    f.frame = 0;
    f.segments.push_back(part("arm.png", 10));
    d.mixedFrames.push_back(f);
  }
  return d;
}

class MixedImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rp = imagetest::setUpWorld();
    rp->setPictureSize("image/parts/arm.png", 20, 20);
  }
  void TearDown() override {
    imageSegmentHandles().clear();
    imagetest::tearDownWorld();
  }

  std::shared_ptr<RecordingPlatform> rp;
};

TEST_F(MixedImageTest, AlwaysLoopsToTheLoopStartAndNeverFinishes) {
  ImageData d = mixed(2);
  auto image = std::make_shared<MixedImage>(d, false, false, nullptr, 1.0);
  image->setLoop(false);
  std::vector<int> shown;
  for (int i = 0; i < 7; ++i) {
    image->update();
    shown.push_back(static_cast<int>(image->currentMixed));
    nextUpdateStep();
  }
  EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 3, 2, 3, 2}));
  EXPECT_FALSE(image->isFinished());
  EXPECT_EQ(image->getFrameIndex(), 2);
}

TEST_F(MixedImageTest, SegmentsArePlacedByFacingAndTurnButMirroredByFacingOnly) {
  struct Case {
    bool facingLeft, turn;
    const char* expected;
  };
  const Case cases[] = {
      {false, false, "draw(640,350,H,true,false)"},
      {true, false, "draw(620,350,H,true,true)"},
      {true, true, "draw(640,350,H,true,true)"},
      {false, true, "draw(620,350,H,true,false)"},
  };
  ImageData d = mixed(0);
  for (const Case& c : cases) {
    auto image = std::make_shared<MixedImage>(d, false, false, nullptr, 1.0);
    image->facingLeft = c.facingLeft;
    image->setTurn(c.turn);
    rp->clearCalls();
    EXPECT_TRUE(image->drawImage());
    std::string expected = c.expected;
    expected.replace(expected.find('H'), 1, std::to_string(image->mixedFrames[0].segments.front()->handle));
    EXPECT_EQ(imagetest::drawCalls(*rp), std::vector<std::string>{expected})
        << "facingLeft " << c.facingLeft << " turn " << c.turn;
  }
}

TEST_F(MixedImageTest, OwnerFacingLeftPlacesAndMirrorsTheSegments) {
  ImageData d = mixed(0);
  auto owner = imagetest::makeOwner(0, 0);
  owner->motion().face(true);
  auto image = std::make_shared<MixedImage>(d, false, true, owner, 1.0);
  const std::string h = std::to_string(image->mixedFrames[0].segments.front()->handle);
  EXPECT_TRUE(image->drawImage());
  EXPECT_EQ(imagetest::drawCalls(*rp), std::vector<std::string>{"draw(620,350," + h + ",true,true)"});
  // Once the owner is gone the image's own facing (right) counts.
  owner.reset();
  rp->clearCalls();
  EXPECT_TRUE(image->drawImage());
  EXPECT_EQ(imagetest::drawCalls(*rp), std::vector<std::string>{"draw(640,350," + h + ",true,false)"});
}

TEST_F(MixedImageTest, RotatedImageTurnsItsSegmentsAboutItsPosition) {
  ImageData d = mixed(0);
  auto image = std::make_shared<MixedImage>(d, false, false, nullptr, 1.0);
  image->rot = 90;
  image->drawImage();
  const std::string h = std::to_string(image->mixedFrames[0].segments.front()->handle);
  // 10 to the right, turned a quarter clockwise on the screen, lies 10 below.
  EXPECT_EQ(imagetest::drawCalls(*rp),
            (std::vector<std::string>{"drawRotatedAt(640,370,10,10,1,1,1.5708," + h + ",true,false)"}));
}

TEST_F(MixedImageTest, SegmentOpacityMultipliesIntoTheBlendParameter) {
  struct Case {
    int alpha, opacity, blend;
    const char* expected;
  };
  const Case cases[] = {
      {128, 128, 1, "setBlend(1,64)"},
      {255, 255, 1, "setBlend(0,255)"},
      {200, 255, 1, "setBlend(1,200)"},
      {255, 255, 2, "setBlend(2,255)"},
  };
  for (const Case& c : cases) {
    ImageData d = mixed(0);
    d.mixedFrames[0].segments.front() = part("arm.png", 0, c.opacity, c.blend);
    auto image = std::make_shared<MixedImage>(d, true, false, nullptr, 1.0);
    image->alpha = c.alpha;
    rp->clearCalls();
    image->drawImage();
    ASSERT_FALSE(rp->callsNamed("setBlend").empty());
    EXPECT_EQ(rp->callsNamed("setBlend").front().text(), c.expected) << c.alpha << " " << c.opacity;
    // No blending once the frame is drawn.
    EXPECT_EQ(rp->last("setBlend")->text(), "setBlend(0,255)");
  }
}

TEST_F(MixedImageTest, SegmentsOfOnePathShareOnePicture) {
  ImageData d = mixed(0);
  ImageData other = mixed(0);
  auto a = std::make_shared<MixedImage>(d, false, false, nullptr, 1.0);
  auto b = std::make_shared<MixedImage>(other, false, false, nullptr, 1.0);
  EXPECT_EQ(rp->count("loadPicture"), 1);
  const int h = a->mixedFrames[3].segments.front()->handle;
  EXPECT_EQ(b->mixedFrames[0].segments.front()->handle, h);
  EXPECT_TRUE(rp->pictureLive(h));

  platform::LogCapture log;
  platform::VerboseLog traces;
  imageSegmentHandles().at("image/parts/arm.png")->release();
  EXPECT_FALSE(rp->pictureLive(h));
  EXPECT_EQ(log.lines(), std::vector<std::string>{"released : image/parts/arm.png"});
  // A mixed record has no pictures of its own to release.
  EXPECT_FALSE(d.release());
}

TEST_F(MixedImageTest, WrongFrameNumbersAreReportedAndChangeNothing) {
  ImageData d = mixed(0);
  auto image = std::make_shared<MixedImage>(d, false, false, nullptr, 1.0);
  platform::LogCapture log;
  image->setFrame(4);
  EXPECT_EQ(log.lines(), std::vector<std::string>{"golem.pngの4は不正な画像番号です。最大値は3"});
  EXPECT_FALSE(image->isHeld());
  image->setFrame(3);
  EXPECT_TRUE(image->isHeld());
  EXPECT_EQ(image->currentMixed, 3u);
  image->showFromLoopStart();
  EXPECT_FALSE(image->isHeld());
  EXPECT_EQ(image->currentMixed, 0u);
  EXPECT_TRUE(image->isRegistered());
}

TEST_F(MixedImageTest, MixedPlacementWithoutRecordDrawsNothing) {
  BgImageData p;
  p.isMixedImage = true;
  auto image = std::make_shared<MixedImage>(p, nullptr, nullptr);
  EXPECT_FALSE(image->drawImage());
  image->update();
  EXPECT_TRUE(rp->calls().empty());
}

}  // namespace
