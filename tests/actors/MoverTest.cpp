#include <gtest/gtest.h>

#include <climits>

#include "ActorsFixture.h"
#include "game/world/actors/Chara.h"
#include "game/world/actors/Enemy.h"
#include "game/world/actors/Mover.h"
#include "data/SolidDataFacade.h"
#include "data/SolidDataTables.h"
#include "data/records/SoundFontRecords.h"
#include "platform/Log.h"
#include "services/graphics/Image.h"
#include "services/audio/SoundControler.h"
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
    m->images().changeMotion(c.n1, c.n2, c.n3);
    EXPECT_EQ(m->images().getMotionImageName(), c.shown) << c.n1 << " " << c.n2 << " " << c.n3;
    EXPECT_TRUE(m->isRegistered());
  }
  auto m = makeBody();
  m->images().changeMotion2("a.png", "walk.png");
  EXPECT_EQ(m->images().getMotionImageName(), "walk.png");
  m->images().changeMotion2("a.png", "b.png");
  EXPECT_EQ(m->images().getMotionImageName(), "stand.png");
  EXPECT_EQ(m->images().previous(), m->images().findMotionImage("walk.png"));
}

TEST_F(MoverTest, MissingNamesWithoutStandKeepTheShownImageAfterTheMessage) {
  addPicture("walk.png", 3);
  auto m = makeBody();
  m->images().changeMotion("walk.png", "walk.png", "walk.png");
  platform::LogCapture log;
  m->images().changeMotion("run.png", "dash.png", "jump.png");
  m->images().changeMotion2("fly.png", "swim.png");
  // Once for each pair, with the picture folder.
  m->images().changeMotion("run.png", "dash.png", "jump.png");
  const std::string dir = m->images().dirName();
  EXPECT_EQ(log.lines(), (Lines{dir + "のrun.pngもdash.pngも存在しません。", dir + "のfly.pngもswim.pngも存在しません。"}));
  EXPECT_EQ(m->images().getMotionImageName(), "walk.png");
  EXPECT_TRUE(m->isRegistered());
}

TEST_F(MoverTest, TheImageShownIsNotRestartedByAskingForItButByRestartMotion) {
  addPicture("stand.png", 4).loopStartNum = 1;
  addPicture("walk.png", 3);
  auto m = makeBody();
  m->motion().face(true);
  m->images().changeMotion("stand.png", "stand.png", "stand.png");
  auto stand = m->images().findMotionImage("stand.png");
  EXPECT_TRUE(stand->facingLeft);
  for (int i = 0; i < 3; ++i) step();
  ASSERT_EQ(stand->getCurrentIndex(), 2u);

  m->images().changeMotion("stand.png", "stand.png", "stand.png");
  EXPECT_EQ(stand->getCurrentIndex(), 2u);
  m->images().restartMotion();
  EXPECT_EQ(stand->getCurrentIndex(), 1u);

  // Another image: the old one is rewound, the new one starts from its first frame.
  step();
  m->images().changeMotion("walk.png", "walk.png", "walk.png");
  EXPECT_EQ(stand->getCurrentIndex(), 0u);
  EXPECT_EQ(stand->getLastChange(), 0.0);
  EXPECT_EQ(m->images().previous(), stand);
  EXPECT_EQ(m->images().findMotionImage("walk.png")->getCurrentIndex(), 0u);
  EXPECT_TRUE(m->isRegistered());
}

TEST_F(MoverTest, FixedMotionRefusesChangesAndIgnoresFrameMinusOne) {
  addPicture("stand.png", 4);
  addPicture("walk.png", 3);
  auto m = makeBody();
  m->images().changeMotion("stand.png", "stand.png", "stand.png");
  auto stand = m->images().findMotionImage("stand.png");
  step();
  step();
  ASSERT_EQ(stand->getCurrentIndex(), 1u);

  m->images().fixMotion(true);
  m->images().changeMotion("walk.png", "walk.png", "walk.png");
  m->images().restartMotion();
  EXPECT_EQ(m->images().getMotionImageName(), "stand.png");
  EXPECT_EQ(stand->getCurrentIndex(), 1u);

  m->hide();
  ASSERT_FALSE(m->isRegistered());
  m->motion().face(true);
  platform::LogCapture log;
  m->images().setImageFrame(-1);
  EXPECT_TRUE(log.lines().empty());
  EXPECT_FALSE(stand->isHeld());
  EXPECT_FALSE(m->isRegistered());

  // A frame is held, registered, and the facing is left to the image change.
  m->images().setImageFrame(3);
  EXPECT_TRUE(stand->isHeld());
  EXPECT_EQ(stand->getCurrentIndex(), 3u);
  EXPECT_FALSE(stand->facingLeft);
  EXPECT_TRUE(m->isRegistered());

  m->images().fixMotion(false);
  m->images().setImageFrame(2);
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
    m->images().changeMotion("stand.png", "stand.png", "stand.png");
    m->images().fixMotion(true);
    ImageChangeInfo info{c.name, c.fallback, 2, 1, 7.0, -3.0, 45, true};
    platform::LogCapture log;
    m->images().changeImage(info);
    EXPECT_EQ(log.lines(), c.message ? Lines{c.message} : Lines{}) << c.name;
    EXPECT_EQ(m->images().getMotionImageName(), c.shown) << c.name;
    EXPECT_EQ(m->images().current()->getFrameIndex(), c.frame) << c.name;
    // The request is kept in any case, for the drawing of the fixed motion.
    EXPECT_EQ(m->images().imageChange().name, c.name);
    EXPECT_EQ(m->images().imageChange().offsetX, 7.0);
    EXPECT_EQ(m->images().imageChange().angle, 45);
    EXPECT_TRUE(m->images().imageChange().reverse);
  }

  // The same image at the same frame is left alone; another frame is taken.
  auto m = makeBody();
  m->images().changeMotion("stand.png", "stand.png", "stand.png");
  m->images().fixMotion(true);
  ImageChangeInfo info{"attack.png", "", 2, 0, 0, 0, 0, false};
  m->images().changeImage(info);
  auto stand = m->images().findMotionImage("stand.png");
  ASSERT_EQ(m->images().previous(), stand);
  m->images().changeImage(info);
  EXPECT_EQ(m->images().previous(), stand);
  info.frame = 3;
  m->images().changeImage(info);
  EXPECT_EQ(m->images().previous(), m->images().findMotionImage("attack.png"));
  EXPECT_EQ(m->images().current()->getFrameIndex(), 3);
}

TEST_F(MoverTest, ReplaceImageShowsTheNewPictureOnlyWhenItsMotionIsShown) {
  addPicture("stand.png", 2);
  addPicture("walk.png", 2);
  addPicture("stand2.png", 2);
  auto m = makeBody();
  m->images().changeMotion("stand.png", "stand.png", "stand.png");

  m->images().replaceImage("stand.png", "stand2.png");
  EXPECT_EQ(m->images().getMotionImageName(), "stand2.png");
  EXPECT_EQ(m->images().current(), m->images().findMotionImage("stand.png"));
  EXPECT_TRUE(m->isRegistered());

  auto shown = m->images().current();
  m->images().replaceImage("walk.png", "stand.png");
  EXPECT_EQ(m->images().findMotionImage("walk.png")->getName(), "stand.png");
  EXPECT_EQ(m->images().current(), shown);

  platform::LogCapture log;
  m->images().replaceImage("stand.png", "missing.png");
  EXPECT_EQ(log.lines(), Lines{"「image/C/moki/missing.png」という画像はありません。"});
  EXPECT_EQ(m->images().current(), shown);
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
    for (int i = 0; i < 2; ++i) m->images().changeMotion(run, stand, stand);
  };
  ask();
  EXPECT_TRUE(m->images().showsMotion(stand));
  EXPECT_TRUE(m->images().showsPicture(motionName<"stand.png">()));

  // A script gives it the motion asked for first.
  m->images().replaceImage("run.png", "jump.png");
  EXPECT_TRUE(m->images().showsMotion(stand));
  ask();
  EXPECT_TRUE(m->images().showsMotion(run));
  EXPECT_FALSE(m->images().showsMotion(stand));
  EXPECT_TRUE(m->images().showsPicture(motionName<"jump.png">()));
  EXPECT_EQ(m->images().getMotionImageName(), "jump.png");

  // The shown motion's picture put in place by a script.
  m->images().replaceImage("run.png", "stand2.png");
  ask();
  EXPECT_EQ(m->images().current(), m->images().findMotionImage("run.png"));
  EXPECT_TRUE(m->images().showsPicture(motionName<"stand2.png">()));
  EXPECT_FALSE(m->images().showsPicture(motionName<"jump.png">()));

  // Another image shown by other means, then the motion asked for again.
  showInstead(m, m->images().findMotionImage("stand.png"));
  EXPECT_TRUE(m->images().showsMotion(stand));
  ask();
  EXPECT_TRUE(m->images().showsMotion(run));

  // One image under two names is shown under either.
  m->images().putMotionImage("walk.png", m->images().findMotionImage("run.png"));
  EXPECT_TRUE(m->images().showsMotion(motionName<"walk.png">()));
  EXPECT_FALSE(m->images().showsMotion(stand));

  // An image of its own shown, then let go of: nothing is shown, and the
  // request shows its motion again.
  auto own = makeImage(SolidDataFacade::getInstance()->tables().imageData[kDir]["jump.png"], false, true, m, 1.0);
  showInstead(m, own);
  EXPECT_TRUE(m->images().showsPicture(motionName<"jump.png">()));
  own.reset();
  EXPECT_TRUE(m->images().showsPicture(MotionName()));
  EXPECT_FALSE(m->images().showsMotion(run));
  ask();
  EXPECT_TRUE(m->images().showsMotion(run));
  EXPECT_TRUE(m->images().showsPicture(motionName<"stand2.png">()));
}

TEST_F(MoverTest, CarriedBodyIsPlacedAndDrawnByItsCarrierRightAfterIt) {
  addPicture("stand.png", 2);
  addPicture("walk.png", 2);
  auto carrier = makeBody(100, 0);
  auto carried = makeBody(300, 0);
  carrier->images().changeMotion("stand.png", "stand.png", "stand.png");
  carried->images().changeMotion("walk.png", "walk.png", "walk.png");
  addSE("cry", "cry.ogg");
  const int crying = SoundControler::getInstance()->playSE("cry", false, true, carried);
  ASSERT_TRUE(rp->soundLive(crying));
  carried->images().fixMotion(true);
  carried->attachToCarrier(carrier, false);
  EXPECT_EQ(carrier->getOwingMover().lock(), carried);
  EXPECT_EQ(carried->images().getMotionImageName(), "");
  // Taken up, it falls silent.
  EXPECT_FALSE(rp->soundLive(crying));
  carried->images().fixMotion(false);
  carried->images().changeMotion("walk.png", "walk.png", "walk.png");
  auto walk = carried->images().findMotionImage("walk.png");

  // Its own pass neither places nor draws it.
  carried->motion().placeAt(Coordinates(300, 20));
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

  carried->images().fixMotion(true);
  carried->detachFromOwner();
  EXPECT_TRUE(carried->getCarrier().expired());
  EXPECT_FALSE(carried->images().motionFixed());
  // A dead carrier counts as none.
  carried->attachToCarrier(other, false);
  carried->images().changeMotion("walk.png", "walk.png", "walk.png");
  other.reset();
  carried->motion().placeAt(Coordinates(300, 40));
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
  chara->images().changeMotion("stand.png", "stand.png", "stand.png");
  carried->attachToCarrier(chara, false);
  carried->images().fixMotion(true);
  chara->releaseOwnedMover();
  EXPECT_TRUE(chara->getOwingMover().expired());
  EXPECT_TRUE(carried->getCarrier().expired());
  EXPECT_FALSE(carried->images().motionFixed());

  carried->images().changeMotion("walk.png", "walk.png", "walk.png");
  rp->clearCalls();
  step();
  EXPECT_EQ(drawnPictures(), (Lines{"image/C/moki/stand.png", "image/C/moki/walk.png"}));
  EXPECT_EQ(carried->images().findMotionImage("walk.png")->x, 300.0);
}

TEST_F(MoverTest, StarsAreHiddenUntilShownAndFollowAboveTheBody) {
  addPicture("stand.png", 2);
  auto m = makeBody(10, 20);
  m->images().changeMotion("stand.png", "stand.png", "stand.png");
  m->images().attachStarsImage(m);
  ASSERT_TRUE(m->images().stars());
  EXPECT_EQ(m->images().stars()->getOwner().lock(), m);
  EXPECT_EQ(m->images().stars()->getDepth(), 1.0);
  EXPECT_FALSE(m->images().stars()->isScreenSpace());

  rp->clearCalls();
  step();
  EXPECT_EQ(drawnPictures(), Lines{"image/C/moki/stand.png"});
  EXPECT_EQ(m->images().stars()->x, 10.0);
  EXPECT_EQ(m->images().stars()->y, 70.0);

  m->images().stars()->visible = true;
  rp->clearCalls();
  step();
  EXPECT_EQ(drawnPictures(), (Lines{"image/C/moki/stand.png", "image/Ef/stars.png"}));

  // Records live for the run: the pictures built on them go first.
  m.reset();
  SolidDataFacade::getInstance()->tables().imageData.erase("image/Ef/");
  auto plain = makeBody();
  platform::LogCapture log;
  plain->images().attachStarsImage(plain);
  EXPECT_EQ(log.lines(), Lines{"ディレクトリimage/Ef/は存在しません"});
  EXPECT_FALSE(plain->images().stars());
}

TEST_F(MoverTest, EffectsFollowTheBodyUntilTheirAnimationHasFinished) {
  ImageData& spark = addPicture("spark.png", 2, "image/effect/");
  auto m = makeBody(40, 50);
  std::vector<std::shared_ptr<Image>> effects;
  for (int i = 0; i < 3; ++i) effects.push_back(std::make_shared<Image>(spark, false, false, m, 1.0));
  ImageTestAccess::finished(*effects[1]) = true;
  for (const std::shared_ptr<Image>& effect : effects) m->images().addEffect(effect);
  m->update();
  EXPECT_EQ(m->images().effects(), (std::vector<std::shared_ptr<Image>>{effects[0], effects[2]}));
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
  EXPECT_EQ(e.body().mass, 35.0);
  EXPECT_EQ(e.body().bodyWidth, 40);
  EXPECT_EQ(e.body().bodyHeight, 80);
  EXPECT_EQ(e.body().bodyShiftY, 12);
  EXPECT_EQ(e.body().kbDamage, 30);
  EXPECT_EQ(e.body().stunDamage, 60);
  EXPECT_TRUE(e.body().zettaiStopFlag);
  EXPECT_TRUE(e.body().poisonResistance);
  EXPECT_EQ(e.getLayer(), 5);
  EXPECT_EQ(e.images().dirName(), "image/E/kaeru/");

  Mover m;
  EXPECT_EQ(m.body().mass, 20.0);
  EXPECT_EQ(m.body().bodyWidth, 50);
  EXPECT_EQ(m.body().bodyHeight, 50);
  EXPECT_EQ(m.body().kbDamage, INT_MAX);
  EXPECT_EQ(m.getLayer(), -111);
  EXPECT_EQ(m.getDepth(), 1.0);
  EXPECT_EQ(m.getThingType(), 2);
  EXPECT_GT(m.getSerial(), e.getSerial());
}

}  // namespace
}  // namespace actorstest
