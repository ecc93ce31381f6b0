#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/world/actors/Player.h"
#include "core/FrameClock.h"
#include "data/SaveDataManager.h"
#include "game/GameMain.h"
#include "game/GameState.h"
#include "services/graphics/DxImage.h"
#include "services/graphics/Image.h"
#include "services/graphics/Text.h"
#include "game/screens/hud/PGauge.h"
#include "game/world/map/MapMediator.h"
#include "platform/Services.h"
#include "platform/recording/RecordingPlatform.h"
#include "support/CharaInside.h"
#include "support/GameMainProbe.h"
#include "support/GameReset.h"
#include "support/Records.h"
#include "support/Sounds.h"

namespace {

class PGaugeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rp = platform::recording::installRecording();
    resetGameState();
    // The heroine the gauges show reads the play's equipment.
    beginEmptyPlay();
    updateStepCount = 1;
    PGauge::resetTensionBlink();
    addGaugeRecords();
    GameMainProbe::countAsIn(GameMain::FIELD);
    hud = std::make_shared<PGauge>();
    hud->setMaxHP(100);
    hud->setMaxTension(100);
    hud->setExpMax(100);
  }
  void TearDown() override {
    hud.reset();
    resetGameState();
    platform::uninstall();
  }

  std::vector<std::string> played() { return takePlayedSounds(*rp, seen); }
  static std::wstring textOf(const Text& t) { return t.getLines().empty() ? L"" : t.getLines()[0]; }
  int faceFrame() const { return static_cast<int>(hud->faceImage->getCurrentIndex()); }

  std::shared_ptr<platform::recording::RecordingPlatform> rp;
  std::shared_ptr<PGauge> hud;
  std::size_t seen = 0;
};

TEST_F(PGaugeTest, HitPointsColourTheBarAndChangeTheFace) {
  struct Case {
    int hp;
    platform::Color colour;
    int face;
    bool quarterSound;
  };
  const platform::Color green = platform::color(50, 255, 100), yellow = platform::color(255, 255, 0),
                        red = platform::color(255, 0, 0);
  const std::vector<Case> cases = {
      {100, green, 0, false}, {70, green, 0, false},  // the face keeps its frame above half
      {50, yellow, 2, false}, {30, yellow, 2, false},  // half is no longer above half
      {25, red, 3, true},                              // a quarter: red, the sound once
      {10, red, 3, false},    {60, green, 3, false},  // back above half: the face stays
      {90, green, 0, false},  {20, red, 3, true},     // a second fall sounds again
  };
  for (const Case& c : cases) {
    nextUpdateStep();
    hud->setHP(c.hp);
    EXPECT_EQ(static_cast<platform::Color>(hud->rectOf("HP")->colour), c.colour) << c.hp;
    EXPECT_EQ(faceFrame(), c.face) << c.hp;
    EXPECT_EQ(played().size(), c.quarterSound ? 1u : 0u) << c.hp;
  }
}

TEST_F(PGaugeTest, HitPointBarEdgeAndText) {
  struct Case {
    int hp, maxHP;
    double edge;
  };
  for (const Case& c : {Case{50, 100, 0.0}, Case{0, 100, -122.5}, Case{100, 100, 122.5}, Case{75, 100, 61.25},
                        Case{7, 0, -122.5}, Case{300, 100, 122.5}, Case{-20, 100, -122.5}}) {
    hud->setMaxHP(c.maxHP);
    hud->setHP(c.hp);
    const RectDrawObj* bar = hud->rectOf("HP");
    EXPECT_DOUBLE_EQ(bar->x2, c.edge) << c.hp << "/" << c.maxHP;
    EXPECT_DOUBLE_EQ(bar->x1, -122.5);
  }
  hud->setMaxHP(120);
  hud->setHP(35);
  EXPECT_EQ(textOf(*hud->hpText), L"35/120");
}

TEST_F(PGaugeTest, TensionArcColourAndPercentage) {
  struct Case {
    int t, maxT;
    double end;
    std::wstring text;
  };
  const std::vector<Case> cases = {
      {0, 100, 7.386, L"0%"},
      {100, 100, 283.529, L"100%"},
      {99, 100, 99 * 2.76143 + 7.386, L"99%"},
      {2, 3, 2.0 / 3 * 276.143 + 7.386, L"66%"},
      {29, 100, 0.29 * 276.143 + 7.386, L"29%"},  // no 28 from a float product
      {150, 100, 283.529, L"100%"},               // capped
      {0, 0, 7.386, L"100%"},                     // a full, empty gauge
  };
  for (const Case& c : cases) {
    hud->setMaxTension(c.maxT);
    hud->setTension(c.t);
    EXPECT_NEAR(hud->tensionArc()->endAngle, c.end, 1e-9) << c.t << "/" << c.maxT;
    EXPECT_TRUE(std::isfinite(hud->tensionArc()->endAngle));
    EXPECT_EQ(textOf(*hud->tensionText), c.text) << c.t << "/" << c.maxT;
  }
}

TEST_F(PGaugeTest, TensionColoursAndTheBlinkOfAFullGauge) {
  struct Case {
    int t;
    platform::Color colour;
  };
  for (const Case& c : {Case{80, platform::color(255, 50, 50)}, Case{75, platform::color(255, 100, 0)},
                        Case{51, platform::color(255, 100, 0)}, Case{50, platform::color(255, 255, 0)},
                        Case{26, platform::color(255, 255, 0)}, Case{25, platform::color(100, 255, 100)},
                        Case{0, platform::color(100, 255, 100)}}) {
    hud->setTension(c.t);
    EXPECT_EQ(static_cast<platform::Color>(hud->tensionArc()->colour), c.colour) << c.t;
  }
  // The blink flips on every third call.
  PGauge::resetTensionBlink();
  const platform::Color light = platform::color(200, 200, 255), deep = platform::color(140, 140, 255);
  std::vector<platform::Color> seen;
  for (int i = 0; i < 7; ++i) {
    hud->setTension(100);
    seen.push_back(static_cast<platform::Color>(hud->tensionArc()->colour));
  }
  EXPECT_EQ(seen, std::vector<platform::Color>({light, light, deep, deep, deep, light, light}));
}

TEST_F(PGaugeTest, ExperienceBar) {
  struct Case {
    int e, expMax;
    double x1, x2;
  };
  for (const Case& c : {Case{0, 100, 0, 0}, Case{50, 100, -119, 0}, Case{25, 100, -119, -61.25},
                        Case{99, 100, -119, 119}, Case{5, 0, 0, 0}}) {
    hud->setExpMax(c.expMax);
    hud->setExp(c.e);
    EXPECT_DOUBLE_EQ(hud->rectOf("EXP")->x1, c.x1) << c.e;
    EXPECT_DOUBLE_EQ(hud->rectOf("EXP")->x2, c.x2) << c.e;
    EXPECT_EQ(hud->exp, c.e);
  }
}

TEST_F(PGaugeTest, PartsAreMadeInOrderAndDrawnByLayer) {
  ASSERT_EQ(hud->parts.size(), 11u);
  std::vector<int> layers;
  for (const auto& [layer, part] : hud->parts) layers.push_back(layer);
  EXPECT_EQ(layers, std::vector<int>({10, 10, 20, 30, 30, 30, 100, 100, 101, 101, 101}));
  EXPECT_EQ(hud->namedParts.size(), 5u);
  EXPECT_EQ(textOf(*hud->mapNameText), L"？？？");
  EXPECT_EQ(hud->getLayer(), 900);
  EXPECT_TRUE(hud->isScreenSpace());
}

TEST_F(PGaugeTest, PlayerStatusFillsEveryGauge) {
  auto p = std::make_shared<Player>();
  figuresOf(p).maxHP = 200, figuresOf(p).hp = 40, figuresOf(p).maxTension = 50, figuresOf(p).tension = 50,
  figuresOf(p).level = 12;
  comboOf(p).comboCount = 3, comboOf(p).comboDamage = 77;
  hud->setExpMax(80);
  hud->exp = 40;
  hud->setPlayerStatus(p);
  EXPECT_EQ(textOf(*hud->hpText), L"40/200");
  EXPECT_EQ(textOf(*hud->tensionText), L"100%");
  EXPECT_EQ(textOf(*hud->levelText), L"Lv12");
  EXPECT_DOUBLE_EQ(hud->rectOf("EXP")->x2, 0.0);
  EXPECT_EQ(hud->comboCount, 3);
  EXPECT_EQ(hud->comboDamage, 77);
  EXPECT_EQ(faceFrame(), 3);
  hud->setLevel(13);
  EXPECT_EQ(textOf(*hud->levelText), L"Lv13");
  hud->setPlayerStatus(nullptr);  // nothing to take
  EXPECT_EQ(hud->level, 13);
}

TEST_F(PGaugeTest, TheSlideMovesEverythingButTheMapName) {
  hud->setHP(100);
  hud->update();
  EXPECT_EQ(hud->hpText->getX(), 248);
  EXPECT_EQ(hud->hpText->getY(), 24);
  hud->slidePosition = 10;
  hud->update();
  EXPECT_EQ(hud->hpText->getY(), -126);
  EXPECT_EQ(hud->tensionText->getX(), 90);
  EXPECT_EQ(hud->tensionText->getY(), 73 - 150);
  EXPECT_FLOAT_EQ(hud->faceImage->screenY, 32.0f - 150.0f);
  const int mapY = hud->mapNameText->getY();
  rp->clearCalls();
  hud->draw();
  EXPECT_EQ(hud->mapNameText->getY(), mapY);
  // The parts are drawn at their slid places; the HP bar 150 pixels up.
  EXPECT_FLOAT_EQ(hud->namedPart("HP")->image->screenY, 31.5f - 150.0f);
  EXPECT_FLOAT_EQ(hud->namedPart("HP")->image->screenX, 367.5f);
  // A new HP text puts the face back until the next update.
  hud->setHP(90);
  EXPECT_FLOAT_EQ(hud->faceImage->screenY, 32.0f);
  hud->update();
  EXPECT_FLOAT_EQ(hud->faceImage->screenY, -118.0f);
}

TEST_F(PGaugeTest, NothingIsDrawnInTheTitleOrStartUpStates) {
  for (int kind : {GameMain::TITLEMENU, GameMain::STARTUP}) {
    GameMainProbe::countAsIn(kind);
    rp->clearCalls();
    hud->draw();
    EXPECT_TRUE(rp->calls().empty()) << kind;
  }
  for (int kind : {GameMain::FIELD, GameMain::EVENT_MAIN, GameMain::EVENT_SUB}) {
    GameMainProbe::countAsIn(kind);
    rp->clearCalls();
    hud->draw();
    EXPECT_GT(rp->count("drawBox"), 0) << kind;
  }
}

TEST_F(PGaugeTest, MapNameBoxHugsTheTopRightCorner) {
  int lastLeft = 1280;
  for (const std::wstring& name : {std::wstring(L"野原"), std::wstring(L"みずうみのほとり")}) {
    hud->setMapName(name);
    EXPECT_EQ(hud->getMapName(), name);
    const auto [w, h] = hud->mapNameText->getSize();
    EXPECT_GT(w, 0);
    EXPECT_EQ(hud->mapNameText->getX(), 1280 - w - 6);
    EXPECT_EQ(hud->mapNameText->getY(), 6);
    rp->clearCalls();
    hud->update();
    hud->draw();
    const auto boxes = rp->callsNamed("drawBox");
    ASSERT_EQ(boxes.size(), 2u);
    const int left = 1280 - w - 12;
    for (const auto& b : boxes) {
      EXPECT_EQ(b.args[0], std::to_string(left));
      EXPECT_EQ(b.args[1], "0");
      EXPECT_EQ(b.args[2], "1280");
      EXPECT_EQ(b.args[3], std::to_string(h + 12));
    }
    EXPECT_LT(left, lastLeft);  // a longer name reaches further left
    lastLeft = left;
  }
}

TEST_F(PGaugeTest, TheStartOfPlayGivesTheFieldHudTheLivePlayer) {
  GameMain::installHooks();
  auto hub = std::make_shared<MapMediator>(2000, 1000, "lake");
  GameMainProbe::useHub(hub);
  auto p = std::make_shared<Player>();
  figuresOf(p).maxHP = 80, figuresOf(p).hp = 80, figuresOf(p).level = 4;
  hub->setPlayer(p);
  auto field = gameMain.getFieldState()->hud;
  EXPECT_EQ(textOf(*field->hpText), L"80/80");
  figuresOf(p).hp = 20;
  SaveDataManager::sceneHooks().showPlayerStatus();
  EXPECT_EQ(textOf(*field->hpText), L"20/80");
  EXPECT_EQ(textOf(*field->levelText), L"Lv4");
}

}  // namespace
