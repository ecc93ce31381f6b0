// The menu shapes drawn for real on the headless software renderer: the
// pixels a player sees where the recorded calls alone do not say enough.
#include <gtest/gtest.h>

#include <cmath>

#include "../platform/SdlTestSupport.h"
#include "gui/MenuShapes.h"
#include "gui/SkillShapes.h"
#include "platform/Services.h"

namespace {

using testsupport::Rgba;

class ShapePixels : public testsupport::HeadlessScreen {
 protected:
  void SetUp() override {
    HeadlessScreen::SetUp();
    platform::Services s;
    s.system = system;
    s.graphics = graphics;
    platform::install(s);
  }
  void TearDown() override {
    platform::uninstall();
    HeadlessScreen::TearDown();
  }
  static double dist(int x, int y, double cx, double cy) { return std::hypot(x + 0.5 - cx, y + 0.5 - cy); }
};

TEST_F(ShapePixels, CircleFillsAtItsFillAlphaAndRingsInsideItsRadius) {
  DxImage owner(1.0, 1029);
  owner.screenX = 300;
  owner.screenY = 200;
  owner.alpha = 200;
  DrawObj_GUICircle circle(&owner);
  circle.radius = 50;
  circle.filled = true;
  circle.fillColour = 0xFFFFFF;
  circle.fillAlpha = 0.5;
  circle.lineWidth = 2;
  circle.lineColour = 0xFFFFFF;
  ASSERT_EQ(circle.draw(), 1);
  int ring = 0;
  for (int y = 140; y < 260; y += 1)
    for (int x = 240; x < 360; x += 1) {
      const double d = dist(x, y, 300, 200);
      // The fill at 100 of 255, then the ring over it at 200 of 255.
      const int want = d < 46.5 ? 100 : (d > 48.6 && d < 49.4 ? 100 + (255 - 100) * 200 / 255 : -1);
      if (d > 51.5) {
        EXPECT_EQ(at(x, y).r, 0) << x << "," << y;
      } else if (want >= 0) {
        EXPECT_NEAR(at(x, y).r, want, 2) << x << "," << y;
        ring += want > 100;
      }
    }
  EXPECT_GT(ring, 200);
}

TEST_F(ShapePixels, DarkenedScreenshotHidesPictureAndGridButNotTheOverlay) {
  const platform::Handle picture = solid("shot.png", 200, 200, Rgba{255, 0, 0});
  const platform::Handle icon = solid("icon.png", 40, 40, Rgba{0, 255, 0});
  DxImage owner(1.0, 1264);
  owner.screenX = 300;
  owner.screenY = 300;
  DrawObj_screenShot shot(&owner);
  shot.width = 100;
  shot.height = 80;
  shot.pictureGraph = picture;
  shot.gridStep = 20;
  shot.overlayGraph = icon;
  shot.overlayOffsetX = 50;  // half of it beyond the box's right edge
  shot.darkenAlpha = 255;
  clear(40, 40, 200);
  ASSERT_EQ(shot.draw(), 1);
  // Inside the box only black and the overlay.
  EXPECT_EQ(countNot(250, 260, 80, 80, Rgba{0, 0, 0}), 0);
  EXPECT_EQ(at(340, 300).g, 255);
  // The overlay reaches beyond the box; the base picture does not.
  EXPECT_EQ(at(360, 300).g, 255);
  EXPECT_EQ(at(360, 330).b, 200);
  EXPECT_EQ(at(245, 300).b, 200);

  // Without the veil the picture and the grid show inside the box.
  clear(40, 40, 200);
  shot.darkenAlpha = 0;
  shot.overlayGraph = -1;
  ASSERT_EQ(shot.draw(), 1);
  EXPECT_EQ(at(255, 265).r, 255);
  EXPECT_EQ(at(260, 265).r, 168);  // a grid line through x = 260
  EXPECT_EQ(at(245, 265).b, 200);
}

TEST_F(ShapePixels, EdgeShadesFadeInward) {
  DxImage owner(1.0, 1264);
  owner.screenX = 300;
  owner.screenY = 300;
  DrawObj_screenShot shot(&owner);
  shot.width = 100;
  shot.height = 100;
  shot.backColour = 0xFFFFFF;
  shot.edgeShadeX = 10;
  ASSERT_EQ(shot.draw(), 1);
  // The outermost column black, then ever lighter; the right edge mirrors
  // the left.
  EXPECT_EQ(at(250, 300).r, 0);
  int previous = -1;
  for (int i = 0; i < 10; ++i) {
    const int v = at(250 + i, 300).r;
    EXPECT_GT(v, previous) << i;
    EXPECT_EQ(at(349 - i, 300).r, v) << i;
    previous = v;
  }
  EXPECT_EQ(at(261, 300).r, 255);
}

TEST_F(ShapePixels, RoundedRectangleFillHasNoGapsOrOverlapsAlongItsSides) {
  DxImage owner(1.0, 1270);
  owner.screenX = 400;
  owner.screenY = 300;
  owner.alpha = 128;
  DrawObj_kadomaruRect rect(&owner);
  rect.width = 120;
  rect.height = 60;
  rect.cornerRadius = 12;
  rect.filled = true;
  rect.fillColour = 0xFFFFFF;
  ASSERT_EQ(rect.draw(), 1);
  // Box 340..460 x 270..330; away from the corners every pixel is blended
  // exactly once.
  for (int y = 270; y < 330; ++y)
    for (int x = 340; x < 460; ++x) {
      const bool corner = (x < 353 || x >= 447) && (y < 283 || y >= 317);
      if (!corner) {
        EXPECT_NEAR(at(x, y).r, 128, 1) << x << "," << y;
      }
    }
  EXPECT_EQ(countNot(330, 260, 140, 10, Rgba{0, 0, 0}), 0);
  EXPECT_EQ(at(340, 270).r, 0);  // the corner is rounded off
}

}  // namespace
