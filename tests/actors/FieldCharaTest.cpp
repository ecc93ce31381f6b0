// The field's characters: the heroine's statistics, damage, experience and
// keys; enemies' damage, sword scripts, drops, HP bar and factories; map
// characters from the map file and their scripted keys.
#include <climits>
#include <lua.hpp>

#include "game/models/LearnedSkills.h"
#include "game/models/Play.h"
#include "support/CharaFixture.h"
#include "game/world/actors/CharaObject.h"
#include "game/world/actors/Enemy.h"
#include "game/world/actors/EnemyFactory.h"
#include "game/world/actors/Friend.h"
#include "game/world/actors/Player.h"
#include "game/world/ai/AI.h"
#include "services/audio/SoundControler.h"
#include "core/FrameClock.h"
#include "core/Random.h"
#include "data/SaveDataManager.h"
#include "data/SolidDataTables.h"
#include "data/records/CharaRecords.h"
#include "data/records/ImageRecords.h"
#include "data/records/Items.h"
#include "data/records/SkillRecords.h"
#include "game/GameMain.h"
#include "game/GameState.h"
#include "services/graphics/EffectImage.h"
#include "services/graphics/Logger.h"
#include "game/screens/hud/PGauge.h"
#include "services/input/Keyboard.h"
#include "game/world/map/EnemyPoint.h"
#include "game/models/Equipment.h"
#include "game/world/skills/Skill.h"
#include "game/world/skills/SkillScript.h"
#include "support/CharaFixture.h"
#include "support/CharaInside.h"
#include "support/GameMainProbe.h"

namespace maptest {
namespace {

class FieldCharaTest : public CharaDamageTest {
 protected:
  void SetUp() override {
    CharaDamageTest::SetUp();
    auto f = SolidDataFacade::getInstance();
    for (auto [n, v] : {std::pair{"HP_FIRST", 100.0},
                        {"HP_UP", 10.0},
                        {"TEN_FIRST", 50.0},
                        {"TEN_UP", 2.0},
                        {"POW_FIRST", 8.0},
                        {"POW_UP", 3.0},
                        {"PLAYER_KB_RATE", 0.5},
                        {"PLAYER_STUN_RATE", 0.25},
                        {"SUDE_ATK", 3.0},
                        {"SKILL_POINT_UP", 2.0},
                        {"CROUCH_BODY_Y", 60.0},
                        {"CROUCH_BODY_YSHIFT", -18.0},
                        {"ENEMY_HP_FRAME", 3.0},
                        {"ENEMY_MAX", 2.0},
                        {"CUNYA_NDMG_FRAME", 20.0},
                        {"CUNYA_SDMG_FRAME", 30.0},
                        {"BODY_ATTACK_MOV_FRONT", 4.0},
                        {"BODY_ATTACK_MOV_BACK", 4.0}})
      f->setConstant(n, v);
    // Each level costs 100 more than the one before.
    for (int level = 2; level <= 100; ++level) f->tables().expData[level] = 100 * (level - 1);
    heroineRecord.name = "duzi";
    heroineRecord.body_w = 40;
    heroineRecord.body_h = 96;
    heroineRecord.DEF = 5;
    heroineRecord.runSpeed = 6;
    heroineRecord.jumpPower = 14;
    for (const char* se : {"damage", "critical", "level_up", "gekiha"}) addSE(se, std::string(se) + ".ogg");
    line = floorLine({{0, 100}, {2000, 100}});
    GameMainProbe::countAsIn(GameMain::FIELD);
    GameMainProbe::runState(gameMain.getFieldState());
    takeLog();  // the HUD's pictures the tables lack
  }
  void TearDown() override {
    resetRandomSource();
    CharaDamageTest::TearDown();
  }
  std::shared_ptr<Player> heroine(int level, int hp, int exp = 0) {
    SaveData::PlayerData saved;
    saved.level = level;
    saved.HP = hp;
    saved.exp = exp;
    saved.currenTEN = 10;
    auto p = std::make_shared<Player>(saved, heroineRecord);
    p->motion().placeAt(Coordinates(500, 150));
    hub->setPlayer(p);
    return p;
  }
  static Mover::HittedAttackInfo hit(int power, int damage, double critical = 0.0) {
    Mover::HittedAttackInfo h;
    h.power = power;
    h.damage = damage;
    h.criticalRate = critical;
    return h;
  }
  static bool played(const std::string& se) {
    return SoundControler::getInstance()->playedThisStep.count(se) != 0;
  }
  std::shared_ptr<PGauge> gauge() { return gameMain.getFieldState()->hud; }

  CharaData heroineRecord;
  std::shared_ptr<GroundLine> line;
};

TEST_F(FieldCharaTest, TheHeroinesStatisticsComeFromHerLevelAndSave) {
  struct Case {
    int level, maxHP, maxTension, power, next;
  };
  for (const Case& c : {Case{1, 100, 50, 8, 100}, Case{5, 140, 58, 20, 500}, Case{100, 1090, 248, 305, 0}}) {
    SCOPED_TRACE(c.level);
    auto p = heroine(c.level, 9999, 40);
    EXPECT_EQ(p->figures().maxHP, c.maxHP);
    EXPECT_EQ(p->figures().maxTension, c.maxTension);
    EXPECT_EQ(p->figures().power, c.power);
    EXPECT_EQ(p->nextLevelExp, c.next);
    EXPECT_EQ(p->exp, c.level == 100 ? 0 : 40);
    // The saved hit points are taken as they are; the thresholds are the level's.
    EXPECT_EQ(p->getHP(), 9999);
    EXPECT_EQ(p->body().kbDamage, c.maxHP / 2);
    EXPECT_EQ(p->body().stunDamage, c.maxHP / 4);
    EXPECT_EQ(p->getTension(), 10);
  }
  EXPECT_EQ(takeLog(), std::vector<std::string>{});
}

// Saved figures at the ends of the int are held as she reads them: a level
// below 1 made her maximum negative, so the first hit killed her and the HUD
// showed a sign its font has no glyph for.
TEST_F(FieldCharaTest, SavedFiguresAreHeldToTheirRangesSoTheFirstHitLeavesHerStanding) {
  struct Case {
    int saved;  // level, experience and tension alike
    int level, exp, tension, maxHP;
  };
  setRandomSource([] { return 16000; });  // no critical hit
  const Case cases[] = {
      {INT_MIN, 1, 0, 0, 100},   {-5, 1, 0, 0, 100},       {0, 1, 0, 0, 100},
      {7, 7, 7, 7, 160},         {101, 100, 0, 101, 1090}, {INT_MAX, 100, 0, 248, 1090},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.saved);
    SaveData::PlayerData saved;
    saved.level = saved.exp = saved.currenTEN = c.saved;
    saved.HP = 100;
    auto p = std::make_shared<Player>(saved, heroineRecord);
    hub->setPlayer(p);
    EXPECT_EQ(p->getLevel(), c.level);
    EXPECT_EQ(p->exp, c.exp);
    EXPECT_EQ(p->getTension(), c.tension);
    EXPECT_EQ(p->getMaxHP(), c.maxHP);
    EXPECT_EQ(p->takeDamage(hit(3, 50)), 10);
    EXPECT_EQ(p->getHP(), 90);
    gauge()->setPlayerStatus(p);
    EXPECT_EQ(gauge()->level, c.level);
    EXPECT_EQ(gauge()->maxHP, c.maxHP);
  }

  // The combo's sums stop at the int's end, and a break empties them.
  auto p = heroine(1, 100);
  for (int i = 0; i < 2; ++i) {
    p->addComboDamage(INT_MAX);
    p->addComboCount(INT_MAX);
  }
  EXPECT_EQ(p->combo().comboDamage, INT_MAX);
  EXPECT_EQ(p->combo().comboCount, INT_MAX);
  p->breakCombo();
  EXPECT_EQ(p->combo().comboDamage, 0);
  EXPECT_EQ(p->combo().comboCount, 0);
}

TEST_F(FieldCharaTest, EquipmentAndPlayFlagsAddToTheHeroinesStatistics) {
  auto p = heroine(1, 100);
  // Bare-handed, without a play: the record and the level only.
  EXPECT_EQ(p->getPower(), 8);
  EXPECT_EQ(p->getDEF(), 5);
  EXPECT_EQ(p->getSwordATK(), 3);
  EXPECT_EQ(p->getSwordSpeed(), 5);
  EXPECT_EQ(p->getSwordLength(), 1);
  EXPECT_EQ(p->getStarSpeed(), 7);
  EXPECT_DOUBLE_EQ(p->getCriticalRate(), 0.0);

  auto sword = std::make_shared<EquipItem>();
  sword->ATK = 12;
  sword->PLS = 2;
  sword->STR = 4;
  sword->DEF = 1;
  sword->CRI = 10;
  sword->LEN = 3;
  auto ring = std::make_shared<EquipItem>();
  ring->ATK = 1;
  ring->HP = 20;
  ring->RUN = 2;
  gameMain.playData(-1, true);  // a new play starts unequipped
  gameMain.play().equipment().equip(ITEM_SWORD, false, sword);
  gameMain.play().equipment().equip(ITEM_ACCE, false, ring);
  SaveDataManager::setFlag("UP_STR", 5);
  SaveDataManager::setFlag("add_str_rate", 7);
  SaveDataManager::setFlag("add_str_frame", 0);  // the timed bonus has run out
  SaveDataManager::setFlag("UP_DEF", 0);
  SaveDataManager::setFlag("add_def_rate", 3);
  SaveDataManager::setFlag("add_def_frame", 10);
  EXPECT_EQ(p->getPower(), 8 + 4 + 5);
  EXPECT_EQ(p->getDEF(), 5 + 1 + 3);
  EXPECT_EQ(p->getSwordATK(), 12 + 2 + 1);
  EXPECT_EQ(p->getSwordLength(), 3);
  EXPECT_EQ(p->getMaxHP(), 100 + 20);
  EXPECT_EQ(p->getRunSpeed(), 6 + 2);
  EXPECT_DOUBLE_EQ(p->getCriticalRate(), 0.1);
  // A flag may hold any int; the bonus it gives is held to its range.
  for (int flag : {INT_MAX, INT_MIN}) {
    SCOPED_TRACE(flag);
    for (const char* name : {"UP_STR", "UP_HP", "UP_JMP", "UP_RUN", "UP_DEF", "add_str_rate", "add_jmp_rate",
                             "add_run_rate", "add_def_rate", "add_str_frame", "add_jmp_frame", "add_run_frame",
                             "add_def_frame"})
      SaveDataManager::setFlag(name, flag);
    const int permanent = flag > 0 ? kLargestFlagBonus : 0;
    const int timed = flag > 0 ? kLargestFlagBonus : 0;  // a frame below 1 has run out
    EXPECT_EQ(p->getPower(), 8 + 4 + permanent + timed);
    EXPECT_EQ(p->getDEF(), 5 + 1 + permanent + timed);
    EXPECT_EQ(p->getMaxHP(), 100 + 20 + permanent);
    EXPECT_EQ(p->getJumpPower(), 14 + permanent + timed);
    EXPECT_EQ(p->getRunSpeed(), 6 + 2 + permanent + timed);
  }
  SaveDataManager::setFlag("add_def_frame", 1);
  EXPECT_EQ(p->getDEF(), 5 + 1 - kLargestFlagBonus);
  for (const char* name : {"UP_STR", "UP_HP", "UP_JMP", "UP_RUN", "UP_DEF", "add_str_frame", "add_jmp_frame",
                           "add_run_frame", "add_def_frame"})
    SaveDataManager::setFlag(name, 0);

  // In events only the event run speed counts.
  GameMainProbe::countAsIn(GameMain::EVENT_MAIN);
  p->inEvents().walkAt(2);
  EXPECT_EQ(p->getRunSpeed(), 2);
  GameMainProbe::countAsIn(GameMain::FIELD);

  // Tension: the maximum is at least 1, setting clamps to the raw maximum.
  figuresOf(p).maxTension = 0;
  EXPECT_EQ(p->getMaxTension(), 1);
  p->setTension(5);
  EXPECT_EQ(p->getTension(), 0);
  figuresOf(p).maxTension = 50;
  p->setTension(80);
  EXPECT_EQ(p->getTension(), 50);
  EXPECT_EQ(gauge()->tension, 50);

  // Taking the ring off: hit points within the new maximum, the HUD told.
  figuresOf(p).hp = 120;
  gameMain.play().equipment().equip(ITEM_ACCE, false, nullptr);
  Player::clampHPAndTension(p);
  EXPECT_EQ(p->getHP(), 100);
  EXPECT_EQ(gauge()->hp, 100);
}

TEST_F(FieldCharaTest, TheHeroineTakesDamageAgainstHerDefence) {
  struct Case {
    const char* title;
    int power, damage, def;
    double critical;
    int dealt;
    bool comboBroken;
    const char* sound;
  };
  const Case cases[] = {
      {"a hit without power", 0, 50, 5, 1.0, 0, false, nullptr},
      {"divided by the defence", 3, 50, 5, 0.0, 10, true, "damage"},
      {"rounding to 0 still hurts", 3, 4, 5, 0.0, 1, false, "damage"},
      {"critical doubles", 3, 50, 5, 1.0, 20, true, "critical"},
      {"a defence of 0 divides by 1", 3, 50, 0, 0.0, 50, true, "damage"},
      {"a negative defence cannot heal", 3, 50, -5, 0.0, 50, true, "damage"},
      {"a negative damage still hurts", 3, -50, 5, 0.0, 1, false, "damage"},
  };
  setRandomSource([] { return 16000; });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    SoundControler::getInstance()->playedThisStep.clear();
    auto p = heroine(1, 100);
    figuresOf(p).DEF = c.def;
    comboOf(p).comboCount = 4;
    auto foe = std::make_shared<Player>();
    Mover::HittedAttackInfo h = hit(c.power, c.damage, c.critical);
    h.owner = foe;
    EXPECT_EQ(p->takeDamage(h), c.dealt);
    EXPECT_EQ(p->getHP(), 100 - c.dealt);
    EXPECT_EQ(foe->combo().comboDamage, c.dealt);
    EXPECT_EQ(p->combo().comboCount, c.comboBroken ? 0 : 4);
    if (c.sound) {
      EXPECT_TRUE(played(c.sound));
    }
    if (c.dealt) {
      EXPECT_EQ(gauge()->hp, p->getHP());
    }
  }
  // Down to 0 she stays in her state: what follows is the game-over event's.
  auto p = heroine(1, 5);
  p->takeDamage(hit(1, 500));
  EXPECT_EQ(p->getHP(), 0);
  p->updateStep();
  EXPECT_NE(p->getVisitor()->getKind(), MoverVisitor::DEAD);
  EXPECT_NE(p->getVisitor()->getKind(), MoverVisitor::ARIAL_DEAD);
  EXPECT_FALSE(p->isDown());
}

// A save whose experience sits at the int's end: the first gain brings
// every level at once, with the statistics of level 100 and every level's
// skill points, but one glow burst; a later step has its own.
TEST_F(FieldCharaTest, ExperienceAtTheIntsEndLevelsUpFullyWithOneGlowBurstAStep) {
  gameMain.playData(-1, true);
  auto p = heroine(1, 10, INT_MAX);
  EXPECT_EQ(p->getLevel(), 1);
  takeLog();
  auto glows = [&] {
    std::size_t n = 0;
    for (const auto& [owner, effect] : hub->getEffects()) n += owner == p->getSerial();
    return n;
  };
  p->addExp(1);
  EXPECT_EQ(p->getLevel(), 100);
  EXPECT_EQ(p->exp, 0);
  EXPECT_EQ(p->nextLevelExp, 0);
  EXPECT_EQ(p->figures().maxHP, 100 + 99 * 10);
  EXPECT_EQ(p->getHP(), 100 + 99 * 10);
  EXPECT_EQ(SaveDataManager::getPlayingData()->currentSkillPoint, 99 * 2);
  EXPECT_EQ(glows(), 9u);
  // Every level's line still reaches the message log, after the gain's.
  EXPECT_EQ(Logger::getInstance()->getPending().size(), 100u);
  p->recover(5);
  p->recover(5);
  EXPECT_EQ(glows(), 9u + 4u);
  advanceUpdateStep();
  p->recover(5);
  EXPECT_EQ(glows(), 9u + 8u);
}

// A level the experience table lacks is never reached: the table's end is
// her last level (its cost, 0, would otherwise level her up for nothing).
TEST_F(FieldCharaTest, TheExperienceTablesEndIsTheLastLevel) {
  auto& table = SolidDataFacade::getInstance()->tables().expData;
  for (int level = 11; level <= 100; ++level) table.erase(level);
  gameMain.playData(-1, true);
  auto p = heroine(1, 10, INT_MAX);
  takeLog();
  p->addExp(1);
  EXPECT_EQ(p->getLevel(), 10);
  EXPECT_EQ(p->nextLevelExp, 0);
  p->addExp(1000);
  EXPECT_EQ(p->getLevel(), 10);
  EXPECT_EQ(p->figures().maxHP, 100 + 9 * 10);
}

TEST_F(FieldCharaTest, ExperienceLevelsUpRepeatedlyWithFullHealsUpToLevelOneHundred) {
  auto p = heroine(1, 10, 50);
  gameMain.playData(-1, true);
  takeLog();
  p->addExp(0);
  EXPECT_EQ(p->exp, 50);
  // 250 more: 300 pays level 2 (100) and level 3 (200), nothing left over.
  p->addExp(250);
  EXPECT_EQ(p->getLevel(), 3);
  EXPECT_EQ(p->exp, 0);
  EXPECT_EQ(p->nextLevelExp, 300);
  EXPECT_EQ(p->getHP(), 120);
  EXPECT_EQ(p->figures().maxHP, 120);
  EXPECT_EQ(SaveDataManager::getPlayingData()->currentSkillPoint, 4);
  EXPECT_EQ(gauge()->expMax, 300);
  EXPECT_EQ(gauge()->exp, 0);
  // One burst of nine glows on the heroine, however many levels the step
  // brought.
  std::size_t glows = 0;
  for (const auto& [owner, effect] : hub->getEffects()) glows += owner == p->getSerial();
  EXPECT_EQ(glows, 9u);
  // The gain and the two level lines reach the message log.
  EXPECT_EQ(Logger::getInstance()->getPending().size(), 3u);

  auto top = heroine(99, 10, 0);
  top->addExp(100000);
  EXPECT_EQ(top->getLevel(), 100);
  EXPECT_EQ(top->exp, 0);
  EXPECT_EQ(top->nextLevelExp, 0);
  top->addExp(10);
  EXPECT_EQ(top->exp, 0);
  EXPECT_EQ(top->getLevel(), 100);
}

TEST_F(FieldCharaTest, TheHeroineCrouchesLowerAndStandsAtHerRecordsHeight) {
  auto p = heroine(1, 100);
  p->changeVisitor(MoverVisitor::CROUCH);
  EXPECT_EQ(p->body().bodyHeight, 60);
  EXPECT_EQ(p->body().bodyShiftY, -18);
  p->changeVisitor(MoverVisitor::RUN);
  EXPECT_EQ(p->body().bodyHeight, 96);
  EXPECT_EQ(p->body().bodyShiftY, 0);
}

TEST_F(FieldCharaTest, ScriptedKeysAreHeldWhileScriptsPressThemAndTheKeyboardOnlyInTheField) {
  auto p = heroine(1, 100);
  Keyboard::getInstance()->held[kRight] = 7;
  EXPECT_EQ(p->getKeyHeldFrames(kRight), 7);
  EXPECT_EQ(p->getKeyHeldFrames(300), -1);
  EXPECT_FALSE(p->isKeyJustPressed(300));

  GameMainProbe::countAsIn(GameMain::EVENT_SUB);
  EXPECT_EQ(p->getKeyHeldFrames(kRight), 0);
  std::vector<int> held;
  std::vector<bool> released;
  // Pressed for three steps, then let go.
  for (int step = 0; step < 5; ++step) {
    if (step < 3) p->countKeyPress(kRight);
    held.push_back(p->getKeyHeldFrames(kRight));
    released.push_back(p->isKeyJustReleased(kRight));
    p->stepInput();
  }
  EXPECT_EQ(held, (std::vector<int>{1, 2, 3, 3, 0}));
  EXPECT_EQ(released, (std::vector<bool>{true, false, false, false, false}));
  EXPECT_FALSE(p->isKeyJustPressed(kRight));
}

TEST_F(FieldCharaTest, SkillsAreRebuiltFromTheFixedOnesAndTheLearnedAssignments) {
  auto& skills = SolidDataFacade::getInstance()->tables().skillData;
  for (const char* name : {"おんぶ", "飛行", "ジャンプキャンセル", "水切り", "デバッグ斬り", "跳ね"}) {
    skills[name].name = name;
    skills[name].scriptName = "null";
  }
  skills["跳ね"].masterLevel = 2;
  auto p = heroine(1, 100);
  gameMain.playData(-1, true);
  SaveData& data = *SaveDataManager::getPlayingData();
  data.masteredSkillDatas.masteredSkills["水切り"].name = "水切り";
  data.masteredSkillDatas.masteredSkills["水切り"].skillLevel = 3;
  data.masteredSkillDatas.keyAssignments[static_cast<eSkillButton>(1)] = "水切り";
  data.masteredSkillDatas.keyAssignments[static_cast<eSkillButton>(5)] = "デバッグ斬り";
  data.masteredSkillDatas.keyAssignments[static_cast<eSkillButton>(9)] = "跳ね";  // not learned
  takeLog();
  p->rebuildSkills(false, p);
  auto names = [&] {
    std::map<int, std::string> out;
    for (const auto& [button, skill] : p->getSkills())
      out[button] = skill->getName() + ":" + std::to_string(skill->getLevel());
    return out;
  };
  EXPECT_EQ(names(), (std::map<int, std::string>{
                         {1, "水切り:3"}, {14, "ジャンプキャンセル:1"}, {17, "飛行:1"}, {18, "おんぶ:1"}}));
  EXPECT_EQ(takeLog(),
            std::vector<std::string>{"スキル跳ねがキーに割り当てられていますが、習得されていません"});
  EXPECT_EQ(p->getSkills().at(1)->getOwner(), p);
  // Keeping the permanent ones: the same piggyback object stays.
  std::shared_ptr<Skill> piggyback = p->getSkills().at(18);
  data.masteredSkillDatas.keyAssignments.erase(static_cast<eSkillButton>(1));
  p->rebuildSkills(true, p);
  EXPECT_EQ(p->getSkills().at(18), piggyback);
  EXPECT_EQ(p->getSkills().count(1), 0u);

  // A level-up learns the skills of the new level.
  p->addExp(100);
  EXPECT_EQ(p->getLevel(), 2);
  const auto& learned = gameMain.play().skills().skills();
  ASSERT_EQ(learned.size(), 1u);
  EXPECT_EQ(learned.front()->record.name, "跳ね");
}

TEST_F(FieldCharaTest, TheHandPictureFollowsTheMotionAndTheSwordTakesTheFramesPose) {
  auto& tables = SolidDataFacade::getInstance()->tables();
  PlayerImageData& stand = tables.playerImage["stand.png"];
  stand.imageDirName = "image/P/cunya/";
  stand.frames.assign(2, OnePlayerFrame{6, 3, 20, -10, 15.0, ""});
  tables.playerImage["run.png"].imageDirName = "image/P/cunya/";  // no poses at all
  addPicture("image/P/cunya/", "stand.png", 2);
  addPicture("image/P/cunya/", "standH.png", 2);
  addPicture("image/P/cunya/", "run.png", 2);  // and no hand picture
  auto p = heroine(1, 100);
  ASSERT_TRUE(p->handImages.count("stand.png"));
  EXPECT_EQ(p->handImage.lock(), p->handImages["stand.png"]);

  auto sword = std::make_shared<EquipItem>();
  gameMain.play().equipment().equip(ITEM_SWORD, false, sword);
  p->motion().face(true);
  p->update();
  EXPECT_EQ(sword->poseFrame, 3);
  EXPECT_EQ(sword->poseFacing, 1);
  EXPECT_DOUBLE_EQ(sword->poseX, 500 - 20);
  EXPECT_DOUBLE_EQ(sword->poseY, 150 - 10);
  EXPECT_DOUBLE_EQ(sword->poseAngle, 15.0);

  // A motion without a hand picture or a pose: no hand, no sword pose, no throw.
  sword->poseFrame = 0;
  p->images().changeMotion("run.png", "stand.png", "stand.png");
  EXPECT_TRUE(p->handImage.expired());
  p->update();
  EXPECT_FALSE(p->drawImage());
  EXPECT_EQ(sword->poseFrame, 0);
}

TEST_F(FieldCharaTest, TheSwordPictureTakesItsPoseAndIsDrawnOnlyWhenEquipped) {
  Player p;
  EXPECT_EQ(p.drawSwordImage(), 0);
  p.setSwordImagePose(2, true, 10.0, 20.0, 0.5);  // no sword: nothing

  ImageData& record = addPicture("image/I/w/", "blade.png", 4, 64, 16);
  auto blade = std::make_shared<EquipItem>();
  blade->kind = ITEM_SWORD;
  blade->weaponImage = makeImage(record, false, false, nullptr, 1.0);
  blade->weaponImage->paused = true;
  gameMain.play().equipment().equip(ITEM_SWORD, false, blade);
  p.setSwordImagePose(2, true, 10.0, 20.0, 0.5);
  EXPECT_EQ(blade->poseFrame, 2);
  EXPECT_EQ(blade->poseFacing, 1);
  EXPECT_DOUBLE_EQ(blade->poseX, 10.0);
  EXPECT_DOUBLE_EQ(blade->poseAngle, 0.5);
  EXPECT_DOUBLE_EQ(blade->weaponImage->x, 10.0);
  EXPECT_DOUBLE_EQ(blade->weaponImage->y, 20.0);
  EXPECT_DOUBLE_EQ(blade->weaponImage->rot, 0.5);
  EXPECT_TRUE(blade->weaponImage->facingLeft);
  EXPECT_EQ(blade->weaponImage->getCurrentIndex(), 2u);
  EXPECT_EQ(p.drawSwordImage(), 1);
  // A sword without a picture draws nothing.
  blade->weaponImage.reset();
  EXPECT_EQ(p.drawSwordImage(), 0);
}

TEST_F(FieldCharaTest, CompanionsFollowTheirAIInTheFieldAndScriptedKeysInEvents) {
  struct Pressing : AI {
    Pressing() { keys.setHeld(kRight, 4); }
    void update() override { ++updates; }
    int updates = 0;
  };
  auto p = heroine(1, 100);
  CharaData natsume = heroineRecord;
  natsume.name = "ナツメ";
  natsume.aiName = "cpp";
  Friend companion(p, natsume);
  EXPECT_EQ(companion.physics().pos, p->physics().pos);
  EXPECT_EQ(companion.aiName, "cpp");
  auto ai = std::make_shared<Pressing>();
  companion.setAI(ai);
  companion.stepInput();
  EXPECT_EQ(ai->updates, 1);
  EXPECT_EQ(companion.getKeyHeldFrames(kRight), 4);
  GameMainProbe::countAsIn(GameMain::EVENT_MAIN);
  companion.countKeyPress(kLeft);
  companion.stepInput();
  EXPECT_EQ(ai->updates, 1);
  EXPECT_EQ(companion.getKeyHeldFrames(kRight), 0);
  EXPECT_EQ(companion.getKeyHeldFrames(kLeft), 1);
  EXPECT_EQ(friendNames().front(), "ナツメ");
}

// ---------------------------------------------------------------------------
// Enemies

class EnemyTest : public FieldCharaTest {
 protected:
  void SetUp() override {
    FieldCharaTest::SetUp();
    frog.name = "カエル";
    frog.level = 2;
    frog.maxHP = 30;
    frog.DEF = 2;
    frog.EXP = 150;
    frog.mass = 5;
    frog.body_w = 40;
    frog.body_h = 32;
    frog.dropItems["a"] = CharaData::DropItemInfo{"木の実", 1.0, 4};
    frog.dropItems["b"] = CharaData::DropItemInfo{"小石", 0.0, 3};
    SolidDataFacade::getInstance()->tables().charaData["カエル"] = frog;
  }
  std::shared_ptr<Enemy> enemy(double x = 800) {
    auto e = std::make_shared<Enemy>(frog, 1);
    e->setHub(hub);
    e->motion().placeAt(Coordinates(x, 150));
    e->hpGauge = std::make_shared<Enemy::HPGauge>(e);
    return e;
  }
  // A sword script whose main answers the chunk's expression of (id, d).
  static std::shared_ptr<lua_State> script(const std::string& body) {
    std::shared_ptr<lua_State> L(luaL_newstate(), lua_close);
    luaL_openlibs(L.get());
    EXPECT_EQ(luaL_dostring(L.get(), ("function main(id, d) " + body + " end").c_str()), 0);
    return L;
  }
  CharaData frog;
};

TEST_F(EnemyTest, DamageAgainstDefenceWithTheSwordScriptsSay) {
  struct Case {
    const char* title;
    int maxHP, damage;
    std::vector<std::string> scripts;
    int dealt;
  };
  const Case cases[] = {
      {"divided by the defence", 30, 20, {}, 10},
      {"rounding to 0 deals 0", 30, 1, {}, 0},
      {"a negative result deals 1", 30, -20, {}, 1},
      {"an enemy of negative maximum cannot be hurt", -1, 20, {}, 0},
      {"scripts rewrite in turn", 30, 20, {"return d + 5", "return d * 2"}, 30},
      {"a failing script leaves 0", 30, 20, {"error('bad')"}, 0},
      {"a later script still answers", 30, 20, {"return 'text'", "return d + 3"}, 3},
      {"a huge answer is clamped", 30, 20, {"return 1e300"}, INT_MAX},
  };
  setRandomSource([] { return 32767; });  // never critical
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    SoundControler::getInstance()->playedThisStep.clear();
    frog.maxHP = c.maxHP;
    auto e = enemy();
    Mover::HittedAttackInfo h = hit(5, c.damage);
    for (const std::string& body : c.scripts) h.weaponScripts.push_back(script(body));
    EXPECT_EQ(e->takeDamage(h), c.dealt);
    EXPECT_EQ(e->getHP(), c.maxHP < 0 ? e->getHP() : std::max(0, 30 - std::min(c.dealt, 30)));
    EXPECT_TRUE(played("damage"));
  }
  const std::vector<std::string> lines = takeLog();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "剣スクリプトの中身が不正です"), lines.end());
}

TEST_F(EnemyTest, DefeatPaysExperienceOnceAndScattersTheDrops) {
  auto p = heroine(1, 100);
  gameMain.playData(-1, true);
  setRandomSource([] { return 16000; });
  auto e = enemy();
  hub->addEnemy(e);
  e->takeDamage(hit(5, 1000));
  EXPECT_EQ(e->getHP(), 0);
  EXPECT_EQ(p->getLevel(), 2);  // 150 experience: one level
  EXPECT_EQ(p->exp, 50);
  // The sure drop flies, the impossible one does not.
  ASSERT_EQ(hub->getMovers().size(), 1u);
  EXPECT_EQ(e->takeDamage(hit(5, 1000)), 0);
  EXPECT_EQ(p->exp, 50);
  EXPECT_EQ(hub->getMovers().size(), 1u);
  // Its own step takes it down with the defeat's six bursts and sound.
  e->updateStep();
  std::size_t bursts = 0;
  for (const auto& [owner, effect] : hub->getEffects()) bursts += owner == e->getSerial();
  EXPECT_EQ(bursts, 6u);
  EXPECT_TRUE(played("gekiha"));
}

TEST_F(EnemyTest, DropsFanOutAroundStraightUp) {
  setRandomSource([] { return 32767; });
  EXPECT_EQ(Enemy::dropAngles(1), std::vector<int>{90});
  EXPECT_EQ(Enemy::dropAngles(3), (std::vector<int>{80, 90, 100}));
  EXPECT_EQ(Enemy::dropAngles(9), (std::vector<int>{50, 60, 70, 80, 90, 100, 110, 120, 130}));
  // Ten reach 45 and 135 exactly; eleven pass them: their ends are drawn
  // at random.
  EXPECT_EQ(Enemy::dropAngles(10).front(), 45);
  EXPECT_EQ(Enemy::dropAngles(10).back(), 135);
  std::vector<int> eleven = Enemy::dropAngles(11);
  EXPECT_EQ(eleven.front(), 90);  // 45 + 45 x 1
  EXPECT_EQ(eleven.back(), 135);  // 90 + 45 x 1
  EXPECT_EQ(eleven[1], 50);
  setRandomSource([] { return 0; });
  eleven = Enemy::dropAngles(11);
  EXPECT_EQ(eleven.front(), 45);
  EXPECT_EQ(eleven.back(), 90);
}

TEST_F(EnemyTest, TheNameLabelDropsUnderscoresAsWideCharacters) {
  auto e = enemy();
  e->setName("カエル_A");
  EXPECT_EQ(e->labelText(), L"カエルA");
  // The second byte of ダ is the byte of "_": the character stays.
  e->setName("ダ_");
  EXPECT_EQ(e->labelText(), L"ダ");
}

TEST_F(EnemyTest, TheHPBarShowsForAWhileAfterEachHitAndHoldsItsEnemyWeakly) {
  setRandomSource([] { return 32767; });
  auto e = enemy();
  hub->addEnemy(e);
  e->takeDamage(hit(5, 4));
  EXPECT_TRUE(e->hpGauge->isRegistered());
  e->updateStep();
  e->updateStep();
  e->takeDamage(hit(5, 4));  // the count starts again
  e->updateStep();
  e->updateStep();
  EXPECT_TRUE(e->hpGauge->isRegistered());
  e->updateStep();
  EXPECT_FALSE(e->hpGauge->isRegistered());

  std::shared_ptr<Enemy::HPGauge> gaugeOnly = e->hpGauge;
  std::weak_ptr<Enemy> gone = e;
  hub->deleteAllEnemies();
  e.reset();
  EXPECT_TRUE(gone.expired());
  gaugeOnly->draw();  // without its enemy it draws nothing
}

TEST_F(EnemyTest, FactoriesRefuseBeyondTheLimitOrOutsideTheMapAndRegisterWhatTheyMake) {
  EnemyPointData record;
  record.position = Point<int>(300, 100);
  EnemyPoint point(record);
  point.setHub(hub);
  auto first = createEnemyFromPoint("カエル", point);
  auto second = createEnemyFromPoint("カエル", point);
  ASSERT_TRUE(first && second);
  EXPECT_FALSE(createEnemyFromPoint("カエル", point));  // ENEMY_MAX 2
  EXPECT_EQ(first->getClusterIndex(), 1);
  EXPECT_EQ(second->getClusterIndex(), 2);
  EXPECT_EQ(enemyRegistry()[second->enemyId].lock(), second);
  // Five warm-up frames: it has settled on the floor.
  EXPECT_EQ(first->motion().getGroundLine().lock(), line);
  EXPECT_FALSE(createEnemyFromPoint("ヘビ", point));

  // Summons: a fall deeper than allowed, or a place outside the map.
  hub->deleteAllEnemies();
  auto summoner = second;
  EXPECT_FALSE(createEnemyAt("カエル", 500, 400, true, false, 0, *summoner));
  auto onFloor = createEnemyAt("カエル", 500, 400, true, false, 1000, *summoner);
  ASSERT_TRUE(onFloor);
  EXPECT_EQ(onFloor->getClusterIndex(), 2);
  EXPECT_NEAR(onFloor->physics().pos.y, 100 + onFloor->body().footHeight / 2.0, 1.0);
  EXPECT_FALSE(createEnemyAt("カエル", 1999, 400, false, false, 0, *summoner));
  auto clamped = createEnemyAt("カエル", 5000, 400, false, true, 0, *summoner);
  ASSERT_TRUE(clamped);
  EXPECT_EQ(clamped->physics().pos.x, 1995);
  auto onLine = createEnemyOnGround("カエル", 700, false, *summoner, *line);
  ASSERT_TRUE(onLine);
  EXPECT_EQ(onLine->physics().pos.x, 700);
  EXPECT_EQ(onLine->motion().getGroundLine().lock(), line);
}

TEST_F(EnemyTest, SkillScriptsSummonEnemiesNumberedPerSummonerAndAskAfterThem) {
  auto summoner = enemy(500);
  summoner->motion().placeAt(Coordinates(500, 126));
  summoner->motion().face(true);
  auto skill = std::make_shared<Skill>(9);
  skill->setOwner(summoner);
  summoner->addSkill(9, skill);
  LuaState lua;
  registerModules(lua, skillScriptModules);
  lua_pushnumber(lua, skill->getId());
  lua_setglobal(lua, "id");
  auto run = [&](const std::string& chunk) {
    lua_settop(lua, 0);
    EXPECT_EQ(luaL_dostring(lua, chunk.c_str()), 0) << lua_tostring(lua, -1);
    std::vector<double> results;
    for (int i = 1; i <= lua_gettop(lua); ++i) results.push_back(lua_tonumber(lua, i));
    return results;
  };
  // Mirrored with the summoner facing left: 100 to its left, dropped to the floor.
  EXPECT_EQ(run("return summonEnemy(id, 'カエル', 100, 300, 1, 1, 0, 0, 1000)"), std::vector<double>{1});
  ASSERT_TRUE(summoner->summons().checkAlive(1));
  EXPECT_EQ(summoner->summons().getSummonedPos(1).x, 400);
  std::shared_ptr<Enemy> first = hub->getEnemies().back();  // the one just summoned
  ASSERT_EQ(first->physics().pos.x, 400);
  EXPECT_EQ(run("return summonEnemy(id, 'カエル', 100, 300, 1, 1, 0, 1, 1000)"), std::vector<double>{2});
  EXPECT_EQ(summoner->summons().getSummonedPos(2).x, 100);  // absolute
  EXPECT_EQ(run("return summonEnemy(id, 'カエル', 0, 300, 0, 1, 0, 0, 0)"),
            std::vector<double>{-1});                                                           // too deep
  EXPECT_EQ(run("return summonEnemyOnGround(id, 'カエル', 700, 0)"), std::vector<double>{-1});  // no line yet
  summoner->motion().setGroundLine(line);
  summoner->updateStep();
  EXPECT_EQ(run("return summonEnemyOnGround(id, 'カエル', 700, 0)"), std::vector<double>{3});
  EXPECT_EQ(run("return checkAlive(id, 1)"), std::vector<double>{1});
  EXPECT_EQ(run("return getSummonedPos(id, 3)"),
            (std::vector<double>{700, summoner->summons().getSummonedPos(3).y}));
  figuresOf(first).hp = 0;
  first->markDown();
  hub->update();
  first.reset();
  EXPECT_EQ(run("return checkAlive(id, 1)"), std::vector<double>{0});
  EXPECT_EQ(run("return getSummonedPos(id, 1)"), (std::vector<double>{2147483647, 2147483647}));
  EXPECT_EQ(run("return summonEnemy(id + 1000, 'カエル', 0, 0, 0, 0, 0, 0, 0)"), std::vector<double>{-1});
}

TEST_F(EnemyTest, AnEnemyWhoseStepTakesEveryEnemyAwayLeavesTheOthersUnstepped) {
  struct Sweeper : Enemy {
    using Enemy::Enemy;
    void updateStep() override {
      ++steps;
      gameMain.getMapMediator()->deleteAllEnemies();
    }
    int steps = 0;
  };
  auto first = std::make_shared<Sweeper>(frog, 1);
  auto second = std::make_shared<Sweeper>(frog, 1);
  hub->addEnemy(first);
  hub->addEnemy(second);
  hub->updateEnemies();
  EXPECT_EQ(first->steps + second->steps, 1);
  EXPECT_TRUE(hub->getEnemies().empty());
}

// ---------------------------------------------------------------------------
// Map characters

TEST_F(FieldCharaTest, MapCharactersStandWhereTheirRecordsPutThem) {
  CharaData elder;
  elder.name = "村長";
  elder.mass = 10;
  elder.body_w = 48;
  elder.body_h = 100;
  elder.runSpeed = 3;
  SolidDataFacade::getInstance()->tables().charaData["村長"] = elder;
  CharaObjectData record;
  record.charaName = "村長";
  record.position = Point<int>(350, 400);
  record.isLeft = 1;
  hub->addCharaObject(record);
  auto placed = std::dynamic_pointer_cast<CharaObject>(hub->getChara(false, "村長"));
  ASSERT_TRUE(placed);
  // At the square's centre, dropped onto the floor.
  EXPECT_EQ(placed->physics().pos.x, 400);
  EXPECT_NEAR(placed->physics().pos.y, 100 + placed->body().footHeight / 2.0, 1.0);
  EXPECT_TRUE(placed->getOwnerFlag());
  EXPECT_EQ(placed->getTriggerLeft(), 376);
  EXPECT_EQ(placed->getTriggerRight(), 424);
  EXPECT_EQ(placed->getTriggerTop(), static_cast<int>(placed->physics().pos.y + 50));
  EXPECT_EQ(placed->inEvents().runSpeed(), 3);

  // A record without a name does not fall.
  CharaData nobody;
  nobody.name = "null";
  CharaObject still(record, nobody, hub);
  EXPECT_EQ(still.physics().pos, Coordinates(400, 450));

  // A character the tables lack is left out with one line.
  takeLog();
  record.charaName = "幽霊";
  hub->addCharaObject(record);
  EXPECT_FALSE(hub->getChara(false, "幽霊"));
  EXPECT_EQ(takeLog().size(), 1u);

  // In events a running skill is dropped and the event speeds count.
  GameMainProbe::countAsIn(GameMain::EVENT_MAIN);
  runSkill(placed, std::make_shared<Skill>());
  placed->inEvents().walkAt(9);
  placed->updateStep();
  EXPECT_FALSE(placed->getUsingSkill());
  EXPECT_EQ(placed->getRunSpeed(), 9);
  GameMainProbe::countAsIn(GameMain::FIELD);
  EXPECT_EQ(placed->getRunSpeed(), 3);
}

}  // namespace
}  // namespace maptest
