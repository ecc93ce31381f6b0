// A character's statistics from its record, tension, the overrides skills
// set, and its drawable: the damage tint, alpha, stars and layer.
#include <cmath>

#include "ActorsFixture.h"
#include "game/world/actors/Chara.h"
#include "game/world/actors/CharaVisitor.h"
#include "data/SaveDataManager.h"
#include "data/SolidDataFacade.h"
#include "data/records/CharaRecords.h"
#include "game/GameMain.h"
#include "services/graphics/Image.h"
#include "game/world/map/GroundLine.h"
#include "platform/Log.h"
#include "support/CharaInside.h"
#include "support/GameMainProbe.h"

namespace actorstest {
namespace {

// Stands in for the knock-back state, which only its kind matters to here.
struct KnockedBack : AbstractCharaVisitor {
  std::string getName() const override { return "NDmg"; }
  int getKind() const override { return NDMG; }
  void control(Chara&) override {}
  void updateMotion(Chara&) override {}
};

class CharaTest : public ActorsTest {
 protected:
  void SetUp() override {
    ActorsTest::SetUp();
    addPicture("stand.png", 2);
    auto f = SolidDataFacade::getInstance();
    for (auto [n, v] : {std::pair{"TEN_KEEP_FRAME", 90.0}, {"ADD_TEN_RATE", 1.5}, {"JUMP_COF", 0.5},
                        {"CUNYA_MASS", 20.0}, {"AIR_COF", 0.98}, {"ENEMY_SDMG_FRAME", 40.0},
                        {"RUN_COF", 1.0}})
      f->setConstant(n, v);
  }
  static CharaData record() {
    CharaData r;
    r.name = "moki";
    r.secondName = "mk";
    r.level = 3;
    r.maxHP = 120;
    r.maxTension = 100;
    r.power = 7;
    r.runSpeed = 8;
    r.jumpPower = 12;
    r.mass = 5;
    r.canAirJump = true;
    r.ATK = 30;
    r.DEF = 10;
    r.EXP = 4;
    r.waterRunSpeed = 3;
    r.HPGaugePos = 60;
    r.layer = -50;
    return r;
  }
  std::shared_ptr<Chara> shown() {
    auto c = makeBody<Chara>(100, 100);
    c->images().changeMotion("stand.png", "stand.png", "stand.png");
    return c;
  }
  static Image& image(const Chara& c) { return *c.images().current(); }
};

TEST_F(CharaTest, RecordGivesTheStatisticsFullHitPointsAndTension) {
  Chara c(record());
  EXPECT_EQ(c.getName(), "moki");
  EXPECT_EQ(c.getSecondName(), "mk");
  EXPECT_EQ(c.getHP(), 120);
  EXPECT_EQ(c.getMaxHP(), 120);
  EXPECT_EQ(c.getTension(), 100);
  EXPECT_EQ(c.timers().tensionKeepTimer, 90);
  EXPECT_EQ(c.getLevel(), 3);
  EXPECT_EQ(c.getPower(), 7);
  EXPECT_EQ(c.getRunSpeed(), 8);
  EXPECT_EQ(c.getWaterRunSpeed(), 3);
  EXPECT_EQ(c.getATK(false), 30);
  EXPECT_EQ(c.figures().EXP, 4);
  EXPECT_TRUE(c.figures().canAirJump);
  EXPECT_EQ(c.getLayer(), -50);
  EXPECT_EQ(c.getVisitor(), CharaVisitorJump::getInstance());
  EXPECT_DOUBLE_EQ(c.getJumpVelocity(), 12 * 0.5 * 2);  // sqrt(20 / 5)
}

TEST_F(CharaTest, OverridesHoldOnlyWhenPositive) {
  Chara c(record());
  EXPECT_EQ(c.getDEF(), 10);
  EXPECT_EQ(c.getMass(), 5);
  c.overrideDEF(0);
  c.overrideMass(-3);
  c.overrideRunSpeed(0);
  EXPECT_EQ(c.getDEF(), 10);
  EXPECT_EQ(c.getMass(), 5);
  EXPECT_EQ(c.getBlendedRunSpeed(), 8);
  c.overrideDEF(25);
  c.overrideMass(40);
  c.overrideRunSpeed(20);
  EXPECT_EQ(c.getDEF(), 25);
  EXPECT_EQ(c.getMass(), 40);
  EXPECT_EQ(c.getBlendedRunSpeed(), 20);
  c.overrideDEF(-1);  // and back to its own
  EXPECT_EQ(c.getDEF(), 10);
  c.overrideDEF(25);
  modifiersOf(c).frictionFactor = 2;
  modifiersOf(c).invincible = true;
  modifiersOf(c).canRun = false;
  c.initParam();
  EXPECT_EQ(c.getDEF(), 10);
  EXPECT_EQ(c.getBlendedRunSpeed(), 8);
  EXPECT_DOUBLE_EQ(c.modifiers().frictionFactor, 1.0);
  EXPECT_FALSE(c.modifiers().invincible);
  EXPECT_TRUE(c.modifiers().canRun);
}

TEST_F(CharaTest, HitPointsStayBetweenZeroAndTheMaximum) {
  Chara c(record());  // 120 of 120
  const struct {
    int delta, hp;
  } steps[] = {{-50, 70}, {30, 100}, {1000, 120}, {-119, 1}, {-5, 0}, {-1000, 0}, {7, 7}};
  for (const auto& s : steps) {
    c.changeHP(s.delta, false, false);
    EXPECT_EQ(c.getHP(), s.hp) << s.delta;
  }
  c.addHP(500);
  EXPECT_EQ(c.getHP(), 120);
}

TEST_F(CharaTest, TensionIsScaledClampedAndClearsThePendingGain) {
  Chara c(record());
  c.setTension(40);
  modifiersOf(c).pendingTension = 9;
  c.addTension(11);  // trunc(11 x 1.5 + 40)
  EXPECT_EQ(c.getTension(), 56);
  EXPECT_EQ(c.modifiers().pendingTension, 0);
  c.addTension(1000);
  EXPECT_EQ(c.getTension(), 100);
  c.addTension(-1000);
  EXPECT_EQ(c.getTension(), 0);
  c.setTension(-5);
  EXPECT_EQ(c.getTension(), 0);
  c.setTension(500);
  EXPECT_EQ(c.getTension(), 100);
}

TEST_F(CharaTest, AirCoefficientFollowsTheFrictionFactorAndStunIsTheFlag) {
  Chara c(record());
  EXPECT_DOUBLE_EQ(c.getAirCof(), 0.98);
  modifiersOf(c).frictionFactor = 0.5;
  EXPECT_DOUBLE_EQ(c.getAirCof(), 0.49);
  EXPECT_FALSE(c.isStunned());
  timersOf(c).stunned = true;
  EXPECT_TRUE(c.isStunned());
}

TEST_F(CharaTest, FinalRunVelocityFollowsTheSlopeAndTheWater) {
  Chara c(record());
  EXPECT_EQ(c.getFinalRunVelocity(), Coordinates());
  auto line = std::make_shared<GroundLine>();
  line->direction = Coordinates(100, 100);  // 45 degrees
  c.motion().setGroundLine(line);
  const double k = std::sqrt(0.5);
  c.motion().moveWith(Coordinates(0, -1));  // going down: faster
  EXPECT_NEAR(c.getFinalRunVelocity().x, k * 225.0 / 180 * 8, 1e-9);
  c.motion().moveWith(Coordinates(0, 1));
  EXPECT_NEAR(c.getFinalRunVelocity().y, k * 135.0 / 180 * 8, 1e-9);
  c.motion().wadeIn(c.physics().water, 0.5);  // half of 3 and half of 8, truncated
  EXPECT_NEAR(c.getFinalRunVelocity().y, k * 135.0 / 180 * 5, 1e-9);
}

TEST_F(CharaTest, FadesInOverItsFirstThirtyOneCalls) {
  auto c = shown();
  std::vector<int> alphas;
  for (int i = 0; i < 33; ++i) {
    c->stepFadeIn();
    alphas.push_back(image(*c).alpha);
  }
  EXPECT_EQ((std::vector<int>{alphas[0], alphas[1], alphas[2], alphas[29], alphas[30]}),
            (std::vector<int>{0, 8, 17, 246, 255}));
  image(*c).alpha = 40;  // the fade is over: the image is left alone
  c->stepFadeIn();
  EXPECT_EQ(image(*c).alpha, 40);
  EXPECT_EQ(c->getTint().alpha, 255);
}

TEST_F(CharaTest, MoveSignKnockBackFlinchAndRecovery) {
  SolidDataFacade::getInstance()->setConstant("HIRUMI_COUNT", 3.0);
  SolidDataFacade::getInstance()->setConstant("UKEMI_FRAME", 45.0);
  Chara c(record());
  const struct {
    bool left;
    double vx;
    int sign;
  } moves[] = {{false, 1, 1}, {false, 0, -1}, {false, -1, -1}, {true, -1, 1}, {true, 0, 1}, {true, 1, -1}};
  for (const auto& m : moves) {
    c.motion().face(m.left);
    c.motion().moveWith(Coordinates(m.vx, c.physics().vel.y));
    EXPECT_EQ(c.getMoveSign(), m.sign) << m.left << " " << m.vx;
  }

  EXPECT_FALSE(c.isKnockedBack());
  putInState(c, std::make_shared<KnockedBack>());
  EXPECT_TRUE(c.isKnockedBack());
  timersOf(c).stunned = true;
  EXPECT_FALSE(c.isKnockedBack());

  timersOf(c).hitsSinceRecovery = 2;
  EXPECT_FALSE(c.isFlinchReady());
  timersOf(c).hitsSinceRecovery = 3;
  EXPECT_TRUE(c.isFlinchReady());
  timersOf(c).hitsSinceRecovery = -1;  // unsigned: a huge count
  EXPECT_TRUE(c.isFlinchReady());

  c.startUkemi();
  EXPECT_EQ(c.timers().invincibilityTimer, 45);
  EXPECT_FALSE(c.timers().stunned);
  EXPECT_EQ(c.timers().hitsSinceRecovery, 0);
}

TEST_F(CharaTest, InvincibilityBlinksTheTintOneUpdateLate) {
  auto c = shown();
  timersOf(c).invincibilityTimer = 10;
  timersOf(c).blinkCounter = 5;  // 5 div 5 is odd
  c->update();
  EXPECT_EQ(image(*c).getTint().green, 255);
  EXPECT_EQ(c->getTint().red, 200);
  timersOf(c).blinkCounter = 10;
  c->update();
  EXPECT_EQ(image(*c).getTint().red, 200);
  EXPECT_EQ(image(*c).getTint().green, 200);
  EXPECT_EQ(image(*c).getTint().blue, 255);
  c->update();
  EXPECT_EQ(image(*c).getTint().red, 100);
  timersOf(c).invincibilityTimer = 0;
  c->update();
  c->update();
  EXPECT_EQ(image(*c).getTint().red, 255);
}

TEST_F(CharaTest, KnockBackTintFadesWithTheTimersAndShowsStarsWhenStunned) {
  auto c = shown();
  c->images().attachStarsImage(c);
  auto knocked = std::make_shared<KnockedBack>();
  putInState(c, knocked);
  timersOf(c).flinchTimer = 10;
  timersOf(c).stunTimer = 20;
  c->update();
  EXPECT_EQ(c->getTint().red, 255);
  EXPECT_EQ(c->getTint().green, static_cast<int>((1 - 20.0 / 40) * 205 + 50));
  EXPECT_EQ(c->getTint().blue, c->getTint().green);
  EXPECT_FALSE(c->images().stars()->visible);
  timersOf(c).stunned = true;
  c->update();
  EXPECT_TRUE(c->images().stars()->visible);
  EXPECT_EQ(image(*c).getTint().green, 152);

  // With the damage tint switched off nothing is tinted and no stars show.
  gameMain.playData(1, true);
  SaveDataManager::setCunyaRed(false);
  ASSERT_FALSE(SaveDataManager::getConfigData().isCunyaRed);
  c->update();
  EXPECT_EQ(c->getTint().green, 255);
  EXPECT_FALSE(c->images().stars()->visible);
}

TEST_F(CharaTest, NoStunFramesLeaveTheKnockBackUntintedWithOneReport) {
  SolidDataFacade::getInstance()->setConstant("ENEMY_SDMG_FRAME", 0.0);
  platform::LogCapture log;
  auto c = shown();
  putInState(c, std::make_shared<KnockedBack>());
  timersOf(c).stunTimer = 20;
  c->update();
  c->update();
  EXPECT_EQ(c->getTint().green, 255);
  EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(CharaTest, AlphaOffsetAngleAndLayerReachTheImage) {
  auto c = shown();
  c->setOpacity(80);
  c->update();
  EXPECT_EQ(image(*c).alpha, 80);
  EXPECT_DOUBLE_EQ(image(*c).x, 100);
  c->images().fixMotion(true);
  ImageChangeInfo turned;
  turned.offsetX = 5;
  turned.offsetY = -3;
  turned.angle = 30;
  c->images().keepImageChange(turned);
  c->update();
  EXPECT_DOUBLE_EQ(image(*c).x, 105);
  EXPECT_DOUBLE_EQ(image(*c).y, 97);
  EXPECT_DOUBLE_EQ(image(*c).rot, 30);
  c->images().fixMotion(false);
  c->update();
  EXPECT_DOUBLE_EQ(image(*c).rot, 0);

  c->moveToLayer(-111);
  c->setLayer(300);
  EXPECT_EQ(c->getLayer(), -111);  // the override holds in the event states only
  GameMainProbe::countAsIn(GameMain::EVENT_MAIN);
  EXPECT_EQ(c->getLayer(), 300);
  c->setLayer(-1);
  EXPECT_EQ(c->getLayer(), -111);
}

}  // namespace
}  // namespace actorstest
