// Characters' movement states: the chord detector, the common step, the
// change protocol, and the running, braking, steering, jumping, crouching and
// slipping of Stand, Run, Jump, Crouch and Slip.
#include <algorithm>
#include <cmath>
#include <map>

#include "game/world/actors/Chara.h"
#include "game/world/actors/CharaVisitor.h"
#include "services/audio/SoundControler.h"
#include "core/Random.h"
#include "data/SolidDataFacade.h"
#include "data/records/CharaRecords.h"
#include "game/GameMain.h"
#include "services/graphics/Image.h"
#include "game/world/skills/Skill.h"
#include "support/CharaFixture.h"
#include "support/CharaInside.h"
#include "support/GameMainProbe.h"
#include "support/MapFixture.h"
#include "support/Records.h"
#include "support/SkillInside.h"

namespace maptest {
namespace {

using namespace platform::keys;


// ---------------------------------------------------------------------------
// The chord detector

struct ChordCase {
  const char* what;
  std::map<int, int> held;
  std::map<int, int> prev;
  std::set<int> released;
  bool fullTension;
  bool jumpCancel;
  int expected;
};

TEST_F(CharaStateTest, ChordDetectorFollowsItsRulesInOrder) {
  const ChordCase cases[] = {
      {"Z and X at full tension come first", {{kZ, 1}, {kX, 1}, {kC, 1}}, {}, {}, true, true, 13},
      {"below full tension Z is tested before X", {{kZ, 5}, {kX, 5}}, {}, {}, false, false, 9},
      {"C only with the jump cancel", {{kC, 3}}, {}, {}, false, true, 14},
      {"C without it gives nothing", {{kC, 3}}, {}, {}, false, false, 0},
      {"shift and Down", {{kLeftShift, 1}, {kDown, 9}}, {}, {}, false, false, 18},
      {"shift and Down both long", {{kLeftShift, 5}, {kDown, 5}, {kUp, 1}}, {}, {}, false, false, 0},
      {"shift and Up", {{kLeftShift, 9}, {kUp, 4}}, {}, {}, false, false, 17},
      {"shift and Up both long", {{kLeftShift, 6}, {kUp, 5}}, {}, {}, false, false, 0},
      {"X held exactly 5", {{kX, 5}}, {}, {}, false, false, 1},
      {"X held 4 without direction", {{kX, 4}}, {}, {}, false, false, 0},
      {"X held 6", {{kX, 6}}, {}, {}, false, false, 0},
      {"X with Up", {{kX, 4}, {kUp, 1}}, {}, {}, false, false, 2},
      {"X with Down", {{kX, 1}, {kDown, 1}}, {}, {}, false, false, 3},
      {"X with Left", {{kX, 2}, {kLeft, 7}}, {}, {}, false, false, 4},
      {"X held 5 with a direction", {{kX, 5}, {kRight, 1}}, {}, {}, false, false, 0},
      {"X tapped 3 frames", {}, {{kX, 3}}, {kX}, false, false, 1},
      {"X released after 6 frames", {}, {{kX, 6}}, {kX}, false, false, 0},
      {"X tapped with a direction", {{kLeft, 1}}, {{kX, 2}}, {kX}, false, false, 0},
      {"D with Up", {{kD, 3}, {kUp, 3}}, {}, {}, false, false, 6},
      {"Z tapped", {}, {{kZ, 1}}, {kZ}, false, false, 9},
      {"Z with Right", {{kZ, 1}, {kRight, 1}}, {}, {}, false, false, 12},
      {"digit 0", {{kDigit0, 300}}, {}, {}, false, false, 19},
      {"digit 9", {{kDigit1 + 8, 40}}, {}, {}, false, false, 28},
      {"0 before the others", {{kDigit0, 1}, {kDigit1, 1}}, {}, {}, false, false, 19},
      {"nothing", {{kUp, 3}}, {}, {}, false, false, 0},
  };
  for (const ChordCase& k : cases) {
    auto c = chara(nullptr, 0);
    figuresOf(c).maxTension = 100;
    figuresOf(c).tension = k.fullTension ? 100 : 99;
    c->heldKeys = k.held;
    c->prevKeys = k.prev;
    c->released = k.released;
    EXPECT_EQ(AbstractCharaVisitor::getPressedSkillButton(*c, k.jumpCancel), k.expected) << k.what;
  }
}

// ---------------------------------------------------------------------------
// The change protocol and landing

TEST_F(CharaStateTest, ChangeVisitorInstallsByKindAndFallsBackToRun) {
  auto line = floorLine({{0, 100}, {1000, 100}});
  auto c = chara(line, 500, MoverVisitor::STAND);
  EXPECT_EQ(state(*c), "stand");
  c->changeVisitor(42);
  EXPECT_EQ(state(*c), "Run");
  EXPECT_EQ(takeLog(), std::vector<std::string>{"呼ばれないはずのChangeVisitorです。"});
  c->changeVisitor(MoverVisitor::CROUCH);
  c->toAir();
  EXPECT_EQ(state(*c), "Jump");
  EXPECT_TRUE(std::make_shared<Chara>()->getVisitor() == CharaVisitorJump::getInstance());
}

TEST_F(CharaStateTest, LandingRunsSlipsOrKeepsCrouch) {
  auto flat = floorLine({{0, 100}, {1000, 100}});
  auto c = chara(nullptr, 300);
  c->motion().placeAt(Coordinates(300, 200));
  int n = 0;
  Coordinates before;
  while (c->motion().isInAir() && n++ < 100) {
    before = c->physics().pos;
    steps(*c, 1);
  }
  EXPECT_EQ(state(*c), "Run");
  EXPECT_EQ(c->motion().getGroundLine().lock(), flat);
  // Saved within the step, before the body takes its landing move.
  EXPECT_EQ(c->getSavedPos(), before);
  EXPECT_EQ(flat->riders.size(), 1u);
  steps(*c, 1);  // no input: the run brakes to a stand
  EXPECT_EQ(state(*c), "stand");

  auto crouching = chara(flat, 600, MoverVisitor::CROUCH);
  crouching->getVisitor()->onLand(*crouching);
  EXPECT_EQ(state(*crouching), "Crouch");
  flat->slipAngle = -1;  // every line is steep now
  crouching->getVisitor()->onLand(*crouching);
  EXPECT_EQ(state(*crouching), "Slip");
}

TEST_F(CharaStateTest, SteppingOffALedgePullsDownByTwoThatStep) {
  // A line of its own, with no neighbour to follow past its end.
  auto line = std::make_shared<GroundLine>();
  line->begin = Coordinates(0, 100);
  line->direction = Coordinates(500, 0);
  line->slip = 10;
  line->slipAngle = 50;
  auto c = chara(line, 499, MoverVisitor::RUN);
  c->motion().throwWith(Coordinates(5, 0));
  c->motion().enableFriction(false);
  c->heldKeys[kRight] = 1;
  const double y = c->physics().pos.y;
  steps(*c, 1);
  EXPECT_TRUE(c->motion().isInAir());
  EXPECT_EQ(state(*c), "Jump");
  EXPECT_NEAR(c->physics().pos.y, y - 2.0, 1e-9);
  EXPECT_DOUBLE_EQ(c->physics().lastMove.y, 0.0);
}

// ---------------------------------------------------------------------------
// Running and braking

TEST_F(CharaStateTest, RunTargetShrinksUphillAndGrowsDownhill) {
  const double r = 30 * M_PI / 180;
  auto slope = floorLine({{0, 0}, {1000 * std::cos(r), 1000 * std::sin(r)}});
  slope->slipAngle = 60;
  // The stored line is about 30 degrees: its own angle sets the factors.
  const double a = slope->getAngle();
  ASSERT_NEAR(a, 30, 0.1);
  const Coordinates u = slope->direction.normalized();
  for (auto [key, factor] : {std::pair{kRight, (180 - a) / 180}, std::pair{kLeft, -(180 + a) / 180}}) {
    auto c = chara(slope, 300, MoverVisitor::RUN);
    c->heldKeys[key] = 1;
    const Coordinates target = u.scaled(10 * factor);
    ASSERT_TRUE(CharaVisitorRun::runInput(*c));
    EXPECT_NEAR(c->physics().vel.x, target.x / 10, 1e-9);
    EXPECT_NEAR(c->physics().vel.y, target.y / 10, 1e-9);
    for (int i = 0; i < 30; ++i) {
      CharaVisitorRun::runInput(*c);
      EXPECT_LE(std::fabs(c->physics().vel.x), std::fabs(target.x) + 1e-9);
    }
    EXPECT_NEAR(c->physics().vel.x, target.x, 1e-9);
    EXPECT_EQ(c->physics().facingLeft, key == kLeft);
  }
}

TEST_F(CharaStateTest, ALineWithoutFrictionGivesTheWholeTargetAtOnceWithOneReport) {
  auto line = floorLine({{0, 100}, {1000, 100}}, 10);
  line->slip = 0;
  auto c = chara(line, 500, MoverVisitor::RUN);
  c->heldKeys[kRight] = 1;
  takeLog();
  CharaVisitorRun::runInput(*c);
  CharaVisitorRun::runInput(*c);
  EXPECT_EQ(c->physics().vel, Coordinates(10, 0));
  EXPECT_EQ(takeLog(), std::vector<std::string>{"slipが0です。その項を計算しません"});
}

TEST_F(CharaStateTest, BothDirectionsRunRightAndATurnIsNoted) {
  auto line = floorLine({{0, 100}, {1000, 100}});
  auto c = chara(line, 500, MoverVisitor::STAND);
  c->motion().face(true);
  c->heldKeys = {{kLeft, 1}, {kRight, 1}};
  EXPECT_TRUE(CharaVisitorStand::checkRunInput(*c));
  EXPECT_FALSE(c->physics().facingLeft);
  EXPECT_TRUE(c->hasTurned());
  EXPECT_EQ(state(*c), "Run");
  modifiersOf(c).canRun = false;
  c->heldKeys = {{kLeft, 1}};
  EXPECT_FALSE(CharaVisitorStand::checkRunInput(*c));
  EXPECT_FALSE(c->physics().facingLeft);
}

TEST_F(CharaStateTest, ConveyorCarriesAStandingCharaAndBrakingStopsAtItsFlow) {
  auto belt = floorLine({{0, 100}, {2000, 100}}, 10, 3);
  auto c = chara(belt, 500, MoverVisitor::STAND);
  CharaVisitorStand::followFlow(*c);
  EXPECT_EQ(c->physics().vel, Coordinates(3, 0));
  EXPECT_FALSE(c->motion().isSlipCase());

  c->changeVisitor(MoverVisitor::RUN);
  c->motion().moveWith(Coordinates(13, 0));
  int n = 0;
  while (state(*c) == "Run" && n < 100) {
    ++n;
    CharaVisitorRun::brake(*c, true);
    EXPECT_GE(c->physics().vel.x, 3.0);
  }
  EXPECT_EQ(n, 11);  // 10 less by 1 each step, and the reversal on the 11th
  EXPECT_EQ(c->physics().vel, Coordinates(3, 0));
  EXPECT_EQ(state(*c), "stand");

  c->motion().enableFriction(false);
  c->motion().moveWith(Coordinates(9, 0));
  EXPECT_FALSE(CharaVisitorRun::brake(*c, true));
  EXPECT_EQ(c->physics().vel, Coordinates(9, 0));
}

TEST_F(CharaStateTest, RunningThenReleasingComesToAStandOnTheGround) {
  auto line = floorLine({{0, 100}, {2000, 100}});
  auto c = chara(line, 500, MoverVisitor::STAND);
  c->heldKeys[kRight] = 1;
  steps(*c, 40);
  EXPECT_EQ(state(*c), "Run");
  EXPECT_GT(c->physics().pos.x, 600);
  EXPECT_DOUBLE_EQ(c->physics().pos.y, 126);
  c->heldKeys.clear();
  steps(*c, 40);
  EXPECT_EQ(state(*c), "stand");
  EXPECT_EQ(c->physics().lastMove, Coordinates());
}

// ---------------------------------------------------------------------------
// Jumping

TEST_F(CharaStateTest, JumpNeedsTheKeyTheIntervalAndNoShallowWater) {
  auto line = floorLine({{0, 100}, {2000, 100}});
  auto c = chara(line, 500, MoverVisitor::STAND);
  timersOf(c).framesSinceJump = 5;  // not above JUMP_INTERVAL
  c->heldKeys[kJumpKey] = 1;
  EXPECT_FALSE(AbstractCharaVisitor::startJump(*c));
  EXPECT_FALSE(c->motion().isInAir());
  timersOf(c).framesSinceJump = 6;
  c->heldKeys.clear();
  EXPECT_FALSE(AbstractCharaVisitor::startJump(*c));
  c->heldKeys[kJumpKey] = 1;
  EXPECT_TRUE(AbstractCharaVisitor::startJump(*c));
  EXPECT_TRUE(c->motion().isInAir());
  EXPECT_EQ(state(*c), "Jump");
  EXPECT_DOUBLE_EQ(c->physics().vel.y, 12.0);  // power x JUMP_COF x sqrt(20 / 20)
  EXPECT_EQ(c->timers().framesSinceJump, 0);

  timersOf(c).framesSinceJump = 100;
  c->motion().wadeIn(c->physics().water, 0.5);
  EXPECT_FALSE(AbstractCharaVisitor::startJump(*c));
  c->motion().wadeIn(c->physics().water, 0.95);
  EXPECT_TRUE(AbstractCharaVisitor::startJump(*c));
}

TEST_F(CharaStateTest, AJumpRisesAndLandsBackInRun) {
  auto line = floorLine({{0, 100}, {2000, 100}});
  auto c = chara(line, 500, MoverVisitor::STAND);
  c->heldKeys[kJumpKey] = 1;
  steps(*c, 1);
  c->heldKeys.clear();
  EXPECT_TRUE(c->motion().isInAir());
  EXPECT_GT(c->physics().pos.y, 126);
  steps(*c, 120);
  EXPECT_FALSE(c->motion().isInAir());
  EXPECT_DOUBLE_EQ(c->physics().pos.y, 126);
}

TEST_F(CharaStateTest, AirSteeringApproachesItsTargetAndLeavesFasterSpeedsAlone) {
  auto c = chara(nullptr, 500, MoverVisitor::JUMP);
  c->heldKeys[kRight] = 1;
  const double target = 10 * 1.0 * 0.5;  // run speed x RUN_COF x JUMP_RUN_COF
  c->motion().moveWith(Coordinates(0, c->physics().vel.y));
  EXPECT_TRUE(CharaVisitorJump::airSteer(*c));
  EXPECT_DOUBLE_EQ(c->physics().vel.x, target / 10);
  for (int i = 0; i < 20; ++i) CharaVisitorJump::airSteer(*c);
  EXPECT_DOUBLE_EQ(c->physics().vel.x, target);
  c->motion().moveWith(Coordinates(9, c->physics().vel.y));
  CharaVisitorJump::airSteer(*c);
  EXPECT_DOUBLE_EQ(c->physics().vel.x, 9);
  c->heldKeys = {{kLeft, 1}};
  CharaVisitorJump::airSteer(*c);
  EXPECT_DOUBLE_EQ(c->physics().vel.x, 9 - target / 10);
  EXPECT_TRUE(c->physics().facingLeft);
  EXPECT_FALSE(c->hasTurned());
}

TEST_F(CharaStateTest, FastFallReachesOneAndAHalfTerminalSpeedAndRecovers) {
  auto c = chara(nullptr, 500, MoverVisitor::JUMP);
  const double terminal = 20 * kGravity / kAirCof;
  const double change = 0.021666666666666667 * terminal;
  c->motion().moveWith(Coordinates(c->physics().vel.x, -terminal));
  c->heldKeys[kDown] = 1;
  int n = 0;
  while (CharaVisitorJump::fastFall(*c)) ++n;
  EXPECT_EQ(n, static_cast<int>(std::floor(0.5 * terminal / change)) + 1);
  EXPECT_LT(c->physics().vel.y, -1.5 * terminal);
  c->heldKeys.clear();
  EXPECT_TRUE(CharaVisitorJump::fastFall(*c));
  EXPECT_NEAR(c->physics().vel.y, -terminal - (n - 1) * change, 1e-9);
  c->motion().moveWith(Coordinates(c->physics().vel.x, -terminal + 0.1));
  EXPECT_FALSE(CharaVisitorJump::fastFall(*c));
}

TEST_F(CharaStateTest, ACeilingHitSkipsTheNextControlStep) {
  auto c = chara(nullptr, 500, MoverVisitor::JUMP);
  figuresOf(c).canAirJump = true;
  c->heldKeys = {{kRight, 1}, {kJumpKey, 1}, {kDown, 1}};
  bumpCeiling(c);
  c->getVisitor()->beforeStep(*c);
  EXPECT_FALSE(c->physics().hitCeiling);
  EXPECT_EQ(c->physics().vel, Coordinates());
  c->getVisitor()->beforeStep(*c);
  EXPECT_GT(c->physics().vel.x, 0);
  EXPECT_DOUBLE_EQ(c->physics().vel.y, 12.0);  // the air jump
}

// ---------------------------------------------------------------------------
// Crouching and drop-through

TEST_F(CharaStateTest, DropThroughOnlyOnAPassableLine) {
  auto solid = floorLine({{0, 100}, {1000, 100}});
  auto thin = floorLine({{0, 400}, {1000, 400}}, 10, 0, true);
  for (auto [line, passes] : {std::pair{solid, false}, std::pair{thin, true}}) {
    auto c = chara(line, 500, MoverVisitor::CROUCH);
    const double y = c->physics().pos.y;
    c->heldKeys = {{kDown, 1}, {kJumpKey, 1}};
    steps(*c, 1);
    EXPECT_EQ(c->motion().isInAir(), passes);
    EXPECT_EQ(state(*c), passes ? "Jump" : "Crouch");
    if (passes) {
      EXPECT_LT(c->physics().pos.y, y - 2);
    }
  }
}

TEST_F(CharaStateTest, DownCrouchesAndReleasingStands) {
  auto line = floorLine({{0, 100}, {1000, 100}});
  auto c = chara(line, 500, MoverVisitor::STAND);
  c->heldKeys[kDown] = 1;
  steps(*c, 1);
  EXPECT_EQ(state(*c), "Crouch");
  c->heldKeys.clear();
  steps(*c, 1);
  EXPECT_EQ(state(*c), "stand");
}

// ---------------------------------------------------------------------------
// Slipping

TEST_F(CharaStateTest, SteepLinesSlideDownAndJumpOffAtRightAngles) {
  const double r = 70 * M_PI / 180;
  auto steep = floorLine({{0, 0}, {300 * std::cos(r), 300 * std::sin(r)}});
  steep->slipAngle = 50;
  auto c = chara(steep, 50, MoverVisitor::STAND);
  steps(*c, 1);
  EXPECT_EQ(state(*c), "Slip");
  EXPECT_FALSE(c->physics().facingLeft);
  steps(*c, 3);
  EXPECT_LT(c->physics().vel.y, 0);  // down the slope
  EXPECT_TRUE(c->physics().facingLeft);

  c->heldKeys[kJumpKey] = 1;
  const double normal = (steep->getAngle() + 90) * M_PI / 180;
  ASSERT_TRUE(CharaVisitorSlip::jumpOff(*c));
  EXPECT_NEAR(c->physics().vel.x, 6 * std::cos(normal), 1e-9);
  EXPECT_NEAR(c->physics().vel.y, 6 * std::sin(normal), 1e-9);
  EXPECT_EQ(state(*c), "Jump");

  steep->slipAngle = 80;  // no longer steep for this line
  auto d = chara(steep, 50, MoverVisitor::SLIP);
  CharaVisitorSlip::slide(*d);
  EXPECT_EQ(state(*d), "Run");
}

TEST_F(CharaStateTest, SlippingOwnsItsSlideSoundUntilItLeaves) {
  addSE("slip", "slip.wav");
  const double r = 70 * M_PI / 180;
  auto steep = floorLine({{0, 0}, {300 * std::cos(r), 300 * std::sin(r)}});
  steep->slipAngle = 50;
  auto c = chara(steep, 50, MoverVisitor::STAND);
  const int quiet = rp->liveSounds();
  steps(*c, 1);
  ASSERT_EQ(state(*c), "Slip");
  const int sliding = rp->liveSounds();
  EXPECT_GT(sliding, quiet);
  c->changeVisitor(MoverVisitor::SLIP);  // entered again: the sound is not doubled
  EXPECT_EQ(rp->liveSounds(), sliding);
  c->changeVisitor(MoverVisitor::RUN);
  EXPECT_EQ(rp->liveSounds(), sliding - 1);
}

TEST_F(CharaStateTest, KnockBackAndDeathKindsEndTheSkillAndTheOwnedSounds) {
  addSE("hum", "hum.wav");
  auto line = floorLine({{0, 100}, {1000, 100}});
  for (int kind : {MoverVisitor::NDMG, MoverVisitor::ARIAL_NDMG, MoverVisitor::DEAD, MoverVisitor::ARIAL_DEAD}) {
    auto c = chara(line, 500, MoverVisitor::RUN);
    SoundControler::getInstance()->playOwnedSE(3, "hum", false, true, c);
    const int humming = rp->liveSounds();
    runSkill(c, std::make_shared<Skill>(1));
    c->changeVisitor(MoverVisitor::STAND);
    EXPECT_TRUE(c->getUsingSkill());
    EXPECT_EQ(rp->liveSounds(), humming);
    c->changeVisitor(kind);
    EXPECT_FALSE(c->getUsingSkill()) << kind;
    EXPECT_EQ(rp->liveSounds(), humming - 1) << kind;
  }
}

TEST_F(CharaStateTest, ARiderSavesItsPositionEveryThirtySteps) {
  auto line = floorLine({{0, 100}, {1000, 100}});
  auto c = chara(line, 500, MoverVisitor::STAND);
  rememberSafePlace(c, Coordinates(1, 1));
  timersOf(c).blinkCounter = 28;
  steps(*c, 1);  // blink 29
  EXPECT_EQ(c->getSavedPos(), Coordinates(1, 1));
  steps(*c, 1);  // blink 30
  EXPECT_EQ(c->getSavedPos(), c->physics().pos);
}

TEST_F(CharaStateTest, PortalKeyHeldExactlyTenStepsFromTheFreeStates) {
  auto line = floorLine({{0, 100}, {1000, 100}});
  for (int kind : {MoverVisitor::STAND, MoverVisitor::RUN, MoverVisitor::CROUCH}) {
    auto c = chara(line, 500, kind);
    const bool crouch = kind == MoverVisitor::CROUCH;
    for (int frames : {9, 10}) {
      c->heldKeys = {{kPortalKey, frames}};
      if (crouch) c->heldKeys[kDown] = 1;
      c->getVisitor()->beforeStep(*c);
    }
    EXPECT_EQ(c->portals, kind == MoverVisitor::CROUCH ? 0 : 1) << kind;
  }
}

// ---------------------------------------------------------------------------
// Knock-back and death


TEST_F(CharaDamageTest, TimersRunOutIntoRunWithRecoveryAndTheSlideIsStillBraked) {
  auto line = floorLine({{0, 100}, {1000, 100}});
  auto c = chara(line, 500, MoverVisitor::NDMG);
  timersOf(c).flinchTimer = 3;
  timersOf(c).flinchHits = 2;
  timersOf(c).hitsSinceRecovery = 4;
  c->motion().moveWith(Coordinates(8, 0));
  for (int i = 1; i <= 2; ++i) {
    c->getVisitor()->beforeStep(*c);
    EXPECT_EQ(state(*c), "NDmg") << i;
    EXPECT_EQ(c->physics().vel.x, 8.0 - i) << i;  // slowed by the run deceleration / slip, no snap
  }
  c->getVisitor()->beforeStep(*c);
  EXPECT_EQ(state(*c), "Run");
  EXPECT_EQ(c->physics().vel.x, 5.0);
  EXPECT_EQ(c->timers().invincibilityTimer, 30);
  EXPECT_EQ(c->timers().flinchHits, 0);
  EXPECT_EQ(c->timers().hitsSinceRecovery, 0);

  // The slide passes the flow without snapping to it or standing.
  c->changeVisitor(MoverVisitor::NDMG);
  timersOf(c).flinchTimer = 50;
  c->motion().moveWith(Coordinates(0.5, 0));
  CharaVisitorNDmg::slideFriction(*c);
  EXPECT_EQ(c->physics().vel.x, -0.5);
  EXPECT_EQ(state(*c), "NDmg");
}

TEST_F(CharaDamageTest, AStunOutlastsTheKnockBackAndCountsOnlyWhileStunned) {
  auto line = floorLine({{0, 100}, {1000, 100}});
  auto c = chara(line, 500, MoverVisitor::NDMG);
  timersOf(c).stunned = true;
  timersOf(c).stunTimer = 5;
  for (int i = 0; i < 4; ++i) c->getVisitor()->beforeStep(*c);
  EXPECT_EQ(state(*c), "NDmg");
  c->getVisitor()->beforeStep(*c);
  EXPECT_EQ(state(*c), "Run");
  EXPECT_FALSE(c->timers().stunned);

  // Not stunned, a stun timer left over holds the knock-back.
  c->changeVisitor(MoverVisitor::ARIAL_NDMG);
  timersOf(c).stunTimer = 2;
  for (int i = 0; i < 3; ++i) c->getVisitor()->beforeStep(*c);
  EXPECT_EQ(state(*c), "ArialNDmg");
  EXPECT_EQ(c->timers().stunTimer, 2);
}

TEST_F(CharaDamageTest, AirKnockBackEndsInJumpWithTheRecoveryFlip) {
  auto c = chara(nullptr, 500, MoverVisitor::ARIAL_NDMG);
  giveMotions(*c);
  timersOf(c).flinchTimer = 1;
  c->getVisitor()->beforeStep(*c);
  EXPECT_EQ(state(*c), "Jump");
  EXPECT_EQ(c->timers().invincibilityTimer, 30);
  EXPECT_EQ(c->images().getMotionImageName(), "samaso.png");
}

TEST_F(CharaDamageTest, ThrownFromTheAirALandingStaysKnockedBackAndAStunnedOneGoesDown) {
  addSE("down", "down.wav");
  auto line = floorLine({{0, 100}, {1000, 100}});
  for (int draw : {1, 2}) {
    for (bool heroine : {false, true}) {
      setRandomSource([draw] { return draw; });
      auto c = chara(line, 500, MoverVisitor::ARIAL_NDMG);
      if (heroine) c->setName("duzi");
      giveMotions(*c);
      timersOf(c).flinchTimer = 20;
      c->getVisitor()->onLand(*c);
      EXPECT_EQ(state(*c), "NDmg");
      EXPECT_EQ(c->timers().flinchTimer, 20);

      c->changeVisitor(MoverVisitor::ARIAL_NDMG);
      timersOf(c).stunned = true;
      c->getVisitor()->onLand(*c);
      const bool back = draw % 2 != 0;
      EXPECT_EQ(c->images().getMotionImageName(), back ? "downrot.png" : "adownrot.png");
      auto plays = [this] {
        return std::count_if(rp->calls().begin(), rp->calls().end(), [](const auto& k) { return k.name == "play"; });
      };
      SoundControler::getInstance()->update();  // a sound plays once per step
      const auto quiet = plays();
      c->getVisitor()->afterStep(*c);  // still rolling
      EXPECT_EQ(c->images().getMotionImageName(), back ? "downrot.png" : "adownrot.png");
      finishMotion(*c);
      c->getVisitor()->afterStep(*c);
      EXPECT_EQ(c->images().getMotionImageName(), back ? "down.png" : "adown.png");
      EXPECT_EQ(plays(), quiet + (heroine ? 1 : 0)) << heroine;
    }
  }
  resetRandomSource();
}

struct DamageMotionCase {
  bool facingLeft;
  double vx;
  bool crouched;
  const char* expected;
};

TEST_F(CharaDamageTest, TheDamageMotionShowsWhereTheHitCameFromAndIsKept) {
  auto line = floorLine({{0, 100}, {1000, 100}});
  const DamageMotionCase cases[] = {
      {false, -5, false, "dmg.png"},    {false, 5, false, "bdmg.png"},   {true, -5, false, "bdmg.png"},
      {true, 0, false, "bdmg.png"},     {true, 5, false, "dmg.png"},     {false, -5, true, "crdmg.png"},
      {false, 5, true, "crbdmg.png"},
  };
  for (const DamageMotionCase& k : cases) {
    auto c = chara(line, 500, MoverVisitor::NDMG);
    giveMotions(*c);
    c->images().changeMotion("stand.png", "stand.png", "stand.png");
    c->motion().face(k.facingLeft);
    c->motion().moveWith(Coordinates(k.vx, 0));
    if (k.crouched) c->heldKeys[kDown] = 1;
    c->getVisitor()->afterStep(*c);
    EXPECT_EQ(c->images().getMotionImageName(), k.expected)
        << k.facingLeft << " " << k.vx << " " << k.crouched;
    c->motion().face(!k.facingLeft);
    c->getVisitor()->afterStep(*c);
    EXPECT_EQ(c->images().getMotionImageName(), k.expected) << "kept";
  }
  // Stunned, a new hit spins the character unless it is lying down.
  auto c = chara(line, 500, MoverVisitor::NDMG);
  giveMotions(*c);
  timersOf(c).stunned = true;
  c->images().changeMotion("dmg.png", "dmg.png", "dmg.png");
  c->getVisitor()->afterStep(*c);
  EXPECT_EQ(c->images().getMotionImageName(), "dmg.png");
  c->hits().note();
  c->getVisitor()->afterStep(*c);
  EXPECT_EQ(c->images().getMotionImageName(), "kzrot.png");
  EXPECT_FALSE(c->hits().noted());
}

struct FlightCase {
  Coordinates vel;
  const char* hit;
  const char* next;
};

TEST_F(CharaDamageTest, AStunnedBodyInTheAirTumblesByItsFlight) {
  const FlightCase cases[] = {
      {{10, 2}, "nflow.png", "flowing.png"},   {{-10, -2}, "nflow.png", "flowing.png"},
      {{1, 10}, "udmg.png", "udmg2flowing.png"}, {{1, -10}, "flowing.png", "flowing.png"},
  };
  for (const FlightCase& k : cases) {
    auto c = chara(nullptr, 500, MoverVisitor::ARIAL_NDMG);
    giveMotions(*c);
    timersOf(c).stunned = true;
    c->hits().note();
    c->motion().moveWith(k.vel);
    c->getVisitor()->afterStep(*c);
    EXPECT_EQ(c->images().getMotionImageName(), k.hit) << k.vel.x << "," << k.vel.y;
    EXPECT_FALSE(c->hits().noted());
    c->getVisitor()->afterStep(*c);
    EXPECT_EQ(c->images().getMotionImageName(), k.hit) << "not finished yet";
    finishMotion(*c);
    c->getVisitor()->afterStep(*c);
    EXPECT_EQ(c->images().getMotionImageName(), k.next) << k.vel.x << "," << k.vel.y;
  }
}

TEST_F(CharaDamageTest, TheDeadFadeOutWhereTheyStandAndAreThenDown) {
  auto line = floorLine({{0, 100}, {1000, 100}});
  auto c = chara(line, 500, MoverVisitor::DEAD);
  giveMotions(*c);
  const Coordinates at = c->physics().pos;
  c->motion().throwWith(Coordinates(3, 0));
  std::vector<int> alphas;
  for (int i = 1; i <= 61; ++i) {
    c->stepMovement();
    alphas.push_back(c->getTint().alpha);
    EXPECT_EQ(c->isDown(), i == 61) << i;
  }
  EXPECT_EQ(alphas[0], 255);
  EXPECT_EQ(alphas[30], 127);
  EXPECT_EQ(alphas[59], 4);
  EXPECT_EQ(alphas[60], 4);
  EXPECT_EQ(c->physics().pos, at.plus(Coordinates(3, 0)));  // the last move carried in, once
  EXPECT_EQ(c->images().getMotionImageName(), "dmg.png");
  EXPECT_EQ(c->timers().deathCounter, 60);
}

TEST_F(CharaDamageTest, KilledInTheAirItFallsFadingAndStopsWhereItLands) {
  auto line = floorLine({{0, 100}, {1000, 100}});
  auto c = chara(nullptr, 500, MoverVisitor::ARIAL_DEAD);
  c->motion().placeAt(Coordinates(500, 220));
  c->motion().enableFriction(false);
  giveMotions(*c);
  int n = 0;
  while (state(*c) == "ArialDead" && n < 100) {
    ++n;
    c->stepMovement();
  }
  ASSERT_EQ(state(*c), "Dead");
  EXPECT_EQ(c->timers().deathCounter, n);
  EXPECT_GT(n, 1);
  EXPECT_LT(c->getTint().alpha, 255);
  const double ground = line->getGroundPointAtX(500).y;
  const double landedY = c->physics().pos.y;
  EXPECT_GE(landedY, ground);
  // The move carried in from the fall plays out once; then the body stays.
  c->stepMovement();
  const Coordinates rest = c->physics().pos;
  c->stepMovement();
  c->stepMovement();
  EXPECT_EQ(c->physics().pos, rest);
  EXPECT_GE(rest.y, ground);
  EXPECT_EQ(c->timers().deathCounter, n + 3);
}

// ---------------------------------------------------------------------------
// The character's frame

class CharaUpdateTest : public CharaDamageTest {
 protected:
  void SetUp() override {
    CharaDamageTest::SetUp();
    auto f = SolidDataFacade::getInstance();
    for (auto [n, v] : {std::pair{"TEN_KEEP_FRAME", 3.0}, {"TEN_DOWN_PER_FRAME", 2.0}, {"EX_COOL_FRAME", 4.0}})
      f->setConstant(n, v);
  }
  void TearDown() override {
    GameMainProbe::countAsIn(GameMain::FIELD);
    CharaDamageTest::TearDown();
  }
  std::shared_ptr<KeyedChara> tense(const std::shared_ptr<GroundLine>& line) {
    auto c = chara(line, 500, MoverVisitor::STAND);
    figuresOf(c).maxTension = 100;
    figuresOf(c).tension = 50;
    timersOf(c).tensionKeepTimer = 3;
    return c;
  }
};

TEST_F(CharaUpdateTest, TensionIsKeptAWhileThenFallsAndStopsInEvents) {
  auto line = floorLine({{0, 100}, {1000, 100}});
  auto c = tense(line);
  std::vector<int> seen;
  for (int i = 0; i < 5; ++i) {
    c->updateStep();
    seen.push_back(c->getTension());
  }
  EXPECT_EQ(seen, (std::vector<int>{50, 50, 50, 48, 46}));

  GameMainProbe::countAsIn(GameMain::EVENT_MAIN);
  c->updateStep();
  EXPECT_EQ(c->getTension(), 46);

  // In an event the chain timer still runs out and ends the combo.
  comboOf(c).chainRunning = true;
  comboOf(c).chainTimer = 2;
  comboOf(c).comboCount = 7;
  timersOf(c).tensionKeepTimer = 0;
  auto skill = std::make_shared<Skill>(1);
  usedInChain(skill, 3);
  c->addSkill(1, skill);
  comboOf(c).chainHistory.push_back(skill);
  c->updateStep();
  EXPECT_TRUE(c->combo().chainRunning);
  c->updateStep();
  EXPECT_FALSE(c->combo().chainRunning);
  EXPECT_EQ(c->combo().comboCount, 0);
  EXPECT_EQ(c->timers().tensionKeepTimer, 3);
  EXPECT_TRUE(c->combo().chainHistory.empty());
  EXPECT_EQ(skill->getComboUseCount(), 0);
  EXPECT_EQ(c->getTension(), 46);
}

TEST_F(CharaUpdateTest, TheExCoolDownDrainsTensionToZeroAndFullTensionClearsThePending) {
  auto line = floorLine({{0, 100}, {1000, 100}});
  auto c = tense(line);
  figuresOf(c).tension = 100;
  comboOf(c).exTensionLevel = 100;
  comboOf(c).exCoolDown = 4;
  std::vector<int> seen;
  for (int i = 0; i < 4; ++i) {
    c->updateStep();
    seen.push_back(c->getTension());
  }
  EXPECT_EQ(seen, (std::vector<int>{75, 50, 25, 0}));
  EXPECT_EQ(c->combo().exCoolDown, 0);

  figuresOf(c).tension = 100;
  modifiersOf(c).pendingTension = 9;
  c->updateStep();
  EXPECT_EQ(c->modifiers().pendingTension, 0);

  // Without cool-down frames the level stays where it was, said once.
  SolidDataFacade::getInstance()->setConstant("EX_COOL_FRAME", 0.0);
  resetMoverConstants();
  auto d = tense(line);
  comboOf(d).exTensionLevel = 30;
  comboOf(d).exCoolDown = 5;
  d->updateStep();
  d->updateStep();
  EXPECT_EQ(d->getTension(), 30);
  const std::vector<std::string> log = takeLog();
  EXPECT_EQ(std::count(log.begin(), log.end(), "EX_COOL_FRAMEが0です。テンションの目標を下げません"), 1);
}

TEST_F(CharaUpdateTest, APlaceholderOnlyCountsAndACarriedCharaFollowsItsCarrier) {
  auto line = floorLine({{0, 100}, {1000, 100}});
  auto c = chara(nullptr, 500, MoverVisitor::JUMP);
  c->setName("null");
  timersOf(c).invincibilityTimer = 2;
  const Coordinates at = c->physics().pos;
  c->updateStep();
  EXPECT_EQ(c->timers().framesAlive, 1);
  EXPECT_EQ(c->timers().invincibilityTimer, 1);
  EXPECT_EQ(c->physics().pos, at);
  EXPECT_EQ(c->timers().fadeInCounter, 0);

  auto holder = chara(line, 300, MoverVisitor::STAND);
  auto carried = chara(nullptr, 500, MoverVisitor::JUMP);
  carried->attachToCarrier(holder, true);
  holder->motion().face(true);
  runSkill(carried, std::make_shared<Skill>(2));
  modifiersOf(carried).canRun = false;
  carried->updateStep();
  EXPECT_EQ(carried->physics().pos, holder->physics().pos);
  EXPECT_TRUE(carried->physics().facingLeft);
  EXPECT_FALSE(carried->getUsingSkill());
  EXPECT_TRUE(carried->modifiers().canRun);
  EXPECT_EQ(carried->timers().framesSinceJump, 100);  // no timer step
}

TEST_F(CharaUpdateTest, KnockBackCancelAndDefeatChangeTheStateBeforeAndAfterTheStep) {
  auto line = floorLine({{0, 100}, {1000, 100}});
  auto c = chara(line, 500, MoverVisitor::NDMG);
  timersOf(c).flinchTimer = 40;
  c->requestKnockbackCancel();
  c->heldKeys[kRight] = 1;  // running on, not braking to a stand
  c->updateStep();
  EXPECT_EQ(state(*c), "Run");
  EXPECT_FALSE(c->knockbackCancelRequested());
  EXPECT_EQ(c->timers().invincibilityTimer, 0);  // no recovery invincibility

  auto air = chara(nullptr, 500, MoverVisitor::ARIAL_NDMG);
  air->motion().placeAt(Coordinates(500, 600));
  timersOf(air).flinchTimer = 40;
  air->requestKnockbackCancel();
  air->updateStep();
  EXPECT_EQ(state(*air), "Jump");

  for (bool heroine : {false, true}) {
    auto ground = chara(line, 500, MoverVisitor::STAND);
    auto falling = chara(nullptr, 500, MoverVisitor::JUMP);
    falling->motion().placeAt(Coordinates(500, 600));
    for (const auto& k : {ground, falling}) {
      if (heroine) k->setName("duzi");
      figuresOf(k).hp = 0;
      k->updateStep();
    }
    EXPECT_EQ(state(*ground), heroine ? "stand" : "Dead");
    EXPECT_EQ(state(*falling), heroine ? "Jump" : "ArialDead");
  }
}

TEST_F(CharaUpdateTest, FarBelowTheMapACharacterFreezes) {
  auto c = chara(nullptr, 500, MoverVisitor::JUMP);
  c->motion().placeAt(Coordinates(500, -1000));
  c->motion().throwWith(Coordinates(4, -9));
  c->updateStep();
  EXPECT_EQ(c->physics().pos, Coordinates(500, -1000));
  EXPECT_EQ(c->physics().vel, Coordinates());
  EXPECT_EQ(c->physics().lastMove, Coordinates());
}

TEST_F(CharaUpdateTest, AnEventMotionPlaysOutAndAMissingRecordIsReported) {
  auto c = chara(nullptr, 500, MoverVisitor::JUMP);
  giveMotions(*c);
  playEventMotion(c, nullptr);
  c->updateStep();
  EXPECT_EQ(takeLog(), std::vector<std::string>{"pMotionDrawInfoがありません"});

  playEventMotion(c, std::make_shared<Chara::MotionDrawInfo>(Chara::MotionDrawInfo{"kzrot.png", 0, false}));
  c->updateStep();
  EXPECT_EQ(c->images().getMotionImageName(), "kzrot.png");
  EXPECT_EQ(c->getEventMotion()->counter, 1);
  EXPECT_FALSE(c->isMotionFinished());
  finishMotion(*c);
  c->updateStep();
  EXPECT_EQ(c->images().getMotionImageName(), "kzrot.png");  // not the jump state's motion
  EXPECT_TRUE(c->isMotionFinished());
}

// An event asking for the motion already shown (a character told to stand
// while standing) keeps the character on the screen.
TEST_F(CharaUpdateTest, AnEventMotionOfThePictureShownKeepsTheCharacterDrawn) {
  auto c = chara(nullptr, 500, MoverVisitor::JUMP);
  giveMotions(*c);
  c->images().changeMotion("dmg.png", "stand.png", "stand.png");
  c->show();
  ASSERT_TRUE(c->isRegistered());
  c->startMotion("dmg.png", true);
  c->updateStep();
  EXPECT_EQ(c->images().getMotionImageName(), "dmg.png");
  EXPECT_TRUE(c->isRegistered());
}

}  // namespace
}  // namespace maptest
