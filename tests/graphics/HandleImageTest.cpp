#include <gtest/gtest.h>

#include "ImageTestSupport.h"
#include "data/records/ImageRecords.h"
#include "game/GameMain.h"
#include "services/graphics/HandleImage.h"

using platform::recording::RecordingPlatform;

namespace {

class HandleImageTest : public ::testing::Test {
 protected:
  void SetUp() override { rp = imagetest::setUpWorld(); }
  void TearDown() override { imagetest::tearDownWorld(); }

  std::shared_ptr<RecordingPlatform> rp;
};

TEST_F(HandleImageTest, ScreenshotAtTheCentreCoversTheScreen) {
  const int shot = rp->captureScreen();
  HandleImage image(shot, 1);
  image.x = 640;
  image.y = 360;
  rp->clearCalls();
  image.draw();
  const std::string h = std::to_string(shot);
  EXPECT_EQ(rp->texts(),
            (std::vector<std::string>{"setBlend(1,255)", "setBright(255,255,255)",
                                      "setDrawArea(0,0,1280,720)", "draw(0,0," + h + ",true,false)",
                                      "resetDrawArea()", "setBlend(0,255)", "setBright(255,255,255)"}));
}

TEST_F(HandleImageTest, StretchesAboutItsCentreAndIntoGivenRectangles) {
  const int shot = rp->captureScreen();
  HandleImage image(shot, 1);
  image.x = 640;
  image.y = 360;
  image.scaleX = 0.5;
  image.scaleY = 0.25;
  image.blendMode = 2;
  image.alpha = 100;
  image.setDrawArea(10, 20, 30, 40);
  rp->clearCalls();
  image.draw();
  image.drawExtended(1, 2, 3, 4);
  const std::string h = std::to_string(shot);
  EXPECT_EQ(imagetest::drawCalls(*rp),
            (std::vector<std::string>{"drawStretched(320,270,960,450," + h + ",true)",
                                      "drawStretched(1,2,3,4," + h + ",true)"}));
  EXPECT_EQ(rp->callsNamed("setBlend").front().text(), "setBlend(2,100)");
  EXPECT_EQ(rp->callsNamed("setDrawArea").front().text(), "setDrawArea(10,20,30,40)");
}

TEST_F(HandleImageTest, RecordIconHoldsAUseOfItsRecordAndShowsItsFirstPicture) {
  ImageData d;
  d.directory = "image/icon/";
  d.fileName = "herb.png";
  d.totalNum = 1;
  d.xSize = d.ySize = 48;
  d.frames.resize(1);
  {
    auto icon = std::make_shared<HandleImage>(d, 900);
    EXPECT_EQ(d.useCount, 1);
    EXPECT_EQ(icon->handle, d.frames[0].handle);
    EXPECT_EQ(rp->picturePath(icon->handle), "image/icon/herb.png");
    EXPECT_EQ(icon->width, 48);
    icon->x = 100;
    icon->y = 100;
    icon->draw();
    EXPECT_EQ(imagetest::drawCalls(*rp).back(),
              "draw(76,76," + std::to_string(icon->handle) + ",true,false)");
  }
  EXPECT_EQ(d.useCount, 0);
}

}  // namespace
