// Skills by button: starting, ending, aborting and cancelling, the combo
// chain and the EX lock, the buffered button and background skills, the
// owner modifiers, and the skill steps of the movement states.
#include <string>
#include <vector>

#include "services/audio/SoundControler.h"
#include "data/Scrambler.h"
#include "data/SolidDataTables.h"
#include "data/records/CharaRecords.h"
#include "data/records/SkillRecords.h"
#include "game/GameMain.h"
#include "game/world/skills/Skill.h"
#include "support/CharaFixture.h"
#include "support/CharaInside.h"
#include "support/GameMainProbe.h"
#include "support/SkillInside.h"

namespace maptest {
namespace {

using namespace platform::keys;

class CharaSkillTest : public CharaDamageTest {
 protected:
  void SetUp() override {
    CharaDamageTest::SetUp();
    auto f = SolidDataFacade::getInstance();
    for (auto [n, v] : {std::pair{"CHAIN_FRAME", 20.0}, {"EX_COOL_FRAME", 4.0}, {"TEN_KEEP_FRAME", 60.0},
                        {"TEN_DOWN_PER_FRAME", 1.0}})
      f->setConstant(n, v);
    line = floorLine({{0, 100}, {2000, 100}});
  }
  void TearDown() override {
    GameMainProbe::countAsIn(GameMain::FIELD);
    CharaDamageTest::TearDown();
  }
  // A character standing on the floor with full tension 100.
  std::shared_ptr<KeyedChara> fighter() {
    auto c = chara(line, 500, MoverVisitor::STAND);
    figuresOf(c).maxTension = 100;
    figuresOf(c).tension = 100;
    figuresOf(c).maxHP = figuresOf(c).hp = 50;
    return c;
  }
  // A skill on the button that runs `frames` steps.
  static std::shared_ptr<Skill> give(const std::shared_ptr<KeyedChara>& c, int button, const std::string& name,
                                     int frames = 3) {
    auto s = std::make_shared<Skill>(button);
    codeSkill(s, name, 3, frames);
    s->setOwner(c);
    c->addSkill(button, s);
    return s;
  }
  // One key tapped this step (released after 2 frames).
  static void tap(KeyedChara& c, int key) {
    c.heldKeys.clear();
    c.prevKeys = {{key, 2}};
    c.released = {key};
  }
  static void noKeys(KeyedChara& c) {
    c.heldKeys.clear();
    c.prevKeys.clear();
    c.released.clear();
  }
  std::shared_ptr<GroundLine> line;
};

TEST_F(CharaSkillTest, StartsAreRefusedByTheSkillTheLockOrAMissingButton) {
  auto c = fighter();
  auto slash = give(c, 1, "slash");
  auto ex = give(c, 13, "burst");
  makeKind(ex, Skill::EX);
  auto costly = give(c, 5, "costly");
  costTension(costly, 60);

  struct Case {
    const char* what;
    int button;
    int tension;
    int exCoolDown;
    int comboUses;
    bool starts;
  };
  const Case cases[] = {
      {"plain skill", 1, 100, 0, 0, true},
      {"no skill on the button", 2, 100, 0, 0, false},
      {"EX at full tension", 13, 100, 0, 0, true},
      {"EX below full tension", 13, 99, 0, 0, false},
      {"start tension not reached", 5, 59, 0, 0, false},
      {"start tension reached", 5, 60, 0, 0, true},
      {"combo uses spent", 1, 100, 0, 3, false},
      {"EX cool-down running", 1, 100, 2, 0, false},
  };
  for (const Case& k : cases) {
    runSkill(c, nullptr);
    figuresOf(c).tension = k.tension;
    comboOf(c).exCoolDown = k.exCoolDown;
    for (auto& [b, s] : c->getSkills()) usedInChain(s, k.comboUses);
    EXPECT_EQ(c->tryStartSkill(k.button), k.starts) << k.what;
    EXPECT_EQ(c->getUsingSkill() != nullptr, k.starts) << k.what;
  }
}

TEST_F(CharaSkillTest, AStartOpensTheChainAndTheSameButtonTwiceBreaksIt) {
  auto c = fighter();
  auto slash = give(c, 1, "slash");
  auto kick = give(c, 5, "kick");
  comboOf(c).skillHit = true;
  timersOf(c).framesSinceSkill = 9;
  comboOf(c).comboCount = 4;

  c->startSkill(1);
  EXPECT_EQ(c->getUsingSkill(), slash);
  EXPECT_TRUE(c->combo().chainRunning);
  EXPECT_FALSE(c->combo().skillHit);
  EXPECT_EQ(c->timers().framesSinceSkill, 0);
  EXPECT_EQ(c->combo().skillAfterglow, 1.0);
  EXPECT_EQ(slash->getComboUseCount(), 1);
  EXPECT_EQ(slash->getTotalUseCount(), 1);

  c->startSkill(5);
  EXPECT_EQ(c->combo().comboCount, 4);  // another button goes on with the chain
  EXPECT_EQ(c->combo().chainHistory.size(), 2u);

  c->startSkill(5);  // the same button again: a new chain
  EXPECT_EQ(c->combo().comboCount, 0);
  EXPECT_EQ(c->combo().chainHistory.size(), 1u);
  EXPECT_EQ(kick->getComboUseCount(), 1);
  EXPECT_EQ(kick->getTotalUseCount(), 2);
  EXPECT_EQ(slash->getComboUseCount(), 0);

  // Piggyback and flight close the chain as they start.
  give(c, 18, "おんぶ");
  c->startSkill(18);
  EXPECT_FALSE(c->combo().chainRunning);
  EXPECT_TRUE(c->combo().chainHistory.empty());
}

TEST_F(CharaSkillTest, AnEndWithoutAHitBreaksTheComboAHitKeepsTheChainOpenAndEXCoolsDown) {
  auto c = fighter();
  give(c, 1, "slash");
  c->startSkill(1);
  comboOf(c).comboCount = 3;
  modifiersOf(c).canRun = false;
  c->endSkill();
  EXPECT_EQ(c->combo().comboCount, 0);
  EXPECT_FALSE(c->combo().chainRunning);
  EXPECT_TRUE(c->modifiers().canRun);  // the owner's normal state again
  EXPECT_FALSE(c->getUsingSkill());

  c->startSkill(1);
  comboOf(c).comboCount = 3;
  comboOf(c).skillHit = true;
  comboOf(c).bufferedButton = 5;
  c->endSkill();
  EXPECT_EQ(c->combo().comboCount, 3);
  EXPECT_EQ(c->combo().chainTimer, 20);
  EXPECT_EQ(c->combo().bufferedButton, 0);

  auto ex = give(c, 13, "burst");
  makeKind(ex, Skill::EX);
  c->startSkill(13);
  EXPECT_TRUE(c->combo().exUsed);
  c->endSkill();
  EXPECT_FALSE(c->combo().exUsed);
  EXPECT_EQ(c->combo().comboCount, 0);
  EXPECT_EQ(c->combo().exCoolDown, 4);
  EXPECT_EQ(c->combo().exTensionLevel, 100.0);
  EXPECT_FALSE(c->tryStartSkill(1));  // locked while the cool-down runs
}

TEST_F(CharaSkillTest, CancelRulesFollowTheRunningSkillsButton) {
  auto c = fighter();
  give(c, 1, "slash");
  give(c, 5, "kick");
  give(c, 9, "トトジャンプ");
  give(c, 10, "おんぶダッシュ");
  give(c, 14, "jumpcancel");
  give(c, 17, "飛行");
  give(c, 18, "おんぶ");

  struct Case {
    const char* what;
    std::vector<int> started;
    bool cancelAllowed;
    bool hit;
    int into;
    bool expected;
  };
  const Case cases[] = {
      {"no skill runs", {}, true, true, 5, false},
      {"hit and allowed", {1}, true, true, 5, true},
      {"allowed but no hit", {1}, true, false, 5, false},
      {"hit but not allowed", {1}, false, true, 5, false},
      {"jump-cancel allowed", {1, 14}, true, false, 5, true},
      {"jump-cancel back into its own button", {1, 14}, true, false, 1, false},
      {"jump-cancel not allowed", {1, 14}, false, true, 5, false},
      {"flight into トトジャンプ", {17}, false, false, 9, true},
      {"flight into another", {17}, true, true, 5, false},
      {"piggyback into おんぶダッシュ", {18}, false, false, 10, true},
      {"piggyback into another", {18}, true, true, 9, false},
  };
  for (const Case& k : cases) {
    runSkill(c, nullptr);
    comboOf(c).chainHistory.clear();
    for (int b : k.started) {
      comboOf(c).chainHistory.push_back(c->getSkills().at(b));
      runSkill(c, c->getSkills().at(b));
    }
    modifiersOf(c).cancelAllowed = k.cancelAllowed;
    comboOf(c).skillHit = k.hit;
    EXPECT_EQ(c->canCancelInto(k.into), k.expected) << k.what;
  }
}

TEST_F(CharaSkillTest, CancellingAbortsKeepsTheChainAndClearsTheHit) {
  auto c = fighter();
  auto slash = give(c, 1, "slash");
  auto kick = give(c, 5, "kick");
  c->startSkill(1);
  ranSteps(slash, 2);
  comboOf(c).comboCount = 2;
  comboOf(c).skillHit = true;
  modifiersOf(c).canRun = false;
  EXPECT_TRUE(c->cancelIntoSkill(5));
  EXPECT_EQ(c->getUsingSkill(), kick);
  EXPECT_EQ(slash->getFrameCounter(), 0);
  EXPECT_EQ(c->combo().comboCount, 2);
  EXPECT_TRUE(c->combo().chainRunning);
  EXPECT_EQ(c->combo().chainTimer, 0);
  EXPECT_FALSE(c->combo().skillHit);
  EXPECT_TRUE(c->modifiers().canRun);

  // No cancel while an EX skill runs.
  comboOf(c).exUsed = true;
  EXPECT_FALSE(c->cancelIntoSkill(1));
  EXPECT_EQ(c->getUsingSkill(), kick);
}

TEST_F(CharaSkillTest, AttackCancelStartsFromAChordBuffersTheNextAndCancelsWhenAllowed) {
  auto c = fighter();
  auto slash = give(c, 1, "slash", 10);
  auto kick = give(c, 5, "kick", 10);
  auto rising = give(c, 9, "rising");
  startsInKnockBack(rising, true, false);

  GameMainProbe::countAsIn(GameMain::EVENT_MAIN);
  tap(*c, kX);
  EXPECT_EQ(AbstractCharaVisitor::attackCancel(*c), -2);
  EXPECT_FALSE(c->getUsingSkill());
  GameMainProbe::countAsIn(GameMain::FIELD);

  // A skill kept for knock-backs does not start from a free state.
  tap(*c, kZ);
  EXPECT_EQ(AbstractCharaVisitor::attackCancel(*c), -2);
  EXPECT_FALSE(c->getUsingSkill());

  tap(*c, kX);
  EXPECT_EQ(AbstractCharaVisitor::attackCancel(*c), -1);
  EXPECT_EQ(c->getUsingSkill(), slash);

  // Running: D is pressed while next input is allowed, and is kept.
  ranSteps(slash, 4);
  modifiersOf(c).nextInputAllowed = true;
  tap(*c, kD);
  EXPECT_EQ(AbstractCharaVisitor::attackCancel(*c), 4);
  EXPECT_EQ(c->combo().bufferedButton, 5);
  // Once the skill has hit and allows it, the kept button cancels into it.
  noKeys(*c);
  comboOf(c).skillHit = true;
  modifiersOf(c).cancelAllowed = true;
  modifiersOf(c).nextInputAllowed = false;  // the applied modifiers of the running skill
  EXPECT_EQ(AbstractCharaVisitor::attackCancel(*c), -1);
  EXPECT_EQ(c->getUsingSkill(), kick);
  EXPECT_EQ(c->combo().bufferedButton, 0);
  EXPECT_EQ(AbstractCharaVisitor::attackCancel(*c), 0);  // kick runs, nothing pressed
}

TEST_F(CharaSkillTest, SkillVelocityIsMirroredAndLiftsAStandingCharacter) {
  auto c = fighter();
  auto hop = give(c, 1, "hop");
  c->motion().face(true);
  EXPECT_TRUE(AbstractCharaVisitor::applySkillVelocity(*c));  // no skill: true, nothing changes
  c->startSkill(1);
  c->motion().moveWith(Coordinates(1, 1));
  EXPECT_FALSE(AbstractCharaVisitor::applySkillVelocity(*c));
  EXPECT_EQ(c->physics().vel, Coordinates(1, 1));
  hop->setVelocity(3, 2);
  hop->addVelocity(1, 4);
  EXPECT_TRUE(AbstractCharaVisitor::applySkillVelocity(*c));
  EXPECT_EQ(c->physics().vel, Coordinates(-4, 6));

  // The standing control step takes it off the ground into Jump.
  c->getVisitor()->beforeStep(*c);
  EXPECT_EQ(state(*c), "Jump");
  EXPECT_TRUE(c->physics().groundLine.expired());
  EXPECT_EQ(c->physics().vel, Coordinates(-4, 6));
}

TEST_F(CharaSkillTest, TheFrameRunsTheSkillAppliesItsModifiersEndsItAndStartsTheKeptButton) {
  auto c = fighter();
  auto slash = give(c, 1, "slash", 2);
  auto kick = give(c, 5, "kick", 2);
  std::vector<int> frames;
  stepWith(slash, [&](Skill& s, int frame) {
    frames.push_back(frame);
    stepSets(s).canRun = false;
    stepSets(s).frictionFactor = 2.0;
  });
  c->startSkill(1);
  c->updateStep();
  EXPECT_FALSE(c->modifiers().canRun);
  EXPECT_EQ(c->modifiers().frictionFactor, 2.0);
  comboOf(c).bufferedButton = 5;  // pressed during the skill
  c->updateStep();        // the second step finishes it
  EXPECT_EQ(frames, (std::vector<int>{0, 1}));
  EXPECT_FALSE(c->getUsingSkill());
  EXPECT_TRUE(c->modifiers().canRun);
  EXPECT_EQ(c->modifiers().frictionFactor, 1.0);
  EXPECT_EQ(c->combo().bufferedButton, 0);  // an end forgets it
  EXPECT_EQ(c->combo().comboCount, 0);

  // A button kept after the end starts on the first free frame.
  comboOf(c).bufferedButton = 5;
  timersOf(c).framesSinceSkill = 0;
  c->updateStep();
  EXPECT_EQ(c->getUsingSkill(), kick);
  EXPECT_EQ(c->combo().bufferedButton, 0);
}

TEST_F(CharaSkillTest, ABufferedSkillRunsOnInTheBackgroundUnderTheExecutingSkillsModifiers) {
  auto c = fighter();
  auto aura = give(c, 1, "aura", 3);
  auto kick = give(c, 5, "kick", 10);
  int auraSteps = 0;
  stepWith(aura, [&](Skill&, int) { ++auraSteps; });
  stepWith(kick, [&](Skill& s, int) { stepSets(s).invincible = true; });
  c->startSkill(1);
  c->bufferSkill(kick);  // not the executing one: nothing
  EXPECT_TRUE(c->getBufferedSkills().empty());
  c->bufferSkill(aura);
  EXPECT_FALSE(c->getUsingSkill());
  ASSERT_EQ(c->getBufferedSkills().size(), 1u);

  c->startSkill(5);
  modifiersOf(c).invincible = false;
  c->updateStep();
  EXPECT_EQ(auraSteps, 1);
  EXPECT_TRUE(c->modifiers().invincible);
  c->updateStep();
  c->updateStep();  // its third step finishes it
  EXPECT_EQ(auraSteps, 3);
  EXPECT_TRUE(c->getBufferedSkills().empty());
  EXPECT_EQ(c->getUsingSkill(), kick);
}

TEST_F(CharaSkillTest, AKnockBackSkillBreaksOutOfTheDamageStates) {
  auto c = fighter();
  auto rising = give(c, 9, "rising");
  startsInKnockBack(rising, true, false);
  auto recover = give(c, 1, "recover");
  startsInKnockBack(recover, false, true);

  c->changeVisitor(MoverVisitor::NDMG);
  timersOf(c).flinchTimer = 10;
  timersOf(c).flinchHits = 2;
  tap(*c, kZ);
  c->getVisitor()->beforeStep(*c);
  EXPECT_EQ(c->getUsingSkill(), rising);
  EXPECT_EQ(c->timers().flinchHits, 0);
  EXPECT_EQ(state(*c), "Run");  // no velocity request

  // Stunned, only a skill allowed while stunned; one that does not start
  // still ends the knock-back, in the air.
  runSkill(c, nullptr);
  c->changeVisitor(MoverVisitor::NDMG);
  timersOf(c).stunned = true;
  timersOf(c).stunTimer = 10;
  c->getVisitor()->beforeStep(*c);
  EXPECT_EQ(state(*c), "NDmg");
  tap(*c, kX);
  usedInChain(recover, 3);  // spent: it cannot start
  c->getVisitor()->beforeStep(*c);
  EXPECT_FALSE(c->getUsingSkill());
  EXPECT_EQ(state(*c), "Jump");
  EXPECT_TRUE(c->physics().groundLine.expired());
}

TEST_F(CharaSkillTest, CrouchGoesToRunAndSlipTurnsAFirstStepAlongTheSlope) {
  auto c = fighter();
  give(c, 1, "slash");
  c->heldKeys = {{kDown, 3}};
  c->changeVisitor(MoverVisitor::CROUCH);
  c->startSkill(1);
  c->getVisitor()->beforeStep(*c);
  EXPECT_EQ(state(*c), "Run");

  // A steep line: the skill's first step velocity is turned onto the line.
  auto slope = floorLine({{0, 0}, {100, 200}});
  slope->slipAngle = 30;
  auto s = chara(slope, 50, MoverVisitor::SLIP);
  auto dash = give(s, 1, "dash");
  s->startSkill(1);
  dash->setVelocity(0, -10);
  s->motion().moveWith(Coordinates());
  CharaVisitorSlip::applySkillStart(*s);
  EXPECT_EQ(s->physics().groundLine.lock(), slope);
  EXPECT_GT(s->physics().vel.y, -10.0);  // stopped at the line instead of going through it
  ranSteps(dash, 1);
  s->motion().moveWith(Coordinates());
  CharaVisitorSlip::applySkillStart(*s);  // later steps are left alone
  EXPECT_EQ(s->physics().vel, Coordinates());
}

TEST_F(CharaSkillTest, SkillsFromTheRecordAreBoundToTheirOwner) {
  SkillData slash;
  slash.name = "slash";
  slash.scriptName = "slash";
  slash.kindName = "EX";
  slash.canStartWhenKB = true;
  slash.usageCountMax = 2;
  SolidDataFacade::getInstance()->tables().skillData["slash"] = slash;
  CharaData record;
  record.name = "moki";
  record.skills[static_cast<eSkillButton>(1)] = {"X", "slash"};
  record.skills[static_cast<eSkillButton>(5)] = {"D", "nothing"};
  auto c = fighter();
  c->createSkills(c, record);
  // Its script file is missing: reported, and the skill is still made.
  const std::vector<std::string> log = takeLog();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[1], "slash.luaが読み込めませんでした");
  EXPECT_EQ(log[2], "nothingというスキルは存在しません。");
  ASSERT_EQ(c->getSkills().size(), 1u);
  std::shared_ptr<Skill> s = c->getSkills().at(1);
  EXPECT_EQ(s->getOwner(), c);
  EXPECT_EQ(s->getButton(), 1);
  EXPECT_EQ(s->getKind(), Skill::EX);
  EXPECT_TRUE(s->startsWhenKnockedBack());
  EXPECT_TRUE(s->canStart());
  EXPECT_NE(s->getId(), Skill(1).getId());
}

}  // namespace
}  // namespace maptest
