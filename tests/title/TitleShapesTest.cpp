#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TitleFixture.h"
#include "game/screens/title/TitleItems.h"
#include "gui/GUIShapes.h"
#include "services/graphics/Drawer.h"

namespace {

int countCalls(const platform::recording::RecordingPlatform& rp, const std::string& name) {
  int n = 0;
  for (const auto& c : rp.calls())
    if (c.name == name) ++n;
  return n;
}

TEST_F(TitleTest, StripedRectangleStripesSolidAndEmpty) {
  DxImage owner(1.0, 0);
  DrawObj_stripedRect stripe(&owner);
  // Half stripes over the whole screen: trunc(1280 / 8 + 2) stripes of two
  // triangles each.
  EXPECT_EQ(stripe.draw(), 1);
  ASSERT_EQ(countCalls(*rp, "fillTriangles"), 1);
  EXPECT_EQ(rp->last("fillTriangles")->args[0], std::to_string(2 * 162));
  rp->clearCalls();
  stripe.fillRatio = 1.0;
  EXPECT_EQ(stripe.draw(), 1);
  EXPECT_EQ(countCalls(*rp, "drawBox"), 1);
  EXPECT_EQ(countCalls(*rp, "fillTriangles"), 0);
  rp->clearCalls();
  stripe.x2 = stripe.x1;
  EXPECT_EQ(stripe.draw(), -1);
  stripe.x2 = 100;
  stripe.fillRatio = 0.0;
  EXPECT_EQ(stripe.draw(), -1);
  EXPECT_TRUE(rp->calls().empty());
}

TEST_F(TitleTest, MeshWindowsFollowTheirSteps) {
  MeshedImageSetter mesh(1, 3, 100, 100, -1);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(mesh.cells[i].left, 0);
    EXPECT_EQ(mesh.cells[i].right, 100);
    EXPECT_EQ(mesh.cells[i].bottom, 100);
  }
  mesh.setMesh(0, 0, 0, 0, 10, 0, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(mesh.cells[0].left, 0);
  EXPECT_EQ(mesh.cells[1].left, 10);
  EXPECT_EQ(mesh.cells[2].left, 20);
  // A right inset past the left edge closes the window at that edge.
  mesh.setMesh(50, 0, 0, 0, 0, 0, 80, 0, 0, 0, 0, 0);
  EXPECT_EQ(mesh.cells[0].left, 50);
  EXPECT_EQ(mesh.cells[0].right, 50);
}

TEST_F(TitleTest, TheMainTitleBackgroundDrawsItsTwoHalves) {
  EXPECT_EQ(home->images.count("bkg_maintitle"), 0u);
  steps(30);
  step(true);
  step();
  auto& bkg = static_cast<GUII_Bkg_MainTitle&>(*home->images["bkg_maintitle"]);
  EXPECT_EQ(bkg.columns, 1);
  EXPECT_EQ(bkg.rows, 2);
  rp->clearCalls();
  ASSERT_TRUE(bkg.drawImage());
  std::vector<std::string> stretched;
  for (const auto& c : rp->calls())
    if (c.name == "drawStretched")
      stretched.push_back(c.args[0] + "," + c.args[1] + "," + c.args[2] + "," + c.args[3]);
  EXPECT_EQ(stretched, (std::vector<std::string>{"0,0,1280,360", "0,360,1280,720"}));
  // Half-closed windows are clipped to their draw area.
  bkg.setMesh(0, 0, 0, 0, 0, 0, 0, 180, 0, 0, 0, 0);
  rp->clearCalls();
  bkg.drawImage();
  EXPECT_EQ(countCalls(*rp, "setDrawArea"), 2);
}

}  // namespace
