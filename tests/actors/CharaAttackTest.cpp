// Attack boxes and hits: the active cycle, attached and detached movement,
// the damage formula, body pushes, the queued hit record, and how a
// character receives it (knock-back kinds, stun, flinch, grab, effect).
#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>
#include <lua.hpp>

#include "game/world/actors/Attack.h"
#include "game/world/actors/Enemy.h"
#include "game/world/actors/Player.h"
#include "core/Random.h"
#include "data/records/CharaRecords.h"
#include "game/GameMain.h"
#include "game/GameState.h"
#include "game/world/skills/Skill.h"
#include "support/CharaFixture.h"
#include "support/CharaInside.h"
#include "support/GameMainProbe.h"
#include "support/SkillInside.h"

namespace maptest {
namespace {

// A heroine who takes the damage the record brings.
struct Target : Player {
  int takeDamage(const HittedAttackInfo& hit) override {
    taken.push_back(hit.damage);
    return hit.damage;
  }
  std::vector<int> taken;
};

// An enemy whose hit points fall by the damage of each hit.
struct Foe : Enemy {
  explicit Foe(const CharaData& record) : Enemy(record) {}
  int takeDamage(const HittedAttackInfo& hit) override {
    figures_.hp = std::max(0, figures_.hp - hit.damage);
    return hit.damage;
  }
};

// The heroine pressing keys the test sets: she is her own controller.
struct KeyedHeroine : Target, Controller {
  const Controller& controller() const override { return *this; }
  int getHeldFrames(int key) const override { return held.count(key) ? held.at(key) : 0; }
  int getPrevHeldFrames(int key) const override { return prev.count(key) ? prev.at(key) : 0; }
  bool isJustPressed(int /*key*/) const override { return false; }
  bool isJustReleased(int key) const override { return released.count(key) != 0; }
  // The key tapped this frame (released after two frames); 0: nothing.
  void tap(int key) {
    prev.clear();
    released.clear();
    if (key == 0) return;
    prev[key] = 2;
    released.insert(key);
  }
  std::map<int, int> held, prev;
  std::set<int> released;
};

class CharaAttackTest : public CharaDamageTest {
 protected:
  void SetUp() override {
    CharaDamageTest::SetUp();
    auto f = SolidDataFacade::getInstance();
    for (auto [n, v] : {std::pair{"ATK_ZERO", 0.0}, {"POW_ZERO", 0.0}, {"DMG_P1", 1.0}, {"DMG_P2", 1.0},
                        {"DMG_K", 0.1}, {"DMG_MIN", 1.0}, {"CHAIN_FRAME", 20.0}, {"BODY_ATTACK_MOV_FRONT", 6.0},
                        {"BODY_ATTACK_MOV_BACK", 3.0}, {"ENEMY_NDMG_FRAME", 40.0}, {"CUNYA_NDMG_FRAME", 40.0},
                        {"CUNYA_SDMG_FRAME", 40.0}, {"SUDE_ATK", 10.0}, {"HIRUMI_REDUCE_RATE", 0.1},
                        {"HIRUMI_REDUCE_CONST", 2.0}, {"HIRUMI_LOWER_RATE", 0.3}})
      f->setConstant(n, v);
    line = floorLine({{0, 100}, {2000, 100}});
    // The field with its menu closed, where the heroine may use skills; its
    // HUD says which of its pictures the tables lack.
    GameMainProbe::runState(gameMain.getFieldState());
    takeLog();
  }
  void TearDown() override {
    resetRandomSource();
    GameMainProbe::countAsIn(GameMain::FIELD);
    CharaDamageTest::TearDown();
  }
  // The hub's heroine standing at x, mass 10.
  std::shared_ptr<Target> heroine(double x) {
    auto t = std::make_shared<Target>();
    t->setName("duzi");
    giveFeet(t, 50);
    weigh(t, 10);
    figuresOf(t).maxHP = figuresOf(t).hp = 100;
    t->motion().placeAt(Coordinates(x, 126));
    t->motion().setGroundLine(line);
    t->changeVisitor(MoverVisitor::STAND);
    hub->setPlayer(t);
    return t;
  }
  // An attacker of ATK 10 and power 5 at x.
  std::shared_ptr<KeyedChara> attacker(double x) {
    auto c = chara(line, x, MoverVisitor::STAND);
    figuresOf(c).ATK = 10;
    figuresOf(c).power = 5;
    return c;
  }
  static Attack::Params box(int power, int half) {
    Attack::Params p;
    p.power = power;
    p.upper = p.lower = p.rear = p.front = half;
    p.targetSide = Attack::PLAYER;
    return p;
  }
  // A hit record as an attack of that kind would queue it.
  static Mover::HittedAttackInfo hitOf(int damage, int kind = 0, Coordinates vector = Coordinates(1, 0),
                                       int power = 20) {
    Mover::HittedAttackInfo h;
    h.damage = damage;
    h.kbKind = kind;
    h.kbVector = vector;
    h.kbPower = power;
    return h;
  }
  std::shared_ptr<GroundLine> line;
};

TEST_F(CharaAttackTest, ActiveFramesAndIntervalHitEachBodyOncePerCycle) {
  auto t = heroine(500);
  auto owner = attacker(400);
  Attack::Params p = box(10, 30);
  p.activeFrames = 3;
  p.interval = 5;
  auto a = std::make_shared<Attack>(owner, nullptr, p);
  a->setPos(500, 126);
  std::vector<int> activeFrames, hitFrames;
  for (int frame = 1; frame <= 17; ++frame) {
    if (a->step()) hitFrames.push_back(frame);
    if (a->isActive()) activeFrames.push_back(frame);
  }
  EXPECT_EQ(activeFrames, (std::vector<int>{1, 2, 3, 9, 10, 11, 17}));
  EXPECT_EQ(hitFrames, (std::vector<int>{1, 9, 17}));
  EXPECT_EQ(t->hits().queued().size(), 3u);
  EXPECT_TRUE(a->hasHitSomething());

  // Interval 0: active always, a hit every frame.
  p.interval = 0;
  auto always = std::make_shared<Attack>(owner, nullptr, p);
  always->setPos(500, 126);
  int hits = 0;
  for (int frame = 0; frame < 4; ++frame) hits += always->step() ? 1 : 0;
  EXPECT_EQ(hits, 4);
}

TEST_F(CharaAttackTest, AnAttachedBoxMirrorsWithItsBodyAndALeftOneKeepsItsFacing) {
  auto owner = attacker(400);
  Attack::Params p = box(10, 5);
  p.baseOffset = Coordinates(30, 10);
  auto a = std::make_shared<Attack>(owner, owner, p);
  owner->motion().face(true);
  EXPECT_EQ(a->getPos(), Coordinates(370, owner->physics().pos.y + 10));
  a->addPos(5, 1);
  EXPECT_EQ(a->getPos(), Coordinates(365, owner->physics().pos.y + 11));
  owner->motion().moveWith(Coordinates(2, 0));
  a->setVel(3, 1);
  EXPECT_EQ(a->getVel(), Coordinates(-1, 1));  // the body's velocity and its own, mirrored
  EXPECT_DOUBLE_EQ(a->boxLeft(), 360.0);  // facing left the front is the left edge
  EXPECT_DOUBLE_EQ(a->boxRight(), 370.0);

  a->leave();
  owner->motion().face(false);
  owner->motion().placeAt(Coordinates(0, 0));
  const Coordinates left = a->getPos();
  EXPECT_EQ(left, Coordinates(365, 137));
  EXPECT_TRUE(a->isFacingLeft());
  a->addPos(5, 0);  // no longer mirrored
  EXPECT_EQ(a->getPos(), Coordinates(370, 137));
  a->addVel(1, 0);  // still mirrored by the kept facing
  EXPECT_EQ(a->getVel(), Coordinates(-4, 1));
  a->step();
  EXPECT_EQ(a->getPos(), Coordinates(366, 138));
}

TEST_F(CharaAttackTest, DamageGrowsWithTheHeroinesComboOnlyAndDrawsItsFactorEveryTime) {
  auto foe = attacker(400);
  auto a = std::make_shared<Attack>(foe, foe, box(10, 5));
  comboOf(foe).comboCount = 3;
  EXPECT_EQ(a->computeDamage(), 50);  // 10 x (5 x (1 x 1 x 0.1 x 10))
  foe->setName("duzi");
  EXPECT_EQ(a->computeDamage(), 119);  // x (1 + ln 4)
  comboOf(foe).comboCount = 0;
  EXPECT_EQ(a->computeDamage(), 50);

  // The random factor runs from DMG_MIN to 1; it is drawn for power 0 too.
  SolidDataFacade::getInstance()->setConstant("DMG_MIN", 0.5);
  int draws = 0;
  int value = 0;
  setRandomSource([&] {
    ++draws;
    return value;
  });
  EXPECT_EQ(a->computeDamage(), 25);
  value = kGameRandMax;
  EXPECT_EQ(a->computeDamage(), 50);
  auto push = std::make_shared<Attack>(foe, foe, box(0, 5));
  EXPECT_EQ(push->computeDamage(), 0);
  EXPECT_EQ(draws, 3);

  foe.reset();
  EXPECT_EQ(a->computeDamage(), 0);  // no owner, no damage
}

// A damage past the int range (a script's huge ATK) is held to it, never
// wrapped into a negative number.
TEST_F(CharaAttackTest, DamagePastTheIntRangeIsHeldToIt) {
  auto foe = attacker(400);
  figuresOf(foe).ATK = 1e9;
  auto a = std::make_shared<Attack>(foe, foe, box(1000, 5));
  EXPECT_EQ(a->computeDamage(), INT_MAX);
  figuresOf(foe).ATK = -1e9;
  EXPECT_EQ(a->computeDamage(), INT_MIN);
}

TEST_F(CharaAttackTest, AHitQueuesTheAttacksRecordAndPaysThePendingTension) {
  auto t = heroine(500);
  auto owner = attacker(480);
  figuresOf(owner).maxTension = 100;
  figuresOf(owner).tension = 10;
  modifiersOf(owner).pendingTension = 30;
  Attack::Params p = box(10, 40);
  p.kbKind = 1;
  p.kbPower = 7;
  p.kbVector = Coordinates(0, 1);
  p.effectName = "spark.png";
  p.effectAngle = 45;
  p.grab = true;
  p.criticalRate = 0.25;
  p.baseOffset = Coordinates(20, 0);
  auto a = std::make_shared<Attack>(owner, owner, p);
  owner->motion().face(true);
  a->setVel(2, 0);
  EXPECT_TRUE(a->step());
  ASSERT_EQ(t->hits().queued().size(), 1u);
  const Mover::HittedAttackInfo h = t->hits().queued().front();
  EXPECT_EQ(h.power, 10);
  EXPECT_EQ(h.damage, 50);
  EXPECT_EQ(h.effectName, "spark.png");
  EXPECT_EQ(h.effectAngle, 45.0);
  EXPECT_TRUE(h.facingLeft);
  EXPECT_EQ(h.kbKind, 1);
  EXPECT_EQ(h.kbPower, 7);
  EXPECT_EQ(h.kbVector, Coordinates(0, 1));
  EXPECT_EQ(h.attackPos, Coordinates(460, owner->physics().pos.y));
  EXPECT_EQ(h.attackVel, Coordinates(-2, 0));
  EXPECT_TRUE(h.grab);
  EXPECT_EQ(h.criticalRate, 0.25);
  EXPECT_EQ(h.owner.lock(), owner);
  EXPECT_EQ(owner->combo().comboCount, 1);
  EXPECT_TRUE(owner->combo().skillHit);
  EXPECT_EQ(owner->getTension(), 40);
  EXPECT_EQ(owner->modifiers().pendingTension, 0);
}

TEST_F(CharaAttackTest, BodyAttacksPushFromTheFrontAndTheBackAndNeverCountInTheCombo) {
  auto t = heroine(530);
  auto foe = attacker(500);
  foe->resizeBody(40, 60, 4);
  foe->resetBodyAttacks(foe);
  std::shared_ptr<Attack> front = foe->getFrontBodyAttack(), back = foe->getBackBodyAttack();
  ASSERT_TRUE(front && back);
  // Every character's quarter width is the first one's (built before in
  // this program, or this one).
  const int q = front->params().front;
  EXPECT_EQ(front->params().rear, q);
  EXPECT_EQ(front->params().baseOffset, Coordinates(q, 4));
  EXPECT_EQ(back->params().baseOffset, Coordinates(-q, 4));
  EXPECT_EQ(front->params().upper, 30);
  EXPECT_EQ(front->params().kbPower, 6);
  EXPECT_EQ(back->params().kbPower, 3);
  EXPECT_EQ(back->params().kbVector, Coordinates(-1, 0));
  EXPECT_TRUE(front->params().addVelocity);
  EXPECT_EQ(front->params().targetSide, Attack::BOTH);

  foe->updateStep();
  ASSERT_FALSE(t->hits().queued().empty());
  EXPECT_EQ(t->hits().queued().front().damage, 0);
  EXPECT_EQ(foe->combo().comboCount, 0);
  EXPECT_FALSE(foe->combo().skillHit);

  // Without body or hit points, no push; a dead character builds none.
  t->hits().clear();
  modifiersOf(foe).bodyEnabled = false;
  foe->updateStep();
  EXPECT_TRUE(t->hits().queued().empty());
  auto dead = attacker(900);
  figuresOf(dead).hp = 0;
  dead->resetBodyAttacks(dead);
  EXPECT_FALSE(dead->getFrontBodyAttack());
}

TEST_F(CharaAttackTest, ASkillsAttackStepsWithItAndGoesWhenItEnds) {
  auto t = heroine(560);
  auto foe = attacker(500);
  aimAt(foe, Attack::PLAYER);
  auto strike = std::make_shared<Skill>(1);
  codeSkill(strike, "strike", 1, 3);
  strike->setOwner(foe);
  foe->addSkill(1, strike);
  Attack::Params p = box(10, 20);
  p.baseOffset = Coordinates(60, 0);
  p.interval = 10;  // one active frame, then a long pause
  stepWith(strike, [&](Skill& s, int frame) {
    if (frame == 0) s.addAttack(0, p);
  });
  ASSERT_TRUE(foe->tryStartSkill(1));
  foe->updateStep();
  ASSERT_EQ(strike->getAttacks().size(), 1u);
  EXPECT_EQ(t->hits().queued().size(), 1u);
  EXPECT_TRUE(foe->combo().skillHit);
  EXPECT_EQ(foe->combo().comboCount, 1);
  foe->updateStep();
  foe->updateStep();  // the third step ends it; the hit keeps the chain open
  EXPECT_FALSE(foe->getUsingSkill());
  EXPECT_TRUE(strike->getAttacks().empty());
  EXPECT_EQ(foe->combo().comboCount, 1);
  EXPECT_EQ(foe->combo().chainTimer, 19);  // set at the end, and already counted in that frame
}

TEST_F(CharaAttackTest, TheHeroineStrikesAnEnemyDownThroughTheHubUntilItFadesAndLeaves) {
  SolidDataFacade::getInstance()->setConstant("DEAD_FRAME", 5.0);
  auto h = std::make_shared<KeyedHeroine>();
  h->setName("duzi");
  giveFeet(h, 50);
  // Bare-handed her attack is SUDE_ATK (10).
  figuresOf(h).power = 5;
  figuresOf(h).maxHP = figuresOf(h).hp = 100;
  h->motion().placeAt(Coordinates(500, 126));
  h->motion().setGroundLine(line);
  h->changeVisitor(MoverVisitor::STAND);
  hub->setPlayer(h);
  auto skillOn = [&](int button) {
    auto s = std::make_shared<Skill>(button);
    codeSkill(s, "strike" + std::to_string(button), 5, 3);
    s->setOwner(h);
    h->addSkill(button, s);
    return s;
  };
  auto slash = skillOn(1), kick = skillOn(5);
  Attack::Params p = box(10, 40);
  p.baseOffset = Coordinates(100, 0);
  p.interval = 10;
  p.kbVector = Coordinates(1, 0);
  const auto step = [&](Skill& s, int frame) {
    if (frame == 0) s.addAttack(0, p);
  };
  stepWith(slash, step);
  stepWith(kick, step);

  CharaData record;
  record.name = "slime";
  record.maxHP = 120;
  auto foe = std::make_shared<Foe>(record);
  giveFeet(foe, 50);
  toughen(foe, 10, 40);
  foe->motion().placeAt(Coordinates(600, 126));
  foe->motion().setGroundLine(line);
  foe->changeVisitor(MoverVisitor::STAND);
  hub->addEnemy(foe);

  h->tap(platform::keys::kX);
  hub->update();  // the chord starts the skill
  h->tap(0);
  EXPECT_EQ(h->getUsingSkill(), slash);
  hub->update();  // its first step strikes; the foe takes the hit in its own step
  EXPECT_EQ(foe->getHP(), 70);
  EXPECT_EQ(state(*foe), "NDmg");
  EXPECT_TRUE(foe->timers().stunned);
  EXPECT_EQ(h->combo().comboCount, 1);
  for (int i = 0; i < 3; ++i) hub->update();
  EXPECT_FALSE(h->getUsingSkill());
  EXPECT_TRUE(h->combo().chainRunning);  // it hit: the chain stays open

  h->tap(platform::keys::kD);  // another button goes on with the combo
  hub->update();
  h->tap(0);
  hub->update();  // 50 x (1 + ln 2) = 84 with the running combo: more than it has
  EXPECT_EQ(foe->getHP(), 0);
  EXPECT_EQ(state(*foe), "Dead");
  for (int i = 0; i < 6; ++i) hub->update();
  EXPECT_TRUE(foe->isDown());
  hub->update();
  EXPECT_TRUE(hub->getEnemies().empty());
}

TEST_F(CharaAttackTest, TheHubGivesThePlayerAndEnemiesTheirBodyPushes) {
  auto t = heroine(500);
  EXPECT_TRUE(t->getFrontBodyAttack() && t->getBackBodyAttack());
  CharaData record;
  record.name = "slime";
  record.maxHP = 10;
  auto e = std::make_shared<Enemy>(record);
  hub->addEnemy(e);
  ASSERT_TRUE(e->getFrontBodyAttack());
  EXPECT_EQ(e->getFrontBodyAttack()->getOwner(), e);
}

TEST_F(CharaAttackTest, FlinchesShortenWithEachHitDownToTheFloor) {
  auto t = heroine(500);
  std::vector<int> lengths;
  for (int n = 0; n < 8; ++n) {
    timersOf(t).flinchHits = n;
    lengths.push_back(t->getFlinchFrames());
  }
  EXPECT_EQ(lengths, (std::vector<int>{40, 34, 28, 23, 19, 15, 12, 12}));
  SolidDataFacade::getInstance()->setConstant("HIRUMI_REDUCE_RATE", 0.0);
  resetMoverConstants();
  timersOf(t).flinchHits = 3;
  EXPECT_EQ(t->getFlinchFrames(), 34);  // 40 - 3 x 2
  timersOf(t).flinchHits = 30;
  EXPECT_EQ(t->getFlinchFrames(), 12);
}

TEST_F(CharaAttackTest, KnockBackKindsSetOrAddTheVelocity) {
  struct Case {
    const char* what;
    int kind;
    Coordinates vector;
    Coordinates attackPos;
    bool facingLeft;
    bool add;
    Coordinates expected;
  };
  // The character stands at (500, 126) with mass 10 and velocity (1, 0);
  // power 20.
  const Case cases[] = {
      {"along the vector", 0, {3, 4}, {0, 0}, false, false, {1.2, 1.6}},
      {"along the vector, mirrored", 0, {3, 4}, {0, 0}, true, false, {-1.2, 1.6}},
      {"zero vector", 0, {0, 0}, {0, 0}, false, false, {0, 0}},
      {"added", 0, {1, 0}, {0, 0}, false, true, {3, 0}},
      {"away from the attack", 1, {0, 0}, {500, 116}, false, false, {0, 2}},
      {"attack at the character", 1, {0, 0}, {500, 126}, false, false, {0, 0}},
      {"pulled towards it", 2, {0, 0}, {550, 126}, false, false, {2, 0}},
      {"the attack's velocity", 3, {0, 0}, {0, 0}, false, false, {5, -1}},
      {"unknown kind", 7, {1, 0}, {0, 0}, false, false, {0, 0}},
  };
  for (const Case& k : cases) {
    auto t = heroine(500);
    t->motion().moveWith(Coordinates(1, 0));
    Mover::HittedAttackInfo h = hitOf(0, k.kind, k.vector);
    h.attackPos = k.attackPos;
    h.attackVel = Coordinates(5, -1);
    h.facingLeft = k.facingLeft;
    h.addVelocity = k.add;
    t->motion().setGroundLine(nullptr);  // in the air, so no landing test changes it
    t->receiveAttack(h);
    EXPECT_NEAR(t->physics().vel.x, k.expected.x, 1e-9) << k.what;
    EXPECT_NEAR(t->physics().vel.y, k.expected.y, 1e-9) << k.what;
    EXPECT_TRUE(t->hits().noted()) << k.what;
    EXPECT_EQ(state(*t), "stand") << k.what;  // damage 0: no flinch
  }
}

TEST_F(CharaAttackTest, StrongHitsStunAndFlinchOnceAndLaterOnesRenewTheFlinch) {
  auto t = heroine(500);
  toughen(t, 10, 30);
  t->receiveAttack(hitOf(5));
  EXPECT_EQ(state(*t), "stand");  // below both thresholds
  EXPECT_EQ(t->timers().hitsSinceRecovery, 0);

  t->motion().setGroundLine(
      line);  // a hit outside the common step leaves the line until the step lands again
  t->receiveAttack(hitOf(12));
  EXPECT_EQ(state(*t), "NDmg");
  EXPECT_FALSE(t->timers().stunned);
  EXPECT_EQ(t->timers().flinchTimer, 40);
  EXPECT_EQ(t->timers().flinchHits, 1);
  EXPECT_EQ(t->timers().hitsSinceRecovery, 1);

  t->receiveAttack(hitOf(30));
  EXPECT_TRUE(t->timers().stunned);
  EXPECT_EQ(t->timers().stunTimer, 40);
  EXPECT_EQ(t->timers().flinchTimer, 34);
  timersOf(t).stunTimer = 5;
  t->receiveAttack(hitOf(30));
  EXPECT_EQ(t->timers().stunTimer, 5);  // not stunned again
  EXPECT_EQ(t->timers().flinchTimer, 28);
  EXPECT_EQ(t->timers().flinchHits, 3);

  // With knock-back disabled the push stays, but no stun and no flinch.
  auto s = heroine(800);
  toughen(s, 10, 10);
  modifiersOf(s).knockbackEnabled = false;
  s->motion().setGroundLine(nullptr);
  s->receiveAttack(hitOf(50, 0, Coordinates(1, 0), 20));
  EXPECT_EQ(s->physics().vel, Coordinates(2, 0));
  EXPECT_FALSE(s->timers().stunned);
  EXPECT_EQ(s->timers().flinchHits, 0);

  // In the air a flinch knocks back in the air.
  modifiersOf(s).knockbackEnabled = true;
  s->changeVisitor(MoverVisitor::JUMP);
  s->receiveAttack(hitOf(50));
  EXPECT_EQ(state(*s), "ArialNDmg");
}

TEST_F(CharaAttackTest, QueuedHitsWaitOutsideTheFieldAndAreTakenInOrder) {
  auto t = heroine(500);
  queueHit(t, hitOf(3));
  queueHit(t, hitOf(8));
  GameMainProbe::countAsIn(GameMain::EVENT_MAIN);
  t->processHits();
  EXPECT_EQ(t->hits().queued().size(), 2u);
  EXPECT_TRUE(t->taken.empty());
  GameMainProbe::countAsIn(GameMain::FIELD);
  t->processHits();
  EXPECT_TRUE(t->hits().queued().empty());
  EXPECT_EQ(t->taken, (std::vector<int>{3, 8}));
}

// A body keeps a queued hit's effect and weapons apart from its figures
// (most hits, a crowd's pushes, have neither): each record gets back its
// own, in the order queued, however the plain and the full ones mix.
TEST_F(CharaAttackTest, QueuedHitsKeepTheirOwnEffectWeaponsAndOwner) {
  auto t = heroine(500);
  auto owner = attacker(400);
  const std::shared_ptr<lua_State> weapon(luaL_newstate(), lua_close);
  std::vector<Mover::HittedAttackInfo> sent{hitOf(1), hitOf(2), hitOf(3), hitOf(4), hitOf(5)};
  sent[1].effectName = "spark.png";
  sent[2].owner = owner;
  sent[3].weaponScripts = {weapon};
  sent[3].effectName = "slash.png";
  sent[3].grab = true;
  sent[4].attackVel = Coordinates(-2, 3);
  auto same = [](const Mover::HittedAttackInfo& got, const Mover::HittedAttackInfo& want) {
    EXPECT_EQ(got.damage, want.damage);
    EXPECT_EQ(got.effectName, want.effectName);
    EXPECT_EQ(got.weaponScripts, want.weaponScripts);
    EXPECT_EQ(got.owner.lock(), want.owner.lock());
    EXPECT_EQ(got.grab, want.grab);
    EXPECT_EQ(got.attackVel, want.attackVel);
  };
  for (const auto& hit : sent) queueHit(t, hit);
  const std::vector<Mover::HittedAttackInfo> queued = t->hits().queued();
  ASSERT_EQ(queued.size(), sent.size());
  for (std::size_t k = 0; k < sent.size(); ++k) same(queued[k], sent[k]);
  for (const auto& want : sent) same(t->hits().take(), want);
  EXPECT_FALSE(t->hits().any());

  // Emptied once all were taken, and again by a map change: what comes
  // next is its own.
  queueHit(t, sent[0]);
  queueHit(t, sent[3]);
  t->hits().clear();
  queueHit(t, sent[1]);
  queueHit(t, sent[0]);
  same(t->hits().take(), sent[1]);
  same(t->hits().take(), sent[0]);
}

TEST_F(CharaAttackTest, TheCommonStepTakesTheHitsAndAStandingCharacterStaysOnItsLine) {
  auto t = heroine(500);
  toughen(t, 10, INT_MAX);
  queueHit(t, hitOf(20, 0, Coordinates(1, 0), 30));
  t->stepMovement();
  EXPECT_EQ(t->taken, (std::vector<int>{20}));
  EXPECT_EQ(state(*t), "NDmg");
  EXPECT_EQ(t->physics().groundLine.lock(), line);
  EXPECT_GT(t->physics().pos.x, 500.0);
}

TEST_F(CharaAttackTest, AGrabCarriesAndAnEffectFollowsTheCharacter) {
  auto t = heroine(500);
  auto owner = attacker(450);
  Mover::HittedAttackInfo grab = hitOf(0);
  grab.grab = true;
  grab.owner = owner;
  t->motion().moveWith(Coordinates(1, 1));
  t->receiveAttack(grab);
  EXPECT_EQ(t->getCapturer().lock(), owner);
  EXPECT_EQ(t->physics().vel, Coordinates(1, 1));  // no push

  addPicture("image/Ef/", "spark.png", 4);
  Mover::HittedAttackInfo sparked = hitOf(0);
  sparked.effectName = "spark.png";
  sparked.effectAngle = 30;
  sparked.facingLeft = true;
  auto u = heroine(700);
  u->receiveAttack(sparked);
  ASSERT_EQ(u->images().effects().size(), 1u);
  EXPECT_EQ(u->images().effects().front()->rot, 30.0);
  EXPECT_TRUE(u->images().effects().front()->facingLeft);
  takeLog();  // what the field made on the way (its HUD pictures) is not this test's
  sparked.effectName = "none.png";  // missing: no effect, nothing said
  u->receiveAttack(sparked);
  EXPECT_EQ(u->images().effects().size(), 1u);
  EXPECT_TRUE(takeLog().empty());
}

}  // namespace
}  // namespace maptest
