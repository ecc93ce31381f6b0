// Characters on a live map: a character whose keys the test sets, the
// movement constants, floor lines, and the damage states' motion pictures.
#pragma once

#include <map>
#include <set>
#include <string>

#include "game/world/actors/Chara.h"
#include "game/world/actors/CharaVisitor.h"
#include "data/SolidDataFacade.h"
#include "services/graphics/Image.h"
#include "platform/Keys.h"
#include "support/CharaInside.h"
#include "support/MapFixture.h"
#include "support/Records.h"
#include "support/ImageInside.h"

namespace maptest {
namespace {

using namespace platform::keys;
constexpr int kJumpKey = 46;  // C, the default jump key
constexpr int kPortalKey = 200;

// A character whose keys are set by the test: it is its own controller.
struct KeyedChara : Chara, Controller {
  const Controller& controller() const override { return *this; }
  int getHeldFrames(int key) const override {
    auto it = heldKeys.find(key);
    return it == heldKeys.end() ? 0 : it->second;
  }
  int getPrevHeldFrames(int key) const override {
    auto it = prevKeys.find(key);
    return it == prevKeys.end() ? 0 : it->second;
  }
  bool isJustPressed(int /*key*/) const override { return false; }
  bool isJustReleased(int key) const override { return released.count(key) != 0; }
  void usePortal() override { ++portals; }
  std::map<int, int> heldKeys, prevKeys;
  std::set<int> released;
  int portals = 0;
};

class CharaStateTest : public MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    auto f = SolidDataFacade::getInstance();
    for (auto [n, v] : {std::pair{"RUN_COF", 1.0}, {"JUMP_RUN_COF", 0.5}, {"WATER_RUN", 0.5},
                        {"JUMP_INTERVAL", 5.0}, {"JUMP_COF", 1.0}, {"CUNYA_MASS", 20.0},
                        {"ADD_TEN_RATE", 1.0}, {"TEN_KEEP_FRAME", 60.0}, {"ENEMY_SDMG_FRAME", 40.0},
                        {"POISON_HEAL_RATE", 1.0}})
      f->setConstant(n, v);
    makeHub();
  }
  // A character of run speed 10 and jump power 12 standing on `line` at x.
  std::shared_ptr<KeyedChara> chara(const std::shared_ptr<GroundLine>& line, double x, int kind = 0) {
    auto c = std::make_shared<KeyedChara>();
    c->setHub(hub);
    c->setName("moki");
    figuresOf(c).runSpeed = 10;
    figuresOf(c).jumpPower = 12;
    giveFeet(c, 50);
    timersOf(c).framesSinceJump = 100;
    c->motion().placeAt(Coordinates(x, line ? line->getGroundPointAtX(static_cast<int>(x)).y + 26 : 300));
    if (line) c->motion().setGroundLine(line);
    c->changeVisitor(kind);
    return c;
  }
  std::shared_ptr<GroundLine> floorLine(std::initializer_list<Coordinates> points, double slip = 10,
                                        double flow = 0, bool canPass = false) {
    GroundData g = groundData(points, false);
    for (GroundLineData& l : g.lines) {
      l.slip = slip;
      l.autoFlowSpeed = flow;
      l.canPass = canPass;
    }
    return addGround(g)->lines.front();
  }
  // Steps of the character's movement with the counters its update keeps.
  static void steps(Chara& c, int n) {
    for (int i = 0; i < n; ++i) {
      ++timersOf(c).blinkCounter;
      c.stepMovement();
      ++timersOf(c).framesSinceJump;
    }
  }
  static std::string state(const Chara& c) { return c.getVisitor()->getName(); }
};

class CharaDamageTest : public CharaStateTest {
 protected:
  void SetUp() override {
    CharaStateTest::SetUp();
    auto f = SolidDataFacade::getInstance();
    for (auto [n, v] : {std::pair{"UKEMI_FRAME", 30.0}, {"DEAD_FRAME", 60.0}}) f->setConstant(n, v);
  }
  // Gives the character the motion pictures of the damage and death states.
  void giveMotions(Chara& c) {
    std::shared_ptr<Mover> self = c.weak_from_this().lock();
    for (const char* file : {"stand.png", "dmg.png", "bdmg.png", "crdmg.png", "crbdmg.png", "sdmg.png", "kzrot.png",
                             "downrot.png", "adownrot.png", "down.png", "adown.png", "nflow.png", "udmg.png",
                             "udmg2flowing.png", "flowing.png", "samaso.png"})
      c.images().putMotionImage(file, makeImage(addPicture("image/C/moki/", file), false, true, self, 1.0));
  }
  static void finishMotion(Chara& c) { ImageTestAccess::finished(*c.images().current()) = true; }
};

}  // namespace
}  // namespace maptest
