// Who steers which character: every key a character reads comes from its
// controller (the heroine's field controller, an AI's bank, the keys event
// scripts hold down), never from the keyboard behind its back.
#include <map>
#include <memory>
#include <set>
#include <string>

#include "ActorsFixture.h"
#include "game/world/actors/Chara.h"
#include "game/world/actors/CharaObject.h"
#include "game/world/actors/CharaVisitor.h"
#include "game/world/actors/Enemy.h"
#include "game/world/actors/Friend.h"
#include "game/world/actors/Player.h"
#include "game/world/ai/AI.h"
#include "data/SolidDataFacade.h"
#include "data/records/CharaRecords.h"
#include "data/records/SkillButton.h"
#include "game/GameMain.h"
#include "services/input/Controller.h"
#include "services/input/Keyboard.h"
#include "services/input/Mouse.h"
#include "platform/Keys.h"
#include "support/CharaInside.h"
#include "support/GameMainProbe.h"
#include "support/MouseInside.h"

namespace actorstest {
namespace {

using namespace platform::keys;

// Keys a test sets.
struct TestKeys : Controller {
  int getHeldFrames(int key) const override { return held.count(key) ? held.at(key) : 0; }
  int getPrevHeldFrames(int key) const override { return prev.count(key) ? prev.at(key) : 0; }
  bool isJustPressed(int key) const override { return getHeldFrames(key) == 1; }
  bool isJustReleased(int key) const override { return released.count(key) != 0; }
  bool isPointerJustPressed() const override { return clicked; }
  std::map<int, int> held, prev;
  std::set<int> released;
  bool clicked = false;
};

// An AI whose bank holds Right for 4 steps.
struct HoldingRight : AI {
  HoldingRight() { keys.setHeld(kRight, 4); }
  void update() override {}
};

class ControllerTest : public ActorsTest {
 protected:
  // The keyboard holds Right for 9 frames: a character that reads 9 reads
  // the keyboard.
  void SetUp() override {
    ActorsTest::SetUp();
    SolidDataFacade::getInstance()->setConstant("TEN_KEEP_FRAME", 90.0);
    Keyboard::getInstance()->held[kRight] = 9;
  }
};

TEST_F(ControllerTest, TheHeroineReadsHerFieldControllerInTheFieldAndScriptedKeysInEvents) {
  auto heroine = std::make_shared<Player>();
  EXPECT_EQ(heroine->getKeyHeldFrames(kRight), 9);  // the keyboard by default

  auto keys = std::make_shared<TestKeys>();
  keys->held = {{kRight, 3}, {kX, 1}};
  keys->prev = {{kRight, 2}, {kZ, 3}};
  keys->released = {kZ};
  heroine->setFieldController(keys);
  EXPECT_EQ(heroine->getKeyHeldFrames(kRight), 3);
  EXPECT_EQ(heroine->getKeyPrevHeldFrames(kRight), 2);
  EXPECT_TRUE(heroine->isKeyJustPressed(kX));
  EXPECT_TRUE(heroine->isKeyJustReleased(kZ));
  // The chords read the same keys: X pressed while Right is held.
  EXPECT_EQ(AbstractCharaVisitor::getPressedSkillButton(*heroine, false), SKILL_XS);
  // A click reaches her only through her keyboard.
  mouseState().leftPressed = true;
  EXPECT_FALSE(heroine->isPointerJustPressed());

  GameMainProbe::countAsIn(GameMain::EVENT_MAIN);
  EXPECT_FALSE(heroine->isPointerJustPressed());
  EXPECT_EQ(heroine->getKeyHeldFrames(kX), 0);
  heroine->countKeyPress(kLeft);
  EXPECT_EQ(heroine->getKeyHeldFrames(kLeft), 1);
  EXPECT_EQ(keys->getHeldFrames(kLeft), 0);

  GameMainProbe::countAsIn(GameMain::FIELD);
  heroine->setFieldController(nullptr);
  EXPECT_EQ(heroine->getKeyHeldFrames(kRight), 9);
  EXPECT_TRUE(heroine->isPointerJustPressed());
  mouseState().leftPressed = false;
  EXPECT_FALSE(heroine->isPointerJustPressed());
}

TEST_F(ControllerTest, EachCharacterReadsItsOwnBank) {
  CharaData record;
  record.name = "moki";
  auto ai = std::make_shared<HoldingRight>();
  auto enemy = std::make_shared<Enemy>(record);
  auto companion = std::make_shared<Friend>(nullptr, record);
  auto villager = std::make_shared<CharaObject>(record);
  auto plain = std::make_shared<Chara>(record);
  struct Case {
    const char* what;
    std::shared_ptr<Chara> chara;
    int field, event;
  } cases[] = {
      {"an enemy without an AI presses nothing", enemy, 0, 0},
      {"a companion without an AI presses nothing in the field", companion, 0, 1},
      {"a map character walks by scripted keys only", villager, 1, 1},
      {"a plain character presses nothing", plain, 0, 0},
  };
  for (bool withAI : {false, true}) {
    if (withAI) {
      enemy->setController(ai);
      companion->setAI(ai);
      cases[0] = {"an enemy reads its AI, in events too", enemy, 4, 4};
      cases[1] = {"a companion reads her AI in the field, scripted keys in events", companion, 4, 1};
    }
    for (const Case& c : cases) {
      // A script holds Right for this step.
      auto scripted = std::dynamic_pointer_cast<CharaObject>(c.chara);
      if (scripted) scripted->countKeyPress(kRight);
      GameMainProbe::countAsIn(GameMain::FIELD);
      EXPECT_EQ(c.chara->getKeyHeldFrames(kRight), c.field) << c.what;
      GameMainProbe::countAsIn(GameMain::EVENT_SUB);
      EXPECT_EQ(c.chara->getKeyHeldFrames(kRight), c.event) << c.what << " (event)";
      if (scripted) {
        scripted->stepInput();
        scripted->stepInput();  // let go again
      }
    }
  }
}

// A character that counts its event checks.
struct Checking : Chara {
  const Controller& controller() const override { return keys; }
  void checkEvent() override { ++checks; }
  TestKeys keys;
  int checks = 0;
};

TEST_F(ControllerTest, TheEventKeyIsReadThroughTheCharactersController) {
  auto c = std::make_shared<Checking>();
  modifiersOf(c).canRun = true;
  Keyboard::getInstance()->held[kEnter] = 1;  // not hers
  mouseState().leftPressed = true;    // nor this
  EXPECT_FALSE(AbstractCharaVisitor::checkEventKey(*c));

  struct Case {
    int key, frames;
    bool checks;
  } cases[] = {
      {kEnter, 1, true},
      {kZ, 1, true},  // the configured event key
      {kEnter, 2, false},
      {kX, 1, false},
  };
  for (const Case& k : cases) {
    c->keys.held = {{k.key, k.frames}};
    const int before = c->checks;
    EXPECT_EQ(AbstractCharaVisitor::checkEventKey(*c), k.checks) << k.key << " " << k.frames;
    EXPECT_EQ(c->checks - before, k.checks ? 1 : 0) << k.key;
  }
  // A click of her own pointer talks too.
  c->keys.held.clear();
  c->keys.clicked = true;
  EXPECT_TRUE(AbstractCharaVisitor::checkEventKey(*c));
}

}  // namespace
}  // namespace actorstest
