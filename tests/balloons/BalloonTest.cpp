// Balloons: layers by serial, the opening and closing steps, the confirm
// input, the talk balloon's geometry and its frame.
#include "support/EventsFixture.h"
#include "data/SolidDataFacade.h"
#include "data/SolidDataTables.h"
#include "game/world/balloons/SelectBalloon.h"
#include "game/world/balloons/SystemBalloon.h"
#include "game/world/balloons/TalkBalloon.h"
#include "game/GameState.h"
#include "services/graphics/Camera.h"
#include "services/graphics/Text.h"
#include "support/GameMainProbe.h"

namespace {

using platform::keys::kEnter;
using platform::keys::kZ;

}  // namespace

class BalloonTest : public EventTest {
 protected:
  void SetUp() override {
    EventTest::SetUp();
    Camera::getInstance()->setPosition(0, 0);
    // Screen point of the speaker: (40, 280); "ABCDE" is 100 x 20 pixels.
    owner->pos = Coordinates(-600, 0);
    owner->name = "Mu_ra";
  }

  std::shared_ptr<TalkBalloon> open(int speed, bool waitForKey) {
    owner->speak(speed, L"ABCDE", waitForKey);
    return owner->talkBalloon;
  }

  void enterEventState() {
    GameMainProbe::countAsIn(GameMain::EVENT_MAIN);
    GameMainProbe::runState(gameMain.getEventMainState());
  }
};

TEST_F(BalloonTest, LayersCountBalloonsOfEveryKind) {
  while (Balloon::serial() % 10 != 9) SystemBalloon();
  EXPECT_EQ(TalkBalloon(nullptr).layer, 930);
  EXPECT_EQ(TalkBalloon(nullptr).layer, 931);
  SelectBalloon(0, 0, {});
  EXPECT_EQ(TalkBalloon(nullptr).layer, 933);
}

TEST_F(BalloonTest, OpensInSevenStepsFromThePointOfItsAnchorKeptOnTheScreen) {
  auto b = open(0, true);
  EXPECT_EQ(b->getState(), Balloon::kOpening);
  EXPECT_TRUE(b->isRegistered());
  b->updateState();
  // Step 0: the box is the anchor, pushed right so that the full box fits.
  EXPECT_EQ(b->frame->topLeft.x, 60);
  EXPECT_EQ(b->frame->topLeft.y, 280);
  EXPECT_EQ(b->frame->bottomRight.x, 60);
  EXPECT_EQ(b->frame->alpha, 0);
  for (int i = 1; i < 6; ++i) EXPECT_EQ(b->updateState(), 0);
  EXPECT_EQ(b->frame->topLeft.x, 0);
  EXPECT_EQ(b->frame->topRight.x, 120);
  EXPECT_EQ(b->frame->topLeft.y, 280 - 20 - 50);
  EXPECT_EQ(b->frame->bottomLeft.y, 280 - 30);
  EXPECT_EQ(b->frame->alpha, 255);
  EXPECT_EQ(b->getState(), Balloon::kOpening);
  b->updateState();
  EXPECT_EQ(b->getState(), Balloon::kShown);
  EXPECT_TRUE(b->textShown);
  // Shown: the wider box still starts at the left edge, the tail points at
  // the speaker, the name plate has no "_".
  b->updateState();
  EXPECT_EQ(b->frame->topLeft.x, 0);
  EXPECT_EQ(b->frame->topRight.x, 140);
  EXPECT_EQ(b->frame->topLeft.y, 280 - 20 - 60);
  EXPECT_EQ(b->frame->tailTip.x, 40);
  EXPECT_EQ(b->frame->tailTip.y, 280);
  ASSERT_EQ(b->nameText->getLines().size(), 1u);
  EXPECT_EQ(b->nameText->getLines()[0], L"Mura");
  EXPECT_EQ(b->nameFrame->topRight.x, 0 + 80 + 10);
  EXPECT_EQ(b->text->getX(), 20);
  EXPECT_EQ(b->mark->screenX, 140 - 15);
}

TEST_F(BalloonTest, TheTailPointsAtTheSpeakerOrLeansShortTowardsOneOffTheScreen) {
  struct Case {
    const char* what;
    double worldX, worldY;  // the camera is at the origin: screen = world + (640, 280)
    // The drawn point: at the speaker, or off its root on the bottom edge.
    bool atSpeaker;
    int lean;
  };
  const Case cases[] = {
      {"on the screen: at her", -600, 0, true, 0},
      {"far off to the left: short, leaning left", -1400, 0, false, -24},
      {"far off to the right: short, leaning right", 1400, 0, false, 24},
      {"below the screen: short, straight down", 0, -600, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    owner->pos = Coordinates(c.worldX, c.worldY);
    owner->talkBalloon.reset();
    auto b = open(0, true);
    for (int i = 0; i < 8; ++i) b->updateState();
    const BalloonImage& f = *b->frame;
    rec->clearCalls();
    b->frame->draw();
    // The tail is the last quad, and its two outline lines end at its point.
    const auto quads = rec->callsNamed("drawQuad");
    const auto lines = rec->callsNamed("drawLine");
    ASSERT_FALSE(quads.empty());
    ASSERT_EQ(lines.size(), 2u);
    const auto& q = quads.back().args;
    const float rootX = std::stof(q[0]), tipX = std::stof(q[4]), tipY = std::stof(q[5]);
    const float bottom = static_cast<float>(f.bottomLeft.y);
    for (const auto& line : lines) {
      EXPECT_FLOAT_EQ(std::stof(line.args[2]), tipX);
      EXPECT_FLOAT_EQ(std::stof(line.args[3]), tipY + 1);
    }
    if (c.atSpeaker) {
      EXPECT_FLOAT_EQ(tipX, static_cast<float>(f.tailTip.x));
      EXPECT_FLOAT_EQ(tipY, static_cast<float>(f.tailTip.y));
      continue;
    }
    // The box stays on the screen, and so does the whole tail: rooted on the
    // bottom edge clear of the corners, 30 pixels long.
    EXPECT_GE(f.topLeft.x, 0);
    EXPECT_LE(f.topRight.x, 1280);
    EXPECT_GE(rootX - 10, static_cast<float>(f.topLeft.x + f.cornerSize));
    EXPECT_LE(rootX + 10, static_cast<float>(f.topRight.x - f.cornerSize));
    EXPECT_FLOAT_EQ(tipX - rootX, static_cast<float>(c.lean));
    EXPECT_FLOAT_EQ(tipY - bottom, 30.0f);
    EXPECT_GE(tipX, 0.0f);
    EXPECT_LE(tipX, 1280.0f);
    EXPECT_LE(tipY, 720.0f);
  }
}

TEST_F(BalloonTest, WithoutKeepOnScreenTheBoxCentresOnTheSpeaker) {
  auto b = open(0, false);
  for (int i = 0; i < 8; ++i) b->updateState();
  EXPECT_EQ(b->frame->topLeft.x, 40 - 50 - 20);
  EXPECT_EQ(b->frame->topRight.x, 40 + 50 + 20);
}

TEST_F(BalloonTest, ConfirmShowsTheRestFirstAndFinishesOnlyInAnEventState) {
  auto b = open(1, true);
  for (int i = 0; i < 7; ++i) b->updateState();
  b->text->update();
  EXPECT_FALSE(b->text->isAllShown());
  tapKey(kEnter);
  EXPECT_EQ(b->updateState(), 0);
  EXPECT_TRUE(b->text->isAllShown());
  releaseKeys();
  // In the field nothing finishes a balloon that waits for the key.
  tapKey(kZ);
  EXPECT_EQ(b->updateState(), 0);
  EXPECT_FALSE(b->markShown);
  releaseKeys();
  enterEventState();
  EXPECT_EQ(b->updateState(), 0);
  EXPECT_TRUE(b->markShown);
  tapKey(kZ);
  EXPECT_EQ(b->updateState(), 1);
}

TEST_F(BalloonTest, ATextWithoutTheKeyWaitFinishesOnceComplete) {
  auto b = open(0, false);
  for (int i = 0; i < 7; ++i) b->updateState();
  EXPECT_EQ(b->updateState(), 0);
  b->text->update();
  EXPECT_EQ(b->updateState(), 1);
}

TEST_F(BalloonTest, ClosesInSixStepsFromFullSizeAndIsThenDropped) {
  auto b = open(0, true);
  for (int i = 0; i < 8; ++i) b->updateState();
  EXPECT_EQ(owner->releaseClosedTalkBalloon(), 0);
  EXPECT_EQ(b->getState(), Balloon::kClosing);
  EXPECT_FALSE(b->textShown);
  EXPECT_EQ(b->updateState(), 0);
  EXPECT_EQ(b->frame->topLeft.x, 0);
  EXPECT_EQ(b->frame->alpha, 255);
  for (int i = 1; i < 5; ++i) EXPECT_EQ(b->updateState(), 0);
  EXPECT_EQ(b->updateState(), 1);
  EXPECT_TRUE(b->isClosed());
  EXPECT_EQ(b->updateState(), 1);
  EXPECT_EQ(b->close(), 1);
  EXPECT_EQ(owner->releaseClosedTalkBalloon(), 1);
  EXPECT_FALSE(owner->talkBalloon);
}

TEST_F(BalloonTest, ANewTextWhileShownReplacesTheMessageAtOnce) {
  auto b = open(0, true);
  for (int i = 0; i < 8; ++i) b->updateState();
  owner->speak(2, L"XY", true);
  EXPECT_EQ(owner->talkBalloon, b);
  EXPECT_EQ(b->getState(), Balloon::kShown);
  EXPECT_EQ(b->text->getRevealInterval(), 2);
  EXPECT_EQ(b->text->getLines()[0], L"XY");
  EXPECT_TRUE(b->text->getPlaced().empty());
}

TEST_F(BalloonTest, TheTailColourComesFromItsPictureWhichIsFreed) {
  auto b = open(0, true);
  const auto loads = rec->callsNamed("loadMemoryPicture");
  ASSERT_EQ(loads.size(), 1u);
  EXPECT_EQ(loads[0].args[0], "image/UI/balloon/talk_frame.png");
  EXPECT_EQ(rec->count("deletePicture"), 1);
  EXPECT_EQ(b->frame->tailColour, platform::color(0, 0, 0));

  SolidDataFacade::getInstance()->tables().imageData["image/UI/balloon/"].erase("talk_frame.png");
  TalkBalloon other(owner.get());
  EXPECT_EQ(other.frame->tailColour,
            platform::color(BalloonImage::kDefaultTailRed, BalloonImage::kDefaultTailGreen,
                            BalloonImage::kDefaultTailBlue));
}

TEST_F(BalloonTest, AFrameMissingAPieceDrawsNothing) {
  BalloonImage frame(nullptr, nullptr, nullptr, nullptr, owner.get(), 0, 0, 0, 0, 10, 10, 0, 10, 10);
  rec->clearCalls();
  frame.draw();
  EXPECT_TRUE(rec->calls().empty());
  EXPECT_FALSE(frame.hasPieces());
}
