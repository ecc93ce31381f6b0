#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TitleFixture.h"
#include "game/screens/title/TitleItems.h"
#include "services/graphics/Drawer.h"

namespace {

TEST(TitleRandom, BothSourcesStartFromTheirFixedSeeds) {
  resetTitleRandoms();
  std::vector<unsigned> overlay, grid;
  for (int i = 0; i < 4; ++i) overlay.push_back(titleOverlayRandom().next());
  for (int i = 0; i < 4; ++i) grid.push_back(titleGridRandom().next());
  // Marsaglia's published sequence (3701687786, 458299110, ...) over 10.
  EXPECT_EQ(overlay, (std::vector<unsigned>{370168778u, 45829911u, 250087261u, 363311940u}));
  EXPECT_EQ(grid, (std::vector<unsigned>{316940997u, 254206847u, 342916951u, 383342381u}));
}

TEST_F(TitleTest, OverlaysDrawTheirIdleSpansInTheOrderOfTheirNames) {
  steps(30);
  step(true);
  step();  // stage 2: every overlay opens
  ASSERT_EQ(home->state, 2);
  auto timer = [&](const char* name) {
    return static_cast<GUII_MLogo1OVR&>(*home->images[name]).flickerTimer;
  };
  // Opening raised the counter only; the idle span starts next update.
  EXPECT_EQ(timer("mlogo2_0"), -138);
  EXPECT_EQ(timer("mlogo2_1"), -87);
  EXPECT_EQ(timer("mlogo2_10"), -141);
  EXPECT_EQ(home->images["mlogo2_7"]->alpha, 0);
  EXPECT_EQ(home->images["mlogo2_7"]->getBlendMode(), 2);
}

TEST_F(TitleTest, TheFirstRippleWaveStartsOnTheFirstUpdateOfTheMainTitle) {
  steps(30);
  step(true);
  step();
  auto& grid = static_cast<GUII_Bkg_MainTitleM&>(*home->dxImages["bkg_maintitlemeshed"]);
  ASSERT_TRUE(grid.shown);
  EXPECT_EQ(grid.waveTimer, 487);  // first draw mod 100 + 390
  // Top-left cell: delay trunc(1.4 d + jitter 7) = 65, then one step.
  EXPECT_EQ(grid.cells[0], -64);
  EXPECT_EQ(grid.blendMode, 2);
}

TEST_F(TitleTest, TheWhiteFlashIsFullForOneFrameThenFades) {
  steps(30);
  step(true);
  step();
  auto& flash = static_cast<GUII_Title1Whiteout&>(*home->dxImages["title1whiteout"]);
  ASSERT_TRUE(flash.shown);
  EXPECT_EQ(flash.alpha, 255);
  EXPECT_EQ(flash.stripe().fillRatio, 1.0);
  std::vector<int> seen;  // counters 1 .. 100
  for (int c = 1; c <= 100; ++c) {
    step();
    seen.push_back(flash.alpha);
  }
  EXPECT_EQ(seen[0], 235);
  EXPECT_EQ(seen[7], 235);
  EXPECT_EQ(seen[8], 232);
  EXPECT_EQ(seen[49], 111);
  EXPECT_EQ(seen[86], 2);
  EXPECT_EQ(seen[87], 0);
  EXPECT_EQ(seen[99], 0);
  EXPECT_TRUE(flash.shown);
}

TEST_F(TitleTest, TheFlashDrawsAWhiteScreenBox) {
  steps(30);
  step(true);
  step();
  rp->clearCalls();
  Drawer::getInstance()->draw(false);
  bool box = false;
  for (const auto& c : rp->calls())
    if (c.name == "drawBox" && c.args.size() >= 4 && c.args[0] == "0" && c.args[1] == "0" &&
        c.args[2] == "1280" && c.args[3] == "720")
      box = true;
  EXPECT_TRUE(box);
}

TEST_F(TitleTest, TheStripeBandFadesInThenClosesOverTheTitleLogo) {
  auto& band = static_cast<GUII_QZLogoImg_Stripe&>(*home->dxImages["qzlogos"]);
  const std::vector<std::pair<int, int>> fade = {{0, 0}, {5, 63}, {19, 242}, {20, 255}};
  int done = 0;
  for (auto [frame, alpha] : fade) {
    steps(frame + 1 - done);
    done = frame + 1;
    EXPECT_EQ(band.alpha, alpha) << "frameCount " << frame;
  }
  EXPECT_TRUE(band.shown);
  steps(100 - done + 1);  // counter 100
  EXPECT_DOUBLE_EQ(band.stripe().fillRatio, 0.5);
  steps(180 - 101);
  step();  // stage 1: the band widens and starts closing
  ASSERT_EQ(home->state, 1);
  EXPECT_EQ(band.stripe().x1, 0);
  EXPECT_EQ(band.stripe().y1, 235);
  EXPECT_EQ(band.alpha, 255);
  EXPECT_DOUBLE_EQ(band.stripe().fillRatio, 1.04);
  steps(84);
  EXPECT_TRUE(band.shown);
  step();
  EXPECT_FALSE(band.shown);
}

TEST_F(TitleTest, AClickInTheMakerLogoHidesTheBandAtOnce) {
  auto& band = static_cast<GUII_QZLogoImg_Stripe&>(*home->dxImages["qzlogos"]);
  steps(10);
  step(true);
  step();
  EXPECT_EQ(home->state, 2);
  EXPECT_FALSE(band.shown);
  EXPECT_FALSE(shown(home->images["qzlogo0"]));
  EXPECT_FALSE(shown(home->images["qzlogo1"]));
}

TEST_F(TitleTest, MakerLogoPicturesComeUpAtTheirFrames) {
  step();
  EXPECT_TRUE(shown(home->images["qzlogo1"]));
  EXPECT_EQ(home->images["qzlogo1"]->getBlendMode(), 4);
  EXPECT_FALSE(home->images["qzlogo1"]->isTransparent());
  EXPECT_FALSE(shown(home->images["qzlogo0"]));
  steps(70);  // the update with frameCount 70
  EXPECT_TRUE(shown(home->images["qzlogo0"]));
}

TEST_F(TitleTest, SkyPansAndMainLogoRises) {
  steps(181);
  auto sky = home->images["mlogosky"];
  EXPECT_DOUBLE_EQ(sky->x, 480.0);
  steps(115);  // counter 115: halfway
  EXPECT_DOUBLE_EQ(sky->x, 640.0);
  steps(115);  // the 411th update: stage 2
  ASSERT_EQ(home->state, 2);
  EXPECT_FALSE(shown(sky));
  auto logo = home->images["mlogo1"];
  EXPECT_DOUBLE_EQ(logo->y, 360.0);
  steps(45);
  EXPECT_DOUBLE_EQ(logo->x, 380.0);
  EXPECT_DOUBLE_EQ(logo->y, 270.0);
  steps(100);
  EXPECT_DOUBLE_EQ(logo->y, 180.0);
}

TEST_F(TitleTest, ThePressTextShowsFor110UpdatesThenBlinks) {
  steps(30);
  auto& text = static_cast<GUII_Title1PressStart&>(*home->texts["title1pressstart"]);
  EXPECT_FALSE(text.shown);
  step(true);
  std::string pattern;  // one letter per update of stage 2
  for (int i = 0; i < 320; ++i) {
    step();
    pattern += text.shown ? 'v' : '-';
  }
  EXPECT_EQ(pattern, std::string(110, 'v') + std::string(50, '-') + std::string(50, 'v') +
                         std::string(50, '-') + std::string(50, 'v') + std::string(10, '-'));
  EXPECT_EQ(text.getY(), 503);
  EXPECT_EQ(text.getX(), 640);
}

}  // namespace
