// Skills run by their scripts: construction and the step protocol, waits,
// the start test, the end of a run, slow motion, and the script functions of
// queries, owner control, attacks, effects and grounds.
#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/world/actors/Enemy.h"
#include "game/world/actors/Player.h"
#include "core/ScriptHost.h"
#include "data/Scrambler.h"
#include "data/SolidDataTables.h"
#include "data/records/CharaRecords.h"
#include "data/records/SkillRecords.h"
#include "game/GameMain.h"
#include "game/GameState.h"
#include "services/graphics/EffectImage.h"
#include "services/graphics/Image.h"
#include "support/Records.h"
#include "platform/Encoding.h"
#include "game/world/skills/ScriptShared.h"
#include "core/FrameClock.h"
#include "game/world/skills/Skill.h"
#include "game/world/skills/SkillScript.h"
#include "support/BuildPaths.h"
#include "support/CharaFixture.h"
#include "support/CharaInside.h"
#include "support/CharaQueryCases.h"
#include "support/GameMainProbe.h"
#include "support/GameRoot.h"
#include "support/ScriptCases.h"
#include "support/SkillInside.h"

namespace maptest {
namespace {

// A character with settable weapons.
struct Swordsman : KeyedChara {
  int getSwordSpeed() const override { return swordSpeed; }
  int getStarSpeed() const override { return starSpeed; }
  int getSwordLength() const override { return swordLength; }
  // These defaults matter to the wait tests: at sword speed 5, wait(id, 0) skips three steps.
  int swordSpeed = 5;
  int starSpeed = 7;
  int swordLength = 3;
};

// Gives each test an owner standing on a flat line. Tests make skills with skill(), step them with
// update() or through the owner, and look inside their interpreters with run().
class SkillScriptTest : public CharaDamageTest {
 protected:
  void SetUp() override {
    // Made first and released last, so the base fixture's own setup and teardown run while the
    // scratch directory exists.
    root = std::make_unique<ScratchGameRoot>();
    CharaDamageTest::SetUp();
    line = floorLine({{0, 100}, {2000, 100}});
    owner = std::make_shared<Swordsman>();
    owner->setHub(hub);
    owner->setName("moki");
    // Full tension, 100 of 100, lets the start tests fail a skill by cost alone (101) or by
    // falling one short (99).
    figuresOf(owner).maxTension = 100;
    figuresOf(owner).tension = 100;
    owner->motion().placeAt(Coordinates(500, 126));
    owner->motion().setGroundLine(line);
    owner->changeVisitor(MoverVisitor::STAND);
  }
  void TearDown() override {
    // Skills and owner are let go before the base fixture tears down. The registry does not keep a
    // skill alive, so dropping these references unregisters those that nothing else holds.
    skills.clear();
    owner.reset();
    CharaDamageTest::TearDown();
    root.reset();
  }

  // A registered skill of `owner` on the button whose script file holds
  // `script` (none: no file is written).
  std::shared_ptr<Skill> skill(const std::string& script, int button = 1, const std::string& kind = "ATK",
                               const std::string& scriptName = "slash") {
    SkillData record;
    // The one name serves record, file and script function: a script made under "round" has to
    // define round(id, frame), or there is nothing to call in a step.
    record.name = scriptName;
    record.scriptDir = "skill/";
    record.scriptName = scriptName;
    record.kindName = kind;
    // Two uses in a chain exhaust the skill, which the start test relies on.
    record.usageCountMax = 2;
    // An empty script removes nothing: if an earlier skill wrote a file under the same name, that
    // file is still there for this one.
    if (!script.empty()) {
      // The scrambled name is made from the whole relative path with its extension, so
      // "skill/slash.lua" is scrambled as one string and not part by part.
      const std::filesystem::path file =
          root->root() / "GameData" / scrambleResourceName("skill/" + scriptName + ".lua");
      std::filesystem::create_directories(file.parent_path());
      // The temporary stream closes at the end of this statement, so the file is complete before
      // the skill is constructed below.
      std::ofstream(file) << script;
    }
    // The 3 is the skill level that a script reads back through SKILL_LEVEL.
    auto s = std::make_shared<Skill>(record, button, 3, owner);
    // Script functions name a skill by its id, so it has to be registered before a chunk can act
    // on it. The list below then keeps it alive for the test.
    Skill::registerSkill(s);
    skills.push_back(s);
    return s;
  }

  // Runs `chunk` in the skill's interpreter with `id` set to its id; what it
  // returned, as the script-case harness writes values.
  static std::vector<std::string> run(const Skill& s, const std::string& chunk) {
    // This is the interpreter the skill's own script runs in, so a chunk can read globals such as
    // frames or calls that the script left there. The skill must have one; a skill without a
    // script has a null state.
    lua_State* L = s.getLuaState();
    // Starting from an empty stack lets lua_gettop below count the chunk's results and nothing
    // else.
    lua_settop(L, 0);
    lua_pushnumber(L, s.getId());
    lua_setglobal(L, "id");
    // Lua drops the "=" and uses "case" as the chunk name, which is why messages logged from a
    // chunk begin with "case:1:". A load or run error comes back as one "error: ..." entry, so a
    // failed comparison shows its text.
    if (luaL_loadbuffer(L, chunk.data(), chunk.size(), "=case") != 0 || lua_pcall(L, 0, LUA_MULTRET, 0) != 0)
      return {std::string("error: ") + lua_tostring(L, -1)};
    std::vector<std::string> results;
    // The first result lies at index 1, so the strings come out in the order the chunk returned
    // them.
    for (int i = 1; i <= lua_gettop(L); ++i) results.push_back(describeScriptValue(L, i));
    lua_settop(L, 0);
    return results;
  }

  std::unique_ptr<ScratchGameRoot> root;
  std::shared_ptr<GroundLine> line;
  std::shared_ptr<Swordsman> owner;
  // Holds a reference to each made skill, so a test has to clear this list as well as its own
  // pointer to see a skill go.
  std::vector<std::shared_ptr<Skill>> skills;
};

// Uses Lua's own number format, so a coordinate read in C++ compares as text with one returned by
// a chunk: 500.0 is written "500" on both sides.
std::string describeNumber(double v) {
  char text[64];
  std::snprintf(text, sizeof text, LUA_NUMBER_FMT, v);
  return text;
}

// Notes each frame number it is called with and answers 1 in frame 3; in the other frames it
// returns nothing, which lets the run go on. The frames table is a global, so it keeps growing
// over several runs.
const char* kCounting = R"(
frames = {}
function slash(id, frame)
  frames[#frames + 1] = frame
  if frame == 3 then return 1 end
end
)";

TEST(SkillHostTest, EachFunctionAndConstantIsRegisteredOnce) {
  // This looks for names registered twice, and the list below for names that are absent; neither
  // check covers the other.
  expectEachNameRegisteredOnce(skillScriptModules);
  const std::vector<std::string> names = registeredNames(skillScriptModules);
  // The list is a lower bound: a newly registered name passes without being added here, while a
  // removed or renamed one fails and is printed.
  for (const char* wanted : {"getInfo",
                             "get",
                             "getPos",
                             "getVelocity",
                             "getFinalRunVel",
                             "getLastVel",
                             "getJumpVel",
                             "getMass",
                             "getName",
                             "getSwordSpeed",
                             "getSwordLength",
                             "getStarSpeed",
                             "getSkillLevel",
                             "isInAir",
                             "getCursorKeyInput",
                             "getIsKeyPushed",
                             "getPlayerPos",
                             "getPlayerVel",
                             "getIntersection",
                             "getFlag",
                             "getMapMessage",
                             "setMapMessage",
                             "printVar",
                             "printString",
                             "nextSword",
                             "changeVisDepend",
                             "changeImage",
                             "setVelocity",
                             "addVelocity",
                             "changeGravityDepend",
                             "enableRun",
                             "disableRun",
                             "enableFriction",
                             "disableFriction",
                             "enableJump",
                             "disableJump",
                             "enableCancel",
                             "disableCancel",
                             "enableNextInput",
                             "disableNextInput",
                             "enableMuteki",
                             "disableMuteki",
                             "enableBody",
                             "disableBody",
                             "enableKB",
                             "disableKB",
                             "setPos",
                             "setRunSpeed",
                             "setDEF",
                             "setMass",
                             "setOpacity",
                             "enableDashUp",
                             "addHP",
                             "addTension",
                             "clearNextInput",
                             "forceCancel",
                             "selfCrash",
                             "selfCrash2",
                             "ownFriend",
                             "releaseMover",
                             "changeImageOfOwingMover",
                             "wait",
                             "shortWait",
                             "longWait",
                             "setSlow",
                             "buffer",
                             "initParam",
                             "enableCameraMove",
                             "disableCameraMove",
                             "addAttack",
                             "addBskAttack",
                             "deleteAttack",
                             "deleteAllAttack",
                             "setPosOfAttack",
                             "addPosOfAttack",
                             "setVelOfAttack",
                             "addVelOfAttack",
                             "getIsAttackHit",
                             "leaveAttack",
                             "attackToOwingMover",
                             "throwStar",
                             "startEffect",
                             "stepEffect",
                             "deleteEffect",
                             "deleteAllEffect",
                             "setEffectPos",
                             "addEffectPos",
                             "addEffectVel",
                             "setEffectVel",
                             "setEffectRot",
                             "addEffectRot",
                             "setEffectRotVel",
                             "addEffectRotVel",
                             "setEffectScale",
                             "setEffectScaleVel",
                             "addEffectScaleVel",
                             "setEffectOpacity",
                             "setEffectOpacityVel",
                             "addEffectOpacityVel",
                             "enableScriptDrawMode",
                             "disableScriptDrawMode",
                             "drawImage",
                             "drawImage2",
                             "playSound",
                             "playSound2",
                             "changeSoundVolume",
                             "stopSound",
                             "stopAllSounds",
                             "addGround",
                             "addGround2",
                             "deleteGround",
                             "deleteAllGround",
                             "summonEnemy",
                             "summonEnemyOnGround",
                             "checkAlive",
                             "getSummonedPos",
                             "_NOCHANGE_",
                             "NULL_POS",
                             "MY_RUN",
                             "P_KEY_RIGHT_FRAME",
                             "GND_CANPASS",
                             "INVSRC"})
    EXPECT_NE(std::find(names.begin(), names.end(), wanted), names.end()) << wanted;
}

TEST_F(SkillScriptTest, IdsCountUpAndARunCallsTheScriptFromFrameOneUntilItAnswersOne) {
  auto s = skill(kCounting);
  // The counting script's file is already in place under this name; here the second skill is
  // needed just for its id.
  auto next = skill("");
  EXPECT_EQ(next->getId(), s->getId() + 1);
  EXPECT_EQ(Skill::find(s->getId()), s);
  // Frames 1 and 2 return nothing and give false; frame 3 returns 1 and gives true, with the
  // counter back at 0 before finish() is called.
  EXPECT_FALSE(s->update());
  EXPECT_FALSE(s->update());
  EXPECT_TRUE(s->update());
  EXPECT_EQ(s->getFrameCounter(), 0);
  EXPECT_FALSE(s->update());  // the next run starts at frame 1 again
  // The fourth update was frame 1 of a new run. That the list reads 1,2,3,1 also shows that the
  // interpreter and its globals are kept from one run to the next.
  EXPECT_EQ(run(*s, "return table.concat(frames, ',')"), std::vector<std::string>{"'1,2,3,1'"});
  const int id = s->getId();
  // Both the fixture's list and the local pointer hold the skill. With both gone the id finds
  // nothing, so the registry itself owns no skill.
  skills.clear();
  s.reset();
  EXPECT_EQ(Skill::find(id), nullptr);
}

TEST_F(SkillScriptTest, AFailingScriptIsReportedAndTheRunGoesOn) {
  // Drops what was logged during setup, so the count below is of this script's lines.
  takeLog();
  auto s = skill("function slash(id, frame) error('broken') end");
  EXPECT_TRUE(takeLog().empty());
  // An error counts as no answer: update gives false, as for a frame that returned nothing.
  EXPECT_FALSE(s->update());
  std::vector<std::string> log = takeLog();
  // Each failure logs two lines, first Lua's own message and then the host's line naming the
  // script file.
  ASSERT_EQ(log.size(), 2u);
  EXPECT_NE(log[0].find("broken"), std::string::npos);
  EXPECT_EQ(log[1], "skill/slash.luaの中身が不正です");

  // The top level runs before the host functions exist: calling one fails
  // there, and the skill is still made with its functions.
  auto early = skill("x = 1\nprintVar(1, 2)", 1, "ATK", "early");
  log = takeLog();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[1], "skill/early.luaが読み込めませんでした");
  // The x set before the failing line is kept, and printVar exists by now although it did not
  // while the top level ran.
  EXPECT_EQ(run(*early, "return x, type(printVar)"), (std::vector<std::string>{"1", "'function'"}));
  // A result of 0.6 rounds to 1 and ends the run.
  auto rounding = skill("function round(id, frame) return 0.6 end", 1, "ATK", "round");
  // The step function answers with a number that is rounded, not cut: cutting 0.6 would give 0 and
  // let the run go on.
  EXPECT_TRUE(rounding->update());
}

TEST_F(SkillScriptTest, WaitsFollowTheWeaponSpeedTables) {
  // The last column is the wait target expected after frame 1. A speed of 0 or below gives -1, no
  // wait at all, and a high speed such as 12 gives 0.
  struct Case {
    const char* call;
    int swordSpeed;
    int starSpeed;
    int skipped;
  } cases[] = {
      {"wait(id, 0)", 5, 7, 3},      {"wait(id, 0)", 0, 7, -1},      {"longWait(id, 0)", 1, 7, 8},
      {"shortWait(id, 0)", 7, 7, 0}, {"shortWait(id, 0)", 1, 7, 2},  {"wait(id, 0.5)", 9, 1, 5},
      {"longWait(id, 0)", 12, 7, 0}, {"longWait(id, 0)", -3, 7, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    // The speeds have to be set before the first update, because the script's wait call reads them
    // in frame 1.
    owner->swordSpeed = c.swordSpeed;
    owner->starSpeed = c.starSpeed;
    // The script waits in frame 1 alone and counts its calls, so a second call marks the end of
    // the wait. The counter is set at the top level, which gives each new skill a fresh one.
    auto s =
        skill(std::string("calls = 0\nfunction slash(id, frame) calls = calls + 1\n if frame == 1 then ") +
              c.call + " end end");
    s->update();
    EXPECT_EQ(s->getWaitTarget(), c.skipped);
    int steps = 0;
    // Steps until the script is called a second time. The bound of 20 makes a wait that never ends
    // fail the count below instead of hanging the test.
    while (run(*s, "return calls") == std::vector<std::string>{"1"} && steps < 20) {
      s->update();
      ++steps;
    }
    // The skipped steps plus the one that calls the script: a target of 3 gives 4 steps, a target
    // of 0 or -1 gives 1.
    EXPECT_EQ(steps, std::max(c.skipped, 0) + 1);
  }
}

TEST_F(SkillScriptTest, AWaitSetInTheLastFrameDelaysTheNextRun) {
  auto s = skill("function slash(id, frame) wait(id, 0) return 1 end");
  // The answer 1 ends the run at once, although the same call has just set a wait; the wait is
  // carried over to the next run.
  EXPECT_TRUE(s->update());
  // Ending the run leaves the pending wait alone, otherwise the first update below would already
  // call the script.
  s->finish();
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(s->update());  // sword speed 5: three steps skipped
  // Skipped steps are not frames: the counter has stayed at 0, so the next call is frame 1.
  EXPECT_EQ(s->getFrameCounter(), 0);
  EXPECT_TRUE(s->update());
}

TEST_F(SkillScriptTest, TheStartTestNeedsAScriptTensionAndUsesLeft) {
  auto s = skill(kCounting);
  EXPECT_TRUE(s->canStart());
  // Two uses reach the record's limit of 2. The count goes back to 0 before the cost is raised, so
  // each refusal has a single cause.
  usedInChain(s, 2);
  EXPECT_FALSE(s->canStart());
  usedInChain(s, 0);
  // The owner has 100 tension, one less than this cost.
  costTension(s, 101);
  EXPECT_FALSE(s->canStart());

  auto ex = skill(kCounting, 13, "EX");
  // The cost of 10 is far below what the owner has, so the refusal at 99 comes from the kind: an
  // EX skill needs the tension at its maximum of 100.
  costTension(ex, 10);
  figuresOf(owner).tension = 99;
  EXPECT_FALSE(ex->canStart());
  figuresOf(owner).tension = 100;
  EXPECT_TRUE(ex->canStart());

  // No file is written for this name. The skill object is still made, but without an interpreter,
  // and so it cannot start whatever its tension and uses.
  auto none = skill("", 1, "ATK", "null");
  EXPECT_EQ(none->getLuaState(), nullptr);
  EXPECT_FALSE(none->canStart());
}

TEST_F(SkillScriptTest, ModifiersAreMarkedForTheirStepAndSetVelocityKeepsItsStoredComponents) {
  auto s = skill(R"(
function slash(id, frame)
  if frame == 1 then setVelocity(id, 5, _NOCHANGE_) disableRun(id) disableRun(id) enableRun(id) end
  if frame == 2 then setVelocity(id, _NOCHANGE_, 2) end
  if frame == 3 then setVelocity(id, _NOCHANGE_, _NOCHANGE_) end
  if frame == 4 then setVelocity(id, 1.1, 0) changeGravityDepend(id, 0.3) end
end)");
  s->update();
  // The y component was passed as _NOCHANGE_ and shows the stored value, still 0 as nothing has
  // set it.
  EXPECT_EQ(s->velocitySetRequest(), Coordinates(5, 0));
  EXPECT_EQ(s->ownerParams().canRun, true);  // the last call of the step wins
  s->update();
  // Frame 2 gave y alone; the x of 5 comes from frame 1, so the stored components outlive the step
  // that set them.
  EXPECT_EQ(s->velocitySetRequest(), Coordinates(5, 2));
  // A modifier not touched in this step is left unmarked, which tells the owner to keep its
  // present value.
  EXPECT_FALSE(s->ownerParams().canRun.has_value());
  s->update();
  // Two _NOCHANGE_ arguments still make a request, with both components taken from the stored
  // velocity.
  EXPECT_EQ(s->velocitySetRequest(), Coordinates(5, 2));
  s->update();
  // Script numbers pass through float here. 1.1f widened to double differs from the double 1.1, so
  // comparing with plain 1.1 would fail.
  EXPECT_EQ(s->velocitySetRequest()->x, static_cast<double>(1.1f));
  EXPECT_EQ(*s->ownerParams().gravityDependence, static_cast<double>(0.3f));
}

TEST_F(SkillScriptTest, TheOwnerTakesTheMarkedModifiersAndTheEndOfARunRestoresThem) {
  auto s = skill(R"(
function slash(id, frame)
  if frame == 1 then disableRun(id) disableJump(id) enableMuteki(id) setRunSpeed(id, 7) end
  if frame == 3 then return 1 end
end)");
  // The button given here is the one tryStartSkill looks up, and the one the skill was made with.
  owner->addSkill(1, s);
  ASSERT_TRUE(owner->tryStartSkill(1));
  // Each owner step runs one script frame and then takes over the modifiers marked in it.
  owner->updateStep();
  EXPECT_FALSE(owner->modifiers().canRun);
  EXPECT_TRUE(owner->modifiers().invincible);
  EXPECT_EQ(owner->modifiers().runSpeedOverride, 7);
  owner->updateStep();
  EXPECT_FALSE(owner->modifiers().canRun);  // the mark lasted one step, the value stays
  owner->updateStep();
  // Frame 3 answered 1, so the owner has let the skill go within the same step, and the values
  // changed in frame 1 are back at their defaults.
  EXPECT_EQ(owner->getUsingSkill(), nullptr);
  EXPECT_TRUE(owner->modifiers().canRun);
  EXPECT_TRUE(owner->modifiers().canJump);
  EXPECT_FALSE(owner->modifiers().invincible);
  // A run speed override of -1 stands for none.
  EXPECT_EQ(owner->modifiers().runSpeedOverride, -1);
}

TEST_F(SkillScriptTest, DirectChangesReachTheOwnerAndBufferingMovesOnlyTheExecutingSkill) {
  auto s = skill(kCounting);
  owner->addSkill(1, s);
  ASSERT_TRUE(owner->tryStartSkill(1));
  // These calls come from outside a script step, so nothing waits for the owner's next update: the
  // values are on the owner as soon as the chunk returns.
  run(*s,
      "setRunSpeed(id, 9) setDEF(id, 4.7) addTension(id, 5) addTension(id, 2.9) forceCancel(id) "
      "setOpacity(id, 300)");
  EXPECT_EQ(owner->modifiers().runSpeedOverride, 9);
  // Fractions are cut, not rounded: 4.7 becomes 4, and the gains 5 and 2.9 add up to 5 + 2 = 7.
  EXPECT_EQ(owner->modifiers().defOverride, 4);
  EXPECT_EQ(owner->modifiers().pendingTension, 7);
  EXPECT_EQ(s->getTensionGain(), 7);
  // Gains past the int range are held to it.
  run(*s, "addTension(id, 2147483647) addTension(id, 2147483647)");
  // The total was already 7, so a plain int addition would overflow on the first of the two calls.
  EXPECT_EQ(owner->modifiers().pendingTension, INT_MAX);
  EXPECT_EQ(s->getTensionGain(), INT_MAX);
  // Each amount is held to INT_MIN before it is added. The first call takes INT_MAX to -1, the
  // second reaches the lower bound and the third shows that it holds.
  run(*s, "addTension(id, -1e300) addTension(id, -1e300) addTension(id, -1e300)");
  EXPECT_EQ(owner->modifiers().pendingTension, INT_MIN);
  modifiersOf(owner).pendingTension = 7;
  s->addTensionGain(7);
  // Set by the forceCancel call in the first chunk; no attack has hit anyone.
  EXPECT_TRUE(owner->combo().skillHit);
  // The opacity of 300 was held to the top of its range, 255.
  EXPECT_EQ(owner->getTint().alpha, 255);
  // A speed of 0 takes the override away instead of stopping the owner.
  run(*s, "setRunSpeed(id, 0)");
  EXPECT_EQ(owner->modifiers().runSpeedOverride, -1);
  // A name that matches nobody answers 0 and is not a script error.
  EXPECT_EQ(run(*s, "return ownFriend(id, 'nobody')"), std::vector<std::string>{"0"});
  // The skill moves from the executing place to the buffered list, which leaves the owner free to
  // start another.
  run(*s, "buffer(id)");
  EXPECT_EQ(owner->getUsingSkill(), nullptr);
  ASSERT_EQ(owner->getBufferedSkills().size(), 1u);
  run(*s, "buffer(id)");  // not the executing skill any more
  EXPECT_EQ(owner->getBufferedSkills().size(), 1u);
  // A buffered skill still acts on its owner through its id.
  run(*s, "selfCrash2(id)");
  EXPECT_TRUE(owner->isDown());
  // A gone skill changes nothing.
  run(*s, "setRunSpeed(id + 1000, 3) setSlow(id + 1000, 4)");
  EXPECT_EQ(owner->modifiers().runSpeedOverride, -1);
  EXPECT_EQ(s->getSpeedDivisor(), 1);
}

TEST_F(SkillScriptTest, SlowMotionEntriesStayUntilAnyRunEnds) {
  auto s = skill("function slash(id, frame) setSlow(id, 3) end");
  auto other = skill("function other(id, frame) setSlow(id, 0) end", 2, "ATK", "other");
  // gameMain is shared by the tests, and entries left there would change the counts below.
  gameMain.clearSpeedChangers();
  // Each call files its own entry, so two steps of one skill leave two entries with the same
  // divisor.
  s->update();
  s->update();
  EXPECT_EQ(gameMain.speedChangerCount(), 2u);
  EXPECT_EQ(gameMain.getSpeedDivisor(), 3);
  other->update();
  EXPECT_EQ(gameMain.getSpeedDivisor(), 1);  // a divisor of 0 counts as 1
  // Ending this skill's run clears the whole list, the two entries of the other skill included,
  // though that one has not finished.
  other->finish();
  EXPECT_EQ(gameMain.speedChangerCount(), 0u);
  // The skill's own divisor is kept apart from the game's list and stays at 3.
  EXPECT_EQ(s->getSpeedDivisor(), 3);
}

TEST_F(SkillScriptTest, QueriesAnswerByKeyOnTheGroundAndInTheAir) {
  auto s = skill(kCounting);
  // The fraction is there to be cut: the script reads a mass of 2.
  weigh(owner, 2.9);
  owner->motion().face(true);
  owner->motion().moveWith(Coordinates(-3, 1));
  owner->heldKeys = {{203, 1}, {200, 1}, {208, 1}};
  using R = std::vector<std::string>;
  // An unknown key returns no values at all, which differs from returning nil.
  EXPECT_EQ(run(*s, "return getInfo(id, 999)"), R{});
  EXPECT_EQ(run(*s, "return getMass(id)"), R{"2"});
  // getVelocity measures x along the owner's facing: she faces left and moves by -3, which makes 3
  // forward. MY_VEL below gives the same movement in map coordinates, -3.
  EXPECT_EQ(run(*s, "return getVelocity(id)"), (R{"3", "1"}));
  EXPECT_EQ(run(*s, "return get(id, MY_VEL)"), (R{"-3", "1"}));
  EXPECT_EQ(run(*s, "return getCursorKeyInput(id)"), (R{"1", "1"}));
  EXPECT_EQ(run(*s, "return getInfo(id, SKILL_CURSOR_PUSHED)"), R{"0"});
  EXPECT_EQ(run(*s, "return getInfo(id, SKILL_LEVEL), getName(id)"), (R{"3", "'moki'"}));
  const R lineBegin = {describeNumber(line->begin.x), describeNumber(line->begin.y)};
  EXPECT_EQ(run(*s, "return getInfo(id, GND_LINE_BEGIN)"), lineBegin);
  EXPECT_EQ(run(*s, "return isInAir(id), getInfo(id, IS_IN_AIR)"), (R{"0", "0"}));
  owner->heldKeys.clear();
  // With the three keys held this question answered 0; with none held it answers 1.
  EXPECT_EQ(run(*s, "return getInfo(id, SKILL_CURSOR_PUSHED)"), R{"1"});
  EXPECT_EQ(run(*s, "return getIsKeyPushed(id)"), R{"0"});
  owner->heldKeys = {{45, 3}};
  EXPECT_EQ(run(*s, "return getIsKeyPushed(id), get(id, KEY_PUSHED)"), (R{"1", "1"}));

  // A step is taken while still on the line so that the line is remembered; LAST_GND_LINE_BEGIN
  // below then finds it after the owner has left the ground.
  owner->updateStep();
  owner->motion().setGroundLine(nullptr);
  // Position keys without a line answer with the largest int in both components, so a script can
  // tell it from a real point. The direction key GND_VEC gives 0, 0 instead.
  EXPECT_EQ(run(*s, "return getInfo(id, GND_LINE_BEGIN)"), (R{"2147483647", "2147483647"}));
  EXPECT_EQ(run(*s, "return getInfo(id, LAST_GND_LINE_BEGIN)"), lineBegin);
  EXPECT_EQ(run(*s, "return getInfo(id, GND_VEC)"), (R{"0", "0"}));
  // A segment that meets no line gives the same pair as a missing ground line.
  EXPECT_EQ(run(*s, "return getIntersection(id, -50, -50, -40, -40)"), (R{"2147483647", "2147483647"}));

  // A gone skill: defaults, the ground keys' no-line values.
  EXPECT_EQ(run(*s, "return getMass(id + 1000), getPos(id + 1000)"), (R{"0", "0", "0"}));
  // The named getters above fall back to zeros, but the same question asked through getInfo
  // returns nothing.
  EXPECT_EQ(run(*s, "return getInfo(id + 1000, MY_POS)"), R{});
  EXPECT_EQ(run(*s, "return getInfo(id + 1000, GND_BEGIN)"), (R{"2147483647", "2147483647"}));
  // The size belongs to the map, so it is answered without a living skill.
  EXPECT_EQ(run(*s, "return getInfo(id + 1000, MAP_SIZE)"), (R{"2000", "1000"}));
}

TEST_F(SkillScriptTest, TheKeysSharedWithTheAIHostReachTheirOwnQuestions) {
  auto s = skill(kCounting);
  auto heroine = std::make_shared<Player>();
  hub->setPlayer(heroine);
  // Four points make three lines. The second, from (1000, 100) to (2000, 300), slopes, so its
  // direction and ends cannot be mixed up with those of a flat line.
  auto chain = addGround(groundData({{0, 100}, {1000, 100}, {2000, 300}, {3000, 300}}, false));
  // Adapts this host to the shared cases: how a key is asked, and how numbers and strings look in
  // the answers. The two writers must match what run() returns, a string being in single quotes.
  CharaQueryHost host{[&](const std::string& key) { return run(*s, "return getInfo(id, " + key + ")"); },
                      describeNumber, [](const std::string& text) { return "'" + text + "'"; }};
  expectSharedKeysReachTheirQuestions(host, *owner, *heroine, *std::next(chain->lines.begin()));
}

TEST_F(SkillScriptTest, PrintFunctionsWriteOneLineEach) {
  auto s = skill(kCounting);
  takeLog();
  run(*s, "printVar(3, 0.5) printVar(1, 1234567) printString(2, 'abc')");
  // Numbers are written with six significant digits, so 1234567 turns into 1.23457e+06.
  EXPECT_EQ(takeLog(), (std::vector<std::string>{"printVar >> index==3, var==0.5",
                                                 "printVar >> index==1, var==1.23457e+06",
                                                 "printString >> index==2, string==abc"}));
}

TEST_F(SkillScriptTest, AttacksGrowWithTheSwordUnlessTheirSidesAreNamed) {
  owner->swordLength = 6;
  // An addAttack attack takes its target side from the owner's aim, checked as 1 below; the
  // addBskAttack one comes out as BOTH.
  aimAt(owner, 1);
  auto s = skill(kCounting);
  run(*s, "addAttack(id, 1, 10, 0, '', 5, 10, 20, 3, 0, 2, 0, 1, 0, 'hit', 0)");
  // The next chunk replaces this attack under the same id, so the reference must not be read after
  // that.
  Attack& a = *s->getAttacks().at(1);
  // No side is named, so each grows with the sword. A width of 10 is 5 to either side, doubled to
  // 10 at sword length 6; a height of 20 is 10 up, doubled to 20.
  EXPECT_EQ(a.params().rear, 10);
  EXPECT_EQ(a.params().front, 10);
  EXPECT_EQ(a.params().upper, 20);
  EXPECT_EQ(a.params().targetSide, 1);
  EXPECT_FALSE(a.params().addVelocity);
  EXPECT_FALSE(a.params().grab);
  run(*s, "addBskAttack(id, 1, 10, 0, 'LRU', 5, 10.9, 20, 3, 0, 2, 0, 1, 0, 'hit', 0, 1)");
  Attack& b = *s->getAttacks().at(1);  // the same id replaces the first
  EXPECT_EQ(s->getAttacks().size(), 1u);
  // The sides named in 'LRU' keep their plain size: 5 behind, 5 in front and 10 up. The lower side
  // is not named, so it still grows from 10 to 20. The fraction of the 10.9 has no effect.
  EXPECT_EQ(b.params().rear, 5);
  EXPECT_EQ(b.params().front, 5);
  EXPECT_EQ(b.params().upper, 10);
  EXPECT_EQ(b.params().lower, 20);
  EXPECT_EQ(b.params().targetSide, Attack::BOTH);
  EXPECT_TRUE(b.params().addVelocity);
  EXPECT_FALSE(b.params().grab);
  // An id without an attack answers 0, just as an attack that has not hit yet.
  EXPECT_EQ(run(*s, "return getIsAttackHit(id, 1), getIsAttackHit(id, 2)"),
            (std::vector<std::string>{"0", "0"}));
  takeLog();
  // Apart from the 4 after the 2, these arguments are of the accepted form. The attack is refused,
  // nothing is filed under its id, and two lines are logged.
  run(*s, "addAttack(id, 2, 0, 0, '', 5, 10, 20, 3, 0, 2, 4, 1, 0, 'hit', 0)");
  EXPECT_EQ(s->getAttacks().count(2), 0u);
  EXPECT_EQ(takeLog().size(), 2u);
  run(*s, "throwStar(id, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16)");
  // A thrown star is not filed among the skill's own attacks.
  EXPECT_EQ(s->getAttacks().size(), 1u);
}

// A skill that files new effects and attacks under new ids every call keeps
// 256 of each and says so once; a finished effect makes room, and an id
// already held is replaced as ever.
TEST_F(SkillScriptTest, ARunHoldsAtMost256EffectsAndAttacks) {
  auto s = skill(kCounting);
  takeLog();
  // Ids 1 to 256 fill the limit and the other 44 are refused, without an error that would stop the
  // loop.
  run(*s, "for i = 1, 300 do startEffect(id, 'slash.png', i, 30, 1, 0, 1, 5, 1, 1, 0, 0, 0, 0, ALPHA) end");
  EXPECT_EQ(s->getEffects().size(), 256u);
  run(*s, "for i = 1, 300 do addAttack(id, i, 0, 0, '', 5, 10, 20, 3, 0, 2, 0, 1, 0, 'hit', 0) end");
  EXPECT_EQ(s->getAttacks().size(), 256u);
  // One line for each kind, not one for each refused call. The "case:1:" in front is the chunk
  // name and line that run() gives.
  EXPECT_EQ(takeLog(),
            (std::vector<std::string>{"case:1: skill effects: a skill files 256 effects; new ones are not started",
                                      "case:1: skill attacks: a skill holds 256 attacks; new ones are not made"}));
  // The skill is full, but id 1 is already held, so this replaces an attack and adds none. The new
  // power of 7 shows that it went through.
  run(*s, "addAttack(id, 1, 0, 0, '', 7, 10, 20, 3, 0, 2, 0, 1, 0, 'hit', 0)");
  EXPECT_EQ(s->getAttacks().at(1)->params().power, 7);
  // Effects finish as they are stepped, by the next step.
  s->getEffects().at(1)->finished = true;
  // The finished effect is cleared away once the clock has moved on, so without this step the list
  // would still count as full.
  advanceUpdateStep();
  run(*s, "startEffect(id, 'slash.png', 999, 30, 1, 0, 1, 5, 1, 1, 0, 0, 0, 0, ALPHA)");
  // Effect 1 has gone and effect 999 has come, which leaves the count at the limit.
  EXPECT_EQ(s->getEffects().size(), 256u);
  EXPECT_EQ(s->getEffects().count(999), 1u);
  EXPECT_EQ(s->getEffects().count(1), 0u);
  EXPECT_TRUE(takeLog().empty());
}

TEST_F(SkillScriptTest, AnAttackMadeInTheLastFrameIsSteppedOnceAndGoesWithTheRun) {
  auto s = skill(
      "function slash(id, frame) addAttack(id, 1, 0, 0, '', 5, 10, 20, 3, 0, 2, 0, 1, 0, 'hit', 0) return 1 "
      "end");
  // The script answers 1 in its first frame, so the attack is made in a step that also ends the
  // run.
  EXPECT_TRUE(s->update());
  ASSERT_EQ(s->getAttacks().size(), 1u);
  // Attacks are stepped after the script within the same update, so the new one has an age of 1
  // and not 0.
  EXPECT_EQ(s->getAttacks().at(1)->age(), 1);
  // update() reports the end but leaves the attacks in place; finish() is what removes them.
  s->finish();
  EXPECT_TRUE(s->getAttacks().empty());
}

TEST_F(SkillScriptTest, EffectsAreKeptByIdMovedByTheScriptAndGoWithTheRun) {
  auto s = skill(kCounting);
  run(*s, "startEffect(id, 'slash.png', 4, 30, 1, 0, 1, 5, 1, 1, 0, 0, 0, 0, ALPHA)");
  ASSERT_EQ(s->getEffects().count(4), 1u);
  // Holding the first effect keeps its address in use, so the inequality below really means a new
  // object.
  std::shared_ptr<EffectImage> first = s->getEffects().at(4);
  run(*s, "startEffect(id, 'slash.png', 4, 30, 1, 0, 1, 5, 1, 1, 0, 0, 0, 0, ALPHA, 'image/Other/')");
  EXPECT_NE(s->getEffects().at(4), first);
  owner->motion().face(true);
  run(*s, "addEffectVel(id, 4, 3.7, 0) setEffectOpacity(id, 4, 250) setEffectOpacityVel(id, 4, 10)");
  EffectImage& e = *s->getEffects().at(4);
  EXPECT_EQ(e.vx, 0.0);
  EXPECT_EQ(e.alphaSpeed, 10.0);
  // Ids that name no effect are passed over, and the effect held under id 4 is untouched.
  run(*s, "deleteEffect(id, 9) stepEffect(id, 9)");
  EXPECT_EQ(s->getEffects().size(), 1u);
  run(*s, "drawImage(id, 'swing.png', 2, 0, 0, 0, 0)");
  EXPECT_FALSE(s->ownerParams().imageChange.has_value());  // script drawing is off
  run(*s, "enableScriptDrawMode(id) drawImage2(id, 'swing.png', 2, 'stand.png', 0, 3.9, 0, 45, 1)");
  ASSERT_TRUE(s->ownerParams().imageChange.has_value());
  EXPECT_EQ(s->ownerParams().imageChange->fallbackName, "stand.png");
  // The offset 3.9 is cut to 3 before it is stored.
  EXPECT_EQ(s->ownerParams().imageChange->offsetX, 3.0);
  EXPECT_TRUE(s->ownerParams().imageChange->reverse);
  // The end of the run drops the effects and switches script drawing off again, so the next run
  // has to enable it anew.
  s->finish();
  EXPECT_TRUE(s->getEffects().empty());
  EXPECT_FALSE(s->drawsByScript());
}

// startEffect's fifth argument: timed, the picture's frames show for their
// own time (three steps each here); untimed, one frame a step, looping after
// the fourth. Plain and composed pictures alike.
TEST_F(SkillScriptTest, AnEffectFollowsThePicturesTimingOnlyWhenTimed) {
  // The 4 is the number of frames, which the looping sequences below depend on.
  ImageData& plain = addPicture("image/Ef/", "spark.png", 4);
  for (HandleAndDrawFrame& f : plain.frames) f.drawFrame = 2;
  ImageData& mixed = addPicture("image/Ef/", "ring.png", 1);
  // A composed picture keeps its timing in mixedFrames, so the four frames and their times have to
  // be set there and not in frames.
  mixed.isMixed = true;
  mixed.mixedFrames.resize(4);
  for (ImageData::OneMixedFrame& f : mixed.mixedFrames) f.frame = 2;
  struct Case {
    const char* picture;
    int timed;
    std::vector<int> frames;  // after 1, 2, ... updates
  };
  const Case cases[] = {
      {"spark.png", 1, {0, 0, 0, 1, 1, 1, 2}},
      {"spark.png", 0, {1, 2, 3, 0, 1, 2, 3}},
      {"ring.png", 1, {0, 0, 0, 1, 1, 1, 2}},
      {"ring.png", 0, {1, 2, 3, 0, 1, 2, 3}},
  };
  auto s = skill(kCounting);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.picture) + (c.timed ? " timed" : " untimed"));
    // Just the picture and the fifth argument vary. Reusing id 1 replaces the effect of the case
    // before, so each case begins at frame 0.
    run(*s, "startEffect(id, '" + std::string(c.picture) + "', 1, 30, " + std::to_string(c.timed) +
                ", 1, 1, 5, 1, 1, 0, 0, 0, 0, ALPHA)");
    ASSERT_TRUE(s->getEffects().at(1)->picture);
    // Fetched after startEffect, because the picture belongs to the effect just made and goes with
    // it in the next case.
    Image& picture = *s->getEffects().at(1)->picture;
    EXPECT_EQ(picture.getFrameIndex(), 0);
    std::vector<int> shown;
    for (std::size_t i = 0; i < c.frames.size(); ++i) {
      // The clock moves before each update, so that every pass of the loop counts as a separate
      // step for the effect.
      advanceUpdateStep();
      s->getEffects().at(1)->update();
      shown.push_back(picture.getFrameIndex());
    }
    // The untimed sequence begins with 1 because frame 0 was showing before the first update;
    // after 3 it wraps to 0.
    EXPECT_EQ(shown, c.frames);
  }
}

TEST_F(SkillScriptTest, GroundsArePlacedByTheOwnersFacingAndOutliveTheRun) {
  auto s = skill(kCounting);
  owner->motion().placeAt(Coordinates(100, 200));
  // Looks a ground up as the hub files it, by the owner's serial and then by the id the script
  // chose. It gives null once the ground is deleted, which the checks at the end read as false.
  auto groundOf = [&](int groundId) -> std::shared_ptr<Ground> {
    auto& filed = hub->scriptGrounds[owner->getSerial()];
    auto it = filed.find(groundId);
    return it == filed.end() ? nullptr : it->second;
  };
  // Both passes use ground id 1, so the second also replaces the first.
  for (bool left : {false, true}) {
    SCOPED_TRACE(left);
    owner->motion().face(left);
    run(*s, "addGround(id, 1, -50, 0, 50, 0, 0, 0, 0, 0, 0)");
    std::shared_ptr<Ground> g = groundOf(1);
    ASSERT_TRUE(g);
    ASSERT_EQ(g->lines.size(), 1u);
    // From (50, 200) to (150, 200) either way (the ground lengthens its
    // lines a little at both ends).
    const GroundLine& l = *g->lines.front();
    // The lengthening is the same at both ends and cancels in the sum: (50, 200) plus (150, 200)
    // is (200, 400). Comparing each end by itself would depend on the amount.
    EXPECT_EQ(l.begin.plus(l.getEnd()), Coordinates(200, 400));
    // The begin stays on the left for either facing, though mirroring swaps the points the script
    // gave.
    EXPECT_LT(l.begin.x, l.getEnd().x);
    EXPECT_EQ(g->lines.front()->getFootSE(), "foot_default");
  }
  run(*s, "addGround2(id, 2, 0, 0, 0, 0, 0, 1, 3, 0, 0, 10, 0, 10, 10)");
  // Three points with the closing flag set make a triangle of three lines; the same points left
  // open, in the next ground, make two.
  EXPECT_EQ(groundOf(2)->lines.size(), 3u);
  run(*s, "addGround2(id, 3, 0, 0, 0, 0, 0, 0, 3, 0, 0, 10, 0, 10, 10, 'foot_wood')");
  EXPECT_EQ(groundOf(3)->lines.size(), 2u);
  EXPECT_EQ(groundOf(3)->lines.front()->getFootSE(), "foot_wood");
  run(*s, "addGround2(id, 4, 0, 0, 0, 0, 0, 1, 50, 0, 0, 10, 0)");  // more points named than passed
  // The count of 50 is held to the two points passed. Closed, they give one line there and one
  // back.
  EXPECT_EQ(groundOf(4)->lines.size(), 2u);
  run(*s, "addGround2(id, 5, 0, 0, 0, 0, 0, 1, 0)");
  ASSERT_TRUE(groundOf(5));
  // Zero points still file a ground under the id, one without lines.
  EXPECT_TRUE(groundOf(5)->lines.empty());
  run(*s, "addGround2(id, 6, 0, 0, 0, 0, 0, 1, 1, 7, 8)");  // one closed point: a line to itself
  ASSERT_TRUE(groundOf(6));
  EXPECT_EQ(groundOf(6)->lines.size(), 1u);
  s->finish();
  // Unlike attacks and effects, a ground is not removed by finish(); it takes one of the delete
  // calls below.
  EXPECT_TRUE(groundOf(1));
  run(*s, "deleteGround(id, 1)");
  EXPECT_FALSE(groundOf(1));
  run(*s, "deleteAllGround(id)");
  EXPECT_FALSE(groundOf(2));
}

TEST_F(SkillScriptTest, SharedDataFunctionsUseTheMapsBoard) {
  auto s = skill(kCounting);
  EXPECT_EQ(
      run(*s, "setMapMessage(id, 'door', 2.9) return getMapMessage(id, 'door'), getMapMessage(id, 'x')"),
      (std::vector<std::string>{"2", "-1"}));
  // The message is kept by the hub and not by the skill, so other users of the map see it too.
  EXPECT_EQ(hub->getMapMessage("door"), 2);
}

}  // namespace
}  // namespace maptest

namespace maptest {
namespace {

// The heroine pressing keys the test sets: she is her own controller.
struct DemoHeroine : Player, Controller {
  // A sword like the demo's first.
  int getSwordLength() const override { return 60; }
  // Fixes the demo scripts' waits at three steps each, which the step counts below are built on.
  int getSwordSpeed() const override { return 5; }
  int getSwordATK() const override { return 10; }
  // Routes the player's key questions to the maps of this object, so a test decides what is
  // pressed.
  const Controller& controller() const override { return *this; }
  int getHeldFrames(int key) const override { return held.count(key) ? held.at(key) : 0; }
  int getPrevHeldFrames(int key) const override { return prev.count(key) ? prev.at(key) : 0; }
  bool isJustPressed(int /*key*/) const override { return false; }
  bool isJustReleased(int key) const override { return released.count(key) != 0; }
  // The key tapped this frame (released after two frames); 0: nothing.
  void tap(int key) {
    held.clear();
    prev.clear();
    released.clear();
    if (key == 0) return;
    // The key counts as held for two frames up to the last one and as released now, while held
    // stays empty.
    prev[key] = 2;
    released.insert(key);
  }
  // These stay as set until the next tap. A test calls tap(0) after the step that should see the
  // key, or the following steps would see the release again.
  std::map<int, int> held, prev;
  std::set<int> released;
};

// An enemy whose hit points fall by the damage of each hit.
struct DemoFoe : Enemy {
  explicit DemoFoe(const CharaData& record) : Enemy(record) {}
  int takeDamage(const HittedAttackInfo& hit) override {
    // Hit points stop at 0, but the full damage is returned: a hit of 8 on 5 points leaves 0 and
    // answers 8.
    figures_.hp = std::max(0, figures_.hp - hit.damage);
    return hit.damage;
  }
};

// The demo's own skill scripts, on the heroine in a field with one enemy.
class DemoSkillTest : public SkillScriptTest {
 protected:
  void SetUp() override {
    SkillScriptTest::SetUp();
    // The field with its menu closed, where the heroine may use skills.
    GameMainProbe::runState(gameMain.getFieldState());
    auto f = SolidDataFacade::getInstance();
    // The damage, chain and tension constants that the fights below run on, filed before the
    // heroine and her enemy are made.
    for (auto [n, v] : {std::pair{"ATK_ZERO", 0.0},
                        {"POW_ZERO", 0.0},
                        {"DMG_P1", 1.0},
                        {"DMG_P2", 1.0},
                        {"DMG_K", 0.1},
                        {"DMG_MIN", 1.0},
                        {"CHAIN_FRAME", 20.0},
                        {"ENEMY_NDMG_FRAME", 40.0},
                        {"HIRUMI_REDUCE_RATE", 0.1},
                        {"HIRUMI_REDUCE_CONST", 2.0},
                        {"HIRUMI_LOWER_RATE", 0.3},
                        {"EX_COOL_FRAME", 4.0},
                        {"TEN_KEEP_FRAME", 60.0},
                        {"TEN_DOWN_PER_FRAME", 0.0}})
      f->setConstant(n, v);
    resetMoverConstants();  // read afresh, with the values above
    heroine = std::make_shared<DemoHeroine>();
    heroine->setName("duzi");
    giveFeet(heroine, 50);
    figuresOf(heroine).ATK = 10;
    figuresOf(heroine).power = 5;
    figuresOf(heroine).maxHP = figuresOf(heroine).hp = 100;
    figuresOf(heroine).maxTension = 100;
    // She stands 100 to the left of the enemy on the same line; the wave test moves the enemy to
    // her other side.
    heroine->motion().placeAt(Coordinates(500, 126));
    heroine->motion().setGroundLine(line);
    heroine->changeVisitor(MoverVisitor::STAND);
    hub->setPlayer(heroine);
    CharaData record;
    record.name = "kaeru";
    // The fight tests take any value below 500 as a sign that a hit has landed.
    record.maxHP = 500;
    foe = std::make_shared<DemoFoe>(record);
    giveFeet(foe, 50);
    toughen(foe, 1000, 1000);
    foe->motion().placeAt(Coordinates(600, 126));
    foe->motion().setGroundLine(line);
    foe->changeVisitor(MoverVisitor::STAND);
    hub->addEnemy(foe);
  }
  void TearDown() override {
    heroine.reset();
    foe.reset();
    // gameMain outlives the test, so slow motion left by a run that was cut short must not reach
    // the next one.
    gameMain.clearSpeedChangers();
    SkillScriptTest::TearDown();
  }
  // The demo's script of that name, read from the demo's sources (UTF-8,
  // as the game root holds it in CP932).
  std::shared_ptr<Skill> demoSkill(const std::string& scriptName, int button, const std::string& kind) {
    std::ifstream in(std::string(LAKESONG_FIXTURES) + "/../../demo/scripts/skill/" + scriptName + ".lua");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that cannot be opened also reads as empty text, so this catches a wrong path and
    // names the script.
    EXPECT_FALSE(text.empty()) << scriptName;
    SkillData record;
    record.name = scriptName;
    record.scriptDir = "skill/";
    record.scriptName = scriptName;
    record.kindName = kind;
    record.usageCountMax = 3;
    const std::filesystem::path file =
        root->root() / "GameData" / scrambleResourceName("skill/" + scriptName + ".lua");
    std::filesystem::create_directories(file.parent_path());
    // Written and closed before the skill is made below, which reads it from the scratch root.
    std::ofstream(file) << platform::utf8ToCp932(text);
    auto s = std::make_shared<Skill>(record, button, 1, heroine);
    heroine->addSkill(button, s);
    return s;
  }
  std::shared_ptr<DemoHeroine> heroine;
  std::shared_ptr<DemoFoe> foe;
};

TEST_F(DemoSkillTest, TheStrokeOnXHitsTheEnemyOnceAndEndsInItsThirdBeat) {
  auto stroke = demoSkill("mizugiri", 1, "ATK");
  takeLog();
  // The tap is seen by the next hub update, which starts the skill on button 1; it is then cleared
  // so that no second stroke follows.
  heroine->tap(kX);
  hub->update();
  heroine->tap(0);
  ASSERT_EQ(heroine->getUsingSkill(), stroke);
  hub->update();  // the first beat strikes
  hub->update();  // the enemy takes the hit in its own step
  const int struck = foe->getHP();
  EXPECT_LT(struck, 500);
  // The two updates since the start are counted in; the bound of 30 keeps a stroke that never ends
  // from hanging the test.
  int steps = 2;
  while (heroine->getUsingSkill() && steps < 30) {
    hub->update();
    ++steps;
  }
  EXPECT_EQ(steps, 9);         // three beats, two waits of three steps at sword speed 5
  EXPECT_EQ(foe->getHP(), struck);  // one hit, not one per beat
  EXPECT_EQ(heroine->combo().comboCount, 1);
  EXPECT_TRUE(stroke->getAttacks().empty());
  EXPECT_TRUE(stroke->getEffects().empty());
  // Script failures are logged with the script's file name, so a line with "lua" in it means that
  // the demo script went wrong.
  for (const std::string& line : takeLog()) EXPECT_EQ(line.find("lua"), std::string::npos) << line;
}

TEST_F(DemoSkillTest, TheWaveOnZAndXAtFullTensionSlowsTheGameAndHitsBothSides) {
  auto wave = demoSkill("oonami", 13, "EX");
  foe->motion().placeAt(Coordinates(400, 126));  // behind her
  // One short of the maximum of 100: the same keys are pressed twice in this test, and the tension
  // makes the difference.
  figuresOf(heroine).tension = 99;
  heroine->held = {{kZ, 1}, {kX, 1}};
  hub->update();
  EXPECT_NE(heroine->getUsingSkill(), wave);  // not at full tension
  heroine->tap(0);
  // Clears whatever she may be using, so the second press starts from a free heroine.
  runSkill(heroine, nullptr);
  figuresOf(heroine).tension = 100;
  heroine->held = {{kZ, 1}, {kX, 1}};
  hub->update();
  ASSERT_EQ(heroine->getUsingSkill(), wave);
  heroine->tap(0);
  hub->update();
  // The slow motion is in force after the first update that follows the start.
  EXPECT_EQ(gameMain.getSpeedDivisor(), 3);
  hub->update();
  EXPECT_LT(foe->getHP(), 500);
  EXPECT_TRUE(heroine->modifiers().invincible);
  // Counts from here, after the start and two further updates.
  int steps = 0;
  while (heroine->getUsingSkill() && steps < 40) {
    hub->update();
    ++steps;
  }
  EXPECT_EQ(steps, 22);
  // The end of the wave takes back both its slow motion and her invincibility.
  EXPECT_EQ(gameMain.speedChangerCount(), 0u);
  EXPECT_FALSE(heroine->modifiers().invincible);
}

TEST_F(DemoSkillTest, TheSteppingStoneStaysAfterItsSkillStepsAside) {
  auto stone = demoSkill("ukiishi", 5, "BUF");
  figuresOf(heroine).tension = 50;
  // Started by button number directly, without keys or the hub's update, so the owner steps below
  // are the whole timeline.
  ASSERT_TRUE(heroine->tryStartSkill(5));
  heroine->updateStep();
  EXPECT_EQ(heroine->getUsingSkill(), nullptr);  // buffered: she is free again
  auto& filed = hub->scriptGrounds[heroine->getSerial()];
  ASSERT_EQ(filed.count(1), 1u);
  // The step that buffers it also runs it once more from the buffered list.
  EXPECT_EQ(stone->getFrameCounter(), 2);
  // One frame a step from a counter of 2: these 297 steps bring it to 299 with the stone still
  // there. The next step is frame 300, in which the stone goes and the skill leaves the buffered
  // list.
  for (int i = 0; i < 297; ++i) heroine->updateStep();
  EXPECT_EQ(filed.count(1), 1u);
  heroine->updateStep();
  EXPECT_EQ(filed.count(1), 0u);
  EXPECT_TRUE(heroine->getBufferedSkills().empty());
}

}  // namespace
}  // namespace maptest
