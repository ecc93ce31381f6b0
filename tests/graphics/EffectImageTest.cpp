#include <gtest/gtest.h>

#include "ImageTestSupport.h"
#include "game/world/actors/Mover.h"
#include "data/records/ImageRecords.h"
#include "game/GameMain.h"
#include "services/graphics/Drawer.h"
#include "services/graphics/EffectImage.h"
#include "services/graphics/Image.h"
#include "services/graphics/MixedImage.h"
#include "support/GameMainProbe.h"
#include "support/MoverInside.h"
#include "support/Sounds.h"

using platform::recording::RecordingPlatform;

namespace {

ImageData slash() {
  ImageData d;
  d.directory = "image/effect/";
  d.fileName = "slash.png";
  d.totalNum = 3;
  d.xSplit = 3;
  d.ySplit = 1;
  d.xSize = d.ySize = 32;
  d.frames.resize(3);
  return d;
}

class EffectImageTest : public ::testing::Test {
 protected:
  void SetUp() override { rp = imagetest::setUpWorld(); }
  void TearDown() override { imagetest::tearDownWorld(); }

  std::shared_ptr<EffectImage> effect(ImageData* d, int lifetime,
                                      const std::shared_ptr<Mover>& owner = nullptr, bool followOwner = false,
                                      bool screenSpace = false, bool freeze = false) {
    return std::make_shared<EffectImage>(d, "slash.png", lifetime, true, true, followOwner, false, 5, 0, 0,
                                         false, 1, screenSpace, false, freeze, 1.0, 1.0, 0.0, owner, 1.0);
  }

  std::shared_ptr<RecordingPlatform> rp;
};

TEST_F(EffectImageTest, LivesItsLifetimeOfPassesThenStopsDrawing) {
  ImageData d = slash();
  auto e = effect(&d, 10);
  e->show();
  std::vector<int> drawn;
  for (int pass = 1; pass <= 12; ++pass) {
    rp->clearCalls();
    Drawer::getInstance()->draw(false);
    drawn.push_back(static_cast<int>(imagetest::drawCalls(*rp).size()));
    nextUpdateStep();
  }
  EXPECT_EQ(drawn, (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0}));
  EXPECT_TRUE(e->finished);
  EXPECT_EQ(e->age, 11);
}

TEST_F(EffectImageTest, MovesByItsSpeedsEveryStep) {
  ImageData d = slash();
  auto e = effect(&d, 100);
  e->setVel(5, 2);
  e->setPosX(5);
  e->setRotSpeed(3);
  e->setScaleSpeedX(0.5);
  e->setAlphaSpeed(-30);
  e->update();
  e->update();
  EXPECT_EQ(e->picture->x, 15);
  EXPECT_EQ(e->picture->y, 4);
  EXPECT_EQ(e->picture->rot, 6);
  EXPECT_EQ(e->picture->scaleX, 2.0);
  EXPECT_EQ(e->picture->alpha, 195);
  // Screen position follows the moved world position.
  EXPECT_EQ(e->picture->screenX, 655.0f);
  EXPECT_EQ(e->picture->screenY, 356.0f);
}

TEST_F(EffectImageTest, FadingOpacityGoesNegativeAndHidesThePicture) {
  ImageData d = slash();
  auto e = effect(&d, 100);
  e->setAlphaSpeed(-30);
  for (int i = 0; i < 8; ++i) e->update();
  EXPECT_EQ(e->picture->alpha, 15);
  rp->clearCalls();
  e->draw();
  EXPECT_EQ(imagetest::drawCalls(*rp).size(), 1u);
  e->update();
  EXPECT_EQ(e->picture->alpha, -15);
  rp->clearCalls();
  e->draw();
  EXPECT_TRUE(imagetest::drawCalls(*rp).empty());
  // Never above 255.
  e->setAlphaSpeed(400);
  e->update();
  EXPECT_EQ(e->alpha, 255);
}

TEST_F(EffectImageTest, StandsStillInEventScenesButAnimatesAndAges) {
  ImageData d = slash();
  auto e = effect(&d, 100, nullptr, false, false, true);
  e->setVelX(4);
  e->update();
  nextUpdateStep();
  GameMainProbe::countAsIn(GameMain::EVENT_MAIN);
  for (int i = 0; i < 2; ++i) {
    e->update();
    nextUpdateStep();
  }
  EXPECT_EQ(e->x, 4);
  EXPECT_EQ(e->age, 3);
  EXPECT_EQ(e->picture->getCurrentIndex(), 2u);
  GameMainProbe::countAsIn(GameMain::FIELD);
  e->update();
  EXPECT_EQ(e->x, 8);
}

TEST_F(EffectImageTest, FollowsItsOwnerOrStaysAtWhereTheOwnerWas) {
  ImageData d = slash();
  auto owner = imagetest::makeOwner(100, 50);
  auto follow = effect(&d, 100, owner, true);
  auto stay = effect(&d, 100, owner, false);
  EXPECT_EQ(follow->picture->getOwner().lock(), owner);
  EXPECT_TRUE(stay->picture->getOwner().expired());
  follow->setPosX(10);
  stay->setPosX(10);
  imagetest::moveOwner(*owner, 200, 0);
  follow->update();
  stay->update();
  EXPECT_EQ(follow->picture->x, 210);
  EXPECT_EQ(follow->picture->y, 0);
  EXPECT_EQ(stay->picture->x, 110);
  EXPECT_EQ(stay->picture->y, 50);

  // An owner that died leaves the offset measured from the origin.
  owner.reset();
  follow->update();
  EXPECT_EQ(follow->picture->x, 10);
  EXPECT_EQ(follow->picture->y, 0);
}

TEST_F(EffectImageTest, OwnerFacingLeftMirrorsThePictureAndTheScriptsXMovesWhileItLives) {
  ImageData d = slash();
  auto owner = imagetest::makeOwner(100, 50);
  owner->motion().face(true);
  auto e = std::make_shared<EffectImage>(&d, "slash.png", 100, true, true, true, true, 5, 0, 0, false, 1, false,
                                         false, false, 1.0, 1.0, 30.0, owner, 1.0);
  EXPECT_TRUE(e->picture->facingLeft);
  EXPECT_TRUE(e->picture->isDrawnLeft());
  EXPECT_EQ(e->rot, -30.0);
  e->setVel(5, 2);
  EXPECT_EQ(e->vx, -5);
  EXPECT_EQ(e->vy, 2);
  e->setPosX(5);
  EXPECT_EQ(e->x, 5);
  e->addPosX(3);
  EXPECT_EQ(e->x, 2);
  // Turning round is seen at the next call.
  owner->motion().face(false);
  EXPECT_FALSE(e->picture->isDrawnLeft());
  e->setVelX(5);
  EXPECT_EQ(e->vx, 5);
  // A dead owner faces nowhere: the sign is +1, the picture keeps the facing it took.
  owner->motion().face(true);
  owner.reset();
  e->setVelX(5);
  EXPECT_EQ(e->vx, 5);
  EXPECT_TRUE(e->picture->isDrawnLeft());
}

TEST_F(EffectImageTest, ScreenEffectWithoutOwnerIsPlacedInPixels) {
  ImageData d = slash();
  auto e = effect(&d, 100, nullptr, false, true);
  e->setPos(300, 200);
  e->update();
  EXPECT_EQ(e->picture->screenX, 300.0f);
  EXPECT_EQ(e->picture->screenY, 200.0f);
}

TEST_F(EffectImageTest, MissingRecordMakesAnEffectThatNeverDraws) {
  auto e = effect(nullptr, 3);
  e->show();
  Drawer::getInstance()->draw(false);
  e->stepAnimation();
  EXPECT_FALSE(e->picture);
  EXPECT_EQ(e->age, 0);
  EXPECT_TRUE(imagetest::drawCalls(*rp).empty());
}

TEST_F(EffectImageTest, MixedRecordsGiveMixedPictures) {
  ImageData d;
  d.fileName = "ring.png";
  d.isMixed = true;
  d.mixedFrames.resize(1);
  auto e = effect(&d, 3);
  EXPECT_TRUE(std::dynamic_pointer_cast<MixedImage>(e->picture));
}

TEST_F(EffectImageTest, HeldPictureAdvancesOnlyByHand) {
  ImageData d = slash();
  auto e = std::make_shared<EffectImage>(&d, "slash.png", 100, false, true, false, false, 5, 0, 0, false, 1,
                                         false, false, false, 1.0, 1.0, 0.0, nullptr, 1.0);
  for (int i = 0; i < 3; ++i) {
    e->update();
    nextUpdateStep();
  }
  EXPECT_EQ(e->picture->getCurrentIndex(), 0u);
  e->stepAnimation();
  e->stepAnimation();
  EXPECT_EQ(e->picture->getCurrentIndex(), 2u);
}

}  // namespace
