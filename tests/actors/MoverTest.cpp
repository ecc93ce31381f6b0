#include <gtest/gtest.h>

#include <climits>

#include "ActorsFixture.h"
#include "actors/Chara.h"
#include "actors/Enemy.h"
#include "actors/Mover.h"
#include "data/SolidDataFacade.h"
#include "data/SolidDataTables.h"
#include "data/records/SoundFontRecords.h"
#include "platform/Log.h"
#include "graphics/Image.h"
#include "audio/SoundControler.h"
#include "support/MoverInside.h"
#include "support/ImageInside.h"

namespace actorstest {
namespace {

using Lines = std::vector<std::string>;

class MoverTest : public ActorsTest {};

TEST_F(MoverTest, ChangeMotionShowsTheFirstNameItHoldsElseStand) {
  addPicture("stand.png", 3);
  addPicture("walk.png", 3);
  addPicture("jump.png", 3);
  struct Case {
    const char *n1, *n2, *n3, *shown;
  };
  const Case cases[] = {
      {"jump.png", "walk.png", "none.png", "jump.png"},
      {"none.png", "walk.png", "jump.png", "walk.png"},
      {"a.png", "b.png", "jump.png", "jump.png"},
      {"a.png", "b.png", "c.png", "stand.png"},
  };
  for (const Case& c : cases) {
    auto m = makeBody();
    m->changeMotion(c.n1, c.n2, c.n3);
    EXPECT_EQ(m->getMotionImageName(), c.shown) << c.n1 << " " << c.n2 << " " << c.n3;
    EXPECT_TRUE(m->isRegistered());
  }
  auto m = makeBody();
  m->changeMotion2("a.png", "walk.png");
  EXPECT_EQ(m->getMotionImageName(), "walk.png");
  m->changeMotion2("a.png", "b.png");
  EXPECT_EQ(m->getMotionImageName(), "stand.png");
  EXPECT_EQ(moverInsidesOf(m).previousImage.lock(), m->findMotionImage("walk.png"));
}

TEST_F(MoverTest, MissingNamesWithoutStandKeepTheShownImageAfterTheMessage) {
  addPicture("walk.png", 3);
  auto m = makeBody();
  m->changeMotion("walk.png", "walk.png", "walk.png");
  platform::LogCapture log;
  m->changeMotion("run.png", "dash.png", "jump.png");
  m->changeMotion2("fly.png", "swim.png");
  // Once for each pair, with the picture folder.
  m->changeMotion("run.png", "dash.png", "jump.png");
  const std::string dir = m->getImageDirName();
  EXPECT_EQ(log.lines(), (Lines{dir + "のrun.pngもdash.pngも存在しません。", dir + "のfly.pngもswim.pngも存在しません。"}));
  EXPECT_EQ(m->getMotionImageName(), "walk.png");
  EXPECT_TRUE(m->isRegistered());
}

TEST_F(MoverTest, TheImageShownIsNotRestartedByAskingForItButByRestartMotion) {
  addPicture("stand.png", 4).loopStartNum = 1;
  addPicture("walk.png", 3);
  auto m = makeBody();
  m->setFacingLeft(true);
  m->changeMotion("stand.png", "stand.png", "stand.png");
  auto stand = m->findMotionImage("stand.png");
  EXPECT_TRUE(stand->facingLeft);
  for (int i = 0; i < 3; ++i) step();
  ASSERT_EQ(stand->getCurrentIndex(), 2u);

  m->changeMotion("stand.png", "stand.png", "stand.png");
  EXPECT_EQ(stand->getCurrentIndex(), 2u);
  m->restartMotion();
  EXPECT_EQ(stand->getCurrentIndex(), 1u);

  // Another image: the old one is rewound, the new one starts from its first frame.
  step();
  m->changeMotion("walk.png", "walk.png", "walk.png");
  EXPECT_EQ(stand->getCurrentIndex(), 0u);
  EXPECT_EQ(stand->getLastChange(), 0.0);
  EXPECT_EQ(moverInsidesOf(m).previousImage.lock(), stand);
  EXPECT_EQ(m->findMotionImage("walk.png")->getCurrentIndex(), 0u);
  EXPECT_TRUE(m->isRegistered());
}

TEST_F(MoverTest, FixedMotionRefusesChangesAndIgnoresFrameMinusOne) {
  addPicture("stand.png", 4);
  addPicture("walk.png", 3);
  auto m = makeBody();
  m->changeMotion("stand.png", "stand.png", "stand.png");
  auto stand = m->findMotionImage("stand.png");
  step();
  step();
  ASSERT_EQ(stand->getCurrentIndex(), 1u);

  m->fixMotion(true);
  m->changeMotion("walk.png", "walk.png", "walk.png");
  m->restartMotion();
  EXPECT_EQ(m->getMotionImageName(), "stand.png");
  EXPECT_EQ(stand->getCurrentIndex(), 1u);

  m->hide();
  ASSERT_FALSE(m->isRegistered());
  m->setFacingLeft(true);
  platform::LogCapture log;
  m->setImageFrame(-1);
  EXPECT_TRUE(log.lines().empty());
  EXPECT_FALSE(stand->isHeld());
  EXPECT_FALSE(m->isRegistered());

  // A frame is held, registered, and the facing is left to the image change.
  m->setImageFrame(3);
  EXPECT_TRUE(stand->isHeld());
  EXPECT_EQ(stand->getCurrentIndex(), 3u);
  EXPECT_FALSE(stand->facingLeft);
  EXPECT_TRUE(m->isRegistered());

  m->fixMotion(false);
  m->setImageFrame(2);
  EXPECT_EQ(stand->getCurrentIndex(), 2u);
  EXPECT_TRUE(stand->facingLeft);
}

TEST_F(MoverTest, ChangeImageTakesTheNameElseTheFallbackAtItsOwnFrame) {
  addPicture("stand.png", 4);
  addPicture("attack.png", 4);
  struct Case {
    const char *name, *fallback, *shown;
    int frame;
    const char* message;
  };
  const Case cases[] = {
      {"attack.png", "stand.png", "attack.png", 2, nullptr},
      {"none.png", "attack.png", "attack.png", 1, nullptr},
      {"none.png", "gone.png", "stand.png", 0, "指定された画像 none.png はありません。"},
  };
  for (const Case& c : cases) {
    auto m = makeBody();
    m->changeMotion("stand.png", "stand.png", "stand.png");
    m->fixMotion(true);
    ImageChangeInfo info{c.name, c.fallback, 2, 1, 7.0, -3.0, 45, true};
    platform::LogCapture log;
    m->changeImage(info);
    EXPECT_EQ(log.lines(), c.message ? Lines{c.message} : Lines{}) << c.name;
    EXPECT_EQ(m->getMotionImageName(), c.shown) << c.name;
    EXPECT_EQ(m->getCurrentImage()->getFrameIndex(), c.frame) << c.name;
    // The request is kept in any case, for the drawing of the fixed motion.
    EXPECT_EQ(m->bodyModifiers().imageChange.name, c.name);
    EXPECT_EQ(m->bodyModifiers().imageChange.offsetX, 7.0);
    EXPECT_EQ(m->bodyModifiers().imageChange.angle, 45);
    EXPECT_TRUE(m->bodyModifiers().imageChange.reverse);
  }

  // The same image at the same frame is left alone; another frame is taken.
  auto m = makeBody();
  m->changeMotion("stand.png", "stand.png", "stand.png");
  m->fixMotion(true);
  ImageChangeInfo info{"attack.png", "", 2, 0, 0, 0, 0, false};
  m->changeImage(info);
  auto stand = m->findMotionImage("stand.png");
  ASSERT_EQ(moverInsidesOf(m).previousImage.lock(), stand);
  m->changeImage(info);
  EXPECT_EQ(moverInsidesOf(m).previousImage.lock(), stand);
  info.frame = 3;
  m->changeImage(info);
  EXPECT_EQ(moverInsidesOf(m).previousImage.lock(), m->findMotionImage("attack.png"));
  EXPECT_EQ(m->getCurrentImage()->getFrameIndex(), 3);
}

TEST_F(MoverTest, ReplaceImageShowsTheNewPictureOnlyWhenItsMotionIsShown) {
  addPicture("stand.png", 2);
  addPicture("walk.png", 2);
  addPicture("stand2.png", 2);
  auto m = makeBody();
  m->changeMotion("stand.png", "stand.png", "stand.png");

  m->replaceImage("stand.png", "stand2.png");
  EXPECT_EQ(m->getMotionImageName(), "stand2.png");
  EXPECT_EQ(m->getCurrentImage(), m->findMotionImage("stand.png"));
  EXPECT_TRUE(m->isRegistered());

  auto shown = m->getCurrentImage();
  m->replaceImage("walk.png", "stand.png");
  EXPECT_EQ(m->findMotionImage("walk.png")->getName(), "stand.png");
  EXPECT_EQ(m->getCurrentImage(), shown);

  platform::LogCapture log;
  m->replaceImage("stand.png", "missing.png");
  EXPECT_EQ(log.lines(), Lines{"「image/C/moki/missing.png」という画像はありません。"});
  EXPECT_EQ(m->getCurrentImage(), shown);
}

// The body answers a request it answered before from what it kept, so every
// change of its table or of the shown image must reach that answer: a motion
// a script adds, a picture put in place of the shown one, an image shown by
// other means or let go of, one image under two names.
TEST_F(MoverTest, RepeatedRequestsSeeEveryChangeOfTheTableAndTheShownImage) {
  addPicture("stand.png", 2);
  addPicture("jump.png", 2);
  addPicture("stand2.png", 2);
  auto m = makeBody();
  const MotionName run = motionName<"run.png">(), stand = motionName<"stand.png">();
  // Twice each time: the second is answered from what the first left.
  auto ask = [&] {
    for (int i = 0; i < 2; ++i) m->changeMotion(run, stand, stand);
  };
  ask();
  EXPECT_TRUE(m->showsMotion(stand));
  EXPECT_TRUE(m->showsPicture(motionName<"stand.png">()));

  // A script gives it the motion asked for first.
  m->replaceImage("run.png", "jump.png");
  EXPECT_TRUE(m->showsMotion(stand));
  ask();
  EXPECT_TRUE(m->showsMotion(run));
  EXPECT_FALSE(m->showsMotion(stand));
  EXPECT_TRUE(m->showsPicture(motionName<"jump.png">()));
  EXPECT_EQ(m->getMotionImageName(), "jump.png");

  // The shown motion's picture put in place by a script.
  m->replaceImage("run.png", "stand2.png");
  ask();
  EXPECT_EQ(m->getCurrentImage(), m->findMotionImage("run.png"));
  EXPECT_TRUE(m->showsPicture(motionName<"stand2.png">()));
  EXPECT_FALSE(m->showsPicture(motionName<"jump.png">()));

  // Another image shown by other means, then the motion asked for again.
  m->setImage(m->findMotionImage("stand.png"));
  EXPECT_TRUE(m->showsMotion(stand));
  ask();
  EXPECT_TRUE(m->showsMotion(run));

  // One image under two names is shown under either.
  m->setMotionImage("walk.png", m->findMotionImage("run.png"));
  EXPECT_TRUE(m->showsMotion(motionName<"walk.png">()));
  EXPECT_FALSE(m->showsMotion(stand));

  // An image of its own shown, then let go of: nothing is shown, and the
  // request shows its motion again.
  auto own = makeImage(SolidDataFacade::getInstance()->tables().imageData[kDir]["jump.png"], false, true, m, 1.0);
  m->setImage(own);
  EXPECT_TRUE(m->showsPicture(motionName<"jump.png">()));
  own.reset();
  EXPECT_TRUE(m->showsPicture(MotionName()));
  EXPECT_FALSE(m->showsMotion(run));
  ask();
  EXPECT_TRUE(m->showsMotion(run));
  EXPECT_TRUE(m->showsPicture(motionName<"stand2.png">()));
}

TEST_F(MoverTest, CarriedBodyIsPlacedAndDrawnByItsCarrierRightAfterIt) {
  addPicture("stand.png", 2);
  addPicture("walk.png", 2);
  auto carrier = makeBody(100, 0);
  auto carried = makeBody(300, 0);
  carrier->changeMotion("stand.png", "stand.png", "stand.png");
  carried->changeMotion("walk.png", "walk.png", "walk.png");
  addSE("cry", "cry.ogg");
  const int crying = SoundControler::getInstance()->playSE("cry", false, true, carried);
  ASSERT_TRUE(rp->soundLive(crying));
  carried->fixMotion(true);
  carried->attachToCarrier(carrier, false);
  EXPECT_EQ(carrier->getOwingMover().lock(), carried);
  EXPECT_EQ(carried->getMotionImageName(), "");
  // Taken up, it falls silent.
  EXPECT_FALSE(rp->soundLive(crying));
  carried->fixMotion(false);
  carried->changeMotion("walk.png", "walk.png", "walk.png");
  auto walk = carried->findMotionImage("walk.png");

  // Its own pass neither places nor draws it.
  carried->placeAt(Coordinates(300, 20));
  carried->update();
  EXPECT_EQ(walk->x, 0.0);
  rp->clearCalls();
  carried->draw();
  EXPECT_TRUE(drawnPictures().empty());

  rp->clearCalls();
  step();
  EXPECT_EQ(walk->x, 300.0);
  EXPECT_EQ(walk->y, 20.0);
  EXPECT_EQ(drawnPictures(), (Lines{"image/C/moki/stand.png", "image/C/moki/walk.png"}));

  // A second carrier is refused unless forced; forced, it does not learn of its load.
  auto other = makeBody();
  carried->attachToCarrier(other, false);
  EXPECT_EQ(carried->getCarrier().lock(), carrier);
  carried->attachToCarrier(other, true);
  EXPECT_EQ(carried->getCarrier().lock(), other);
  EXPECT_TRUE(other->getOwingMover().expired());

  carried->fixMotion(true);
  carried->detachFromOwner();
  EXPECT_TRUE(carried->getCarrier().expired());
  EXPECT_FALSE(carried->bodyModifiers().motionFixed);
  // A dead carrier counts as none.
  carried->attachToCarrier(other, false);
  carried->changeMotion("walk.png", "walk.png", "walk.png");
  other.reset();
  carried->placeAt(Coordinates(300, 40));
  rp->clearCalls();
  carried->update();
  carried->draw();
  EXPECT_EQ(walk->y, 40.0);
  EXPECT_EQ(drawnPictures(), Lines{"image/C/moki/walk.png"});
}

TEST_F(MoverTest, ReleasedBodyIsFreeAndDrawnByItselfAgain) {
  addPicture("stand.png", 2);
  addPicture("walk.png", 2);
  auto chara = makeBody<Chara>(100, 0);
  auto carried = makeBody(300, 0);
  chara->changeMotion("stand.png", "stand.png", "stand.png");
  carried->attachToCarrier(chara, false);
  carried->fixMotion(true);
  chara->releaseOwnedMover();
  EXPECT_TRUE(chara->getOwingMover().expired());
  EXPECT_TRUE(carried->getCarrier().expired());
  EXPECT_FALSE(carried->bodyModifiers().motionFixed);

  carried->changeMotion("walk.png", "walk.png", "walk.png");
  rp->clearCalls();
  step();
  EXPECT_EQ(drawnPictures(), (Lines{"image/C/moki/stand.png", "image/C/moki/walk.png"}));
  EXPECT_EQ(carried->findMotionImage("walk.png")->x, 300.0);
}

TEST_F(MoverTest, StarsAreHiddenUntilShownAndFollowAboveTheBody) {
  addPicture("stand.png", 2);
  auto m = makeBody(10, 20);
  m->changeMotion("stand.png", "stand.png", "stand.png");
  m->attachStarsImage(m);
  ASSERT_TRUE(m->getStarsImage());
  EXPECT_EQ(m->getStarsImage()->getOwner().lock(), m);
  EXPECT_EQ(m->getStarsImage()->getDepth(), 1.0);
  EXPECT_FALSE(m->getStarsImage()->isScreenSpace());

  rp->clearCalls();
  step();
  EXPECT_EQ(drawnPictures(), Lines{"image/C/moki/stand.png"});
  EXPECT_EQ(m->getStarsImage()->x, 10.0);
  EXPECT_EQ(m->getStarsImage()->y, 70.0);

  m->getStarsImage()->visible = true;
  rp->clearCalls();
  step();
  EXPECT_EQ(drawnPictures(), (Lines{"image/C/moki/stand.png", "image/Ef/stars.png"}));

  // Records live for the run: the pictures built on them go first.
  m.reset();
  SolidDataFacade::getInstance()->tables().imageData.erase("image/Ef/");
  auto plain = makeBody();
  platform::LogCapture log;
  plain->attachStarsImage(plain);
  EXPECT_EQ(log.lines(), Lines{"ディレクトリimage/Ef/は存在しません"});
  EXPECT_FALSE(plain->getStarsImage());
}

TEST_F(MoverTest, EffectsFollowTheBodyUntilTheirAnimationHasFinished) {
  ImageData& spark = addPicture("spark.png", 2, "image/effect/");
  auto m = makeBody(40, 50);
  std::vector<std::shared_ptr<Image>> effects;
  for (int i = 0; i < 3; ++i) effects.push_back(std::make_shared<Image>(spark, false, false, m, 1.0));
  ImageTestAccess::finished(*effects[1]) = true;
  moverInsidesOf(m).effectImages = effects;
  m->update();
  EXPECT_EQ(moverInsidesOf(m).effectImages, (std::vector<std::shared_ptr<Image>>{effects[0], effects[2]}));
  EXPECT_EQ(effects[2]->x, 40.0);
  EXPECT_EQ(effects[2]->y, 50.0);
}

TEST_F(MoverTest, BodyTakesItsRecordsValuesOrTheDefaults) {
  CharaData r;
  r.mass = 35;
  r.body_w = 40;
  r.body_h = 80;
  r.bodyShiftY = 12;
  r.kbDamage = 30;
  r.stunDamage = 60;
  r.zettaiStopFlag = true;
  r.poisonResistance = true;
  r.layer = 5;
  r.imageDirName = "image/E/kaeru/";
  Enemy e(r);
  EXPECT_EQ(bodyOf(e).mass, 35.0);
  EXPECT_EQ(bodyOf(e).bodyWidth, 40);
  EXPECT_EQ(bodyOf(e).bodyHeight, 80);
  EXPECT_EQ(bodyOf(e).bodyShiftY, 12);
  EXPECT_EQ(bodyOf(e).kbDamage, 30);
  EXPECT_EQ(bodyOf(e).stunDamage, 60);
  EXPECT_TRUE(bodyOf(e).zettaiStopFlag);
  EXPECT_TRUE(bodyOf(e).poisonResistance);
  EXPECT_EQ(e.getLayer(), 5);
  EXPECT_EQ(e.getImageDirName(), "image/E/kaeru/");

  Mover m;
  EXPECT_EQ(bodyOf(m).mass, 20.0);
  EXPECT_EQ(bodyOf(m).bodyWidth, 50);
  EXPECT_EQ(bodyOf(m).bodyHeight, 50);
  EXPECT_EQ(bodyOf(m).kbDamage, INT_MAX);
  EXPECT_EQ(m.getLayer(), -111);
  EXPECT_EQ(m.getDepth(), 1.0);
  EXPECT_EQ(m.getThingType(), 2);
  EXPECT_GT(m.getSerial(), e.getSerial());
}

}  // namespace
}  // namespace actorstest
