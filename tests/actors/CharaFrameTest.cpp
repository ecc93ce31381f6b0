// The rest of a character's frame: water ailments, owned sounds, the
// enemies it summoned, the companion it carries, a carried character's hits
// and skill, the skill's image change, and dying where it stands.
#include <string>
#include <vector>

#include "game/world/actors/Enemy.h"
#include "services/audio/SoundControler.h"
#include "data/records/CharaRecords.h"
#include "data/records/MapRecords.h"
#include "game/GameMain.h"
#include "game/world/map/Water.h"
#include "game/world/skills/Skill.h"
#include "support/CharaFixture.h"
#include "support/CharaInside.h"
#include "support/SkillInside.h"

namespace maptest {
namespace {

class CharaFrameTest : public CharaDamageTest {
 protected:
  void SetUp() override {
    CharaDamageTest::SetUp();
    auto f = SolidDataFacade::getInstance();
    for (auto [n, v] : {std::pair{"POISON_RATE", 0.1}, {"GAS_RATE", 0.2}, {"HAIEKI_RATE", 0.3},
                        {"POISON_FRAME", 3.0}, {"POISON_HEAL_RATE", 0.5}, {"TEN_DOWN_PER_FRAME", 0.0}})
      f->setConstant(n, v);
    line = floorLine({{0, 100}, {2000, 100}});
  }
  std::shared_ptr<Water> waterOf(int type) {
    WaterData record;
    record.waterType = type;
    record.width = record.height = 100;
    return std::make_shared<Water>(record);
  }
  std::shared_ptr<KeyedChara> walker() {
    auto c = chara(line, 500, MoverVisitor::STAND);
    figuresOf(c).maxHP = figuresOf(c).hp = 100;
    return c;
  }
  std::shared_ptr<GroundLine> line;
};

TEST_F(CharaFrameTest, AilingWaterWearsTheHitPointsDownEveryPoisonFrame) {
  struct Case {
    int type;
    int damage;
  };
  for (const Case k : {Case{1, 10}, Case{2, 20}, Case{3, 30}}) {
    auto c = walker();
    auto w = waterOf(k.type);
    c->motion().wadeIn(w, 1.0);
    std::vector<int> hp;
    for (int i = 0; i < 6; ++i) {
      c->updateAilments();
      hp.push_back(c->getHP());
    }
    EXPECT_EQ(hp, (std::vector<int>{100, 100, 100 - k.damage, 100 - k.damage, 100 - k.damage, 100 - 2 * k.damage}))
        << k.type;
  }

  // Out of the water the exposure heals by half a frame per frame and is
  // kept when the character goes back in.
  auto c = walker();
  auto poison = waterOf(1);
  c->motion().wadeIn(poison, 1.0);
  c->updateAilments();
  c->updateAilments();
  c->motion().leaveWater();
  c->updateAilments();
  EXPECT_EQ(c->timers().ailmentExposure, 1.5);
  c->motion().wadeIn(poison, 1.0);
  c->updateAilments();
  EXPECT_EQ(c->getHP(), 100);
  c->updateAilments();
  EXPECT_EQ(c->getHP(), 90);  // 3.5 reached 3
  EXPECT_EQ(c->timers().ailmentExposure, 0.5);
  c->motion().leaveWater();
  for (int i = 0; i < 5; ++i) c->updateAilments();
  EXPECT_EQ(c->timers().ailmentExposure, 0.0);

  // Clean water clears it; resistance leaves it alone.
  timersOf(c).ailmentExposure = 2.0;
  auto clean = waterOf(0);
  c->motion().wadeIn(clean, 1.0);
  c->updateAilments();
  EXPECT_EQ(c->timers().ailmentExposure, 0.0);
  resistPoison(c, true);
  timersOf(c).ailmentExposure = 2.0;
  c->motion().wadeIn(poison, 1.0);
  c->updateAilments();
  EXPECT_EQ(c->timers().ailmentExposure, 2.0);
  EXPECT_EQ(c->getHP(), 90);
}

TEST_F(CharaFrameTest, OwnedSoundsStopByIdOrAllTogether) {
  addSE("hum", "hum.wav");
  addSE("buzz", "buzz.wav");
  auto c = walker();
  c->sounds().playOwnedSound(1, "hum");
  c->sounds().playOwnedSound(2, "buzz");
  const int playing = rp->liveSounds();
  EXPECT_EQ(c->sounds().playing().size(), 2u);
  c->sounds().stopOwnedSound(1);
  EXPECT_EQ(rp->liveSounds(), playing - 1);
  c->sounds().stopOwnedSound(7);  // nothing under that id
  EXPECT_EQ(rp->liveSounds(), playing - 1);
  c->sounds().playOwnedSound(3, "hum");
  EXPECT_EQ(rp->liveSounds(), playing);
  c->sounds().stopAllOwnedSounds();
  EXPECT_EQ(rp->liveSounds(), playing - 2);
  EXPECT_TRUE(c->sounds().playing().empty());
}

TEST_F(CharaFrameTest, SummonedEnemiesAreFiledByIdAndForgottenWhenGone) {
  auto c = walker();
  CharaData record;
  record.name = "slime";
  auto first = std::make_shared<Enemy>(record);
  auto second = std::make_shared<Enemy>(record);
  first->motion().placeAt(Coordinates(10, 20));
  EXPECT_EQ(c->summons().registerSummoned(first), 1);
  EXPECT_EQ(c->summons().registerSummoned(second), 2);
  EXPECT_TRUE(c->summons().checkAlive(1));
  EXPECT_FALSE(c->summons().checkAlive(5));
  EXPECT_EQ(c->summons().getSummonedPos(1), Coordinates(10, 20));
  second.reset();
  EXPECT_EQ(c->summons().getSummonedPos(2), Coordinates(2147483647, 2147483647));
  EXPECT_FALSE(c->summons().checkAlive(2));
  EXPECT_EQ(c->summons().registerSummoned(second), 2);  // the largest id + 1
  first.reset();
  EXPECT_FALSE(c->summons().checkAlive(1));
  EXPECT_EQ(c->summons().size(), 1u);
}

TEST_F(CharaFrameTest, ACompanionIsTakenAlongByName) {
  auto c = walker();
  auto companion = chara(line, 600, MoverVisitor::STAND);
  hub->setFriends({{"tomo", companion}});
  EXPECT_EQ(c->ownFriend("nobody"), 0);
  EXPECT_EQ(c->ownFriend("tomo"), 1);
  EXPECT_EQ(c->getOwingMover().lock(), companion);
  EXPECT_EQ(companion->getCapturer().lock(), c);
  c->initParam();  // lets it go
  EXPECT_TRUE(c->getOwingMover().expired());
}

TEST_F(CharaFrameTest, ACarriedCharacterTakesItsHitsAndItsSkillIsFinished) {
  auto carrier = walker();
  auto c = chara(line, 300, MoverVisitor::STAND);
  auto skill = std::make_shared<Skill>(1);
  ranSteps(skill, 4);
  stepSets(skill).canRun = false;
  runSkill(c, skill);
  modifiersOf(c).canRun = false;
  c->attachToCarrier(carrier, true);
  Mover::HittedAttackInfo hit;
  queueHit(c, hit);
  c->updateStep();
  EXPECT_TRUE(c->hits().queued().empty());
  EXPECT_TRUE(c->hits().noted());
  EXPECT_FALSE(c->getUsingSkill());
  EXPECT_EQ(skill->getFrameCounter(), 0);
  EXPECT_EQ(skill->ownerParams().canRun, true);  // finishing sets the skill's modifiers back
  EXPECT_TRUE(c->modifiers().canRun);
  EXPECT_EQ(c->physics().pos, carrier->physics().pos);
}

TEST_F(CharaFrameTest, AFixedMotionShowsTheSkillsImageChange) {
  auto c = walker();
  giveMotions(*c);
  auto skill = std::make_shared<Skill>(1);
  runFor(skill, 100);
  ImageChangeInfo change;
  change.name = "kzrot.png";
  change.fallbackName = "stand.png";
  change.offsetX = 4;
  stepSets(skill).imageChange = change;
  stepSets(skill).motionFixed = true;
  runSkill(c, skill);
  c->updateStep();
  EXPECT_TRUE(c->images().motionFixed());
  EXPECT_EQ(c->images().imageChange().offsetX, 4.0);
  EXPECT_EQ(c->images().getMotionImageName(), "kzrot.png");
}

TEST_F(CharaFrameTest, SelfCrashDiesOnTheGroundOrInTheAir) {
  auto c = walker();
  c->selfCrash();
  EXPECT_EQ(state(*c), "Dead");
  auto flying = chara(nullptr, 500, MoverVisitor::JUMP);
  flying->selfCrash();
  EXPECT_EQ(state(*flying), "ArialDead");
}

}  // namespace
}  // namespace maptest
