#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GuiFixture.h"
#include "gui/GUIShapes.h"

namespace {

using V = std::vector<std::string>;
using GUIShapesTest = GuiFixture;

// The triangles of the last fillTriangles call, each as its three points.
V filledTriangles(const platform::recording::RecordingPlatform& rp) {
  V tris;
  const auto* fill = rp.last("fillTriangles");
  if (!fill) return tris;
  for (std::size_t i = 2; i + 2 < fill->args.size(); i += 3)
    tris.push_back(fill->args[i] + fill->args[i + 1] + fill->args[i + 2]);
  return tris;
}

TEST_F(GUIShapesTest, StripedRectCountsStripesOverTheWholeRectangle) {
  DxImage owner(1.0, 3);
  owner.blendMode = 2;
  owner.alpha = 128;
  DrawObj_stripedRect rect(&owner);
  rect.colour = 0x00FF00;
  EXPECT_EQ(rect.draw(), 1);
  // Every stripe's two triangles in one draw.
  ASSERT_EQ(rp->count("fillTriangles"), 1);
  EXPECT_EQ(rp->last("fillTriangles")->args[1], "0x00FF00");
  const V tris = filledTriangles(*rp);
  ASSERT_EQ(tris.size(), 2u * 162u);
  // Stripes that start beyond the rectangle collapse onto its corner.
  EXPECT_EQ(tris.back(), "(1280 720)(1280 720)(1280 720)");
  // The first stripe starts just before the top-left corner: its far edge
  // crosses at t = -22.6274 + 11.3137, still outside, so it is empty too.
  EXPECT_EQ(tris.front(), "(0 0)(0 0)(0 0)");
  // The second stripe: t from 0 to 11.31.
  EXPECT_EQ(tris[2], "(0 0)(0 0)(0 11)");
  EXPECT_EQ(tris[3], "(0 0)(0 11)(11 0)");
  EXPECT_EQ(rp->calls().front().text(), "setBlend(2,128)");
  EXPECT_EQ(rp->calls().back().text(), "setBlend(0,0)");
}

TEST_F(GUIShapesTest, StripedRectReturnCodes) {
  DxImage owner(1.0, 3);
  DrawObj_stripedRect rect(&owner);
  struct Case {
    int x1, x2, y2;
    double fill;
    int result;
    int triangles, boxes;
  };
  const std::vector<Case> cases = {
      {100, 100, 720, 0.5, -1, 0, 0},   // no width
      {100, 50, 720, 0.5, -1, 0, 0},    // negative width
      {0, 100, 0, 0.5, -1, 0, 0},       // no height
      {0, 100, 50, 0.0, -1, 0, 0},      // nothing to fill
      {0, 100, 50, 1.0, 1, 0, 1},       // solid
      {0, 100, 50, 0.3, 1, 2 * 14, 0},  // trunc(100 / 8 + 2) stripes
  };
  for (const Case& c : cases) {
    rp->clearCalls();
    rect.x1 = c.x1;
    rect.x2 = c.x2;
    rect.y2 = c.y2;
    rect.fillRatio = c.fill;
    EXPECT_EQ(rect.draw(), c.result) << c.x1 << " " << c.x2 << " " << c.fill;
    EXPECT_EQ(filledTriangles(*rp).size(), static_cast<std::size_t>(c.triangles));
    EXPECT_EQ(rp->count("drawBox"), c.boxes);
  }
}

TEST_F(GUIShapesTest, StripedCircleCutsStripesByTheCircle) {
  DxImage owner(1.0, 3);
  owner.screenX = 100.7f;
  owner.screenY = 100.2f;
  DrawObj_stripedCircle circle(&owner);
  circle.radius = 16;
  circle.colour = 0xFFFFFF;
  circle.clipX2 = 639;
  EXPECT_EQ(circle.draw(), 1);
  // All stripes in one draw of filled triangles.
  ASSERT_EQ(rp->count("fillTriangles"), 1);
  const auto& fill = *rp->last("fillTriangles");
  EXPECT_EQ(fill.args[0], "5");
  EXPECT_EQ(fill.args[1], "0xFFFFFF");
  const V tris = filledTriangles(*rp);
  // Chords at t = -22 and -10, 0 and 11; the last stripe from the chord at
  // 22 to the circle's point on the diagonal.
  EXPECT_EQ(tris, V({
                      "(86 91)(91 86)(105 84)",
                      "(86 91)(105 84)(84 105)",
                      "(88 111)(111 88)(115 95)",
                      "(88 111)(115 95)(95 115)",
                      "(108 113)(113 108)(111 111)",
                  }));
  EXPECT_EQ(rp->callsNamed("setDrawArea").front().text(), "setDrawArea(0,0,640,721)");
  EXPECT_EQ(rp->callsNamed("setDrawArea").back().text(), "setDrawArea(0,0,1280,720)");
}

TEST_F(GUIShapesTest, StripedCircleOfRadiusZero) {
  DxImage owner(1.0, 3);
  DrawObj_stripedCircle circle(&owner);
  EXPECT_EQ(circle.draw(), 1);
  EXPECT_EQ(rp->count("fillTriangles") + rp->count("drawTriangle"), 0);
  circle.fillRatio = 1.0;
  EXPECT_EQ(circle.draw(), 1);
  ASSERT_EQ(rp->count("drawCircle"), 1);
  EXPECT_EQ(rp->last("drawCircle")->args[2], "0");
  circle.fillRatio = 0;
  EXPECT_EQ(circle.draw(), -1);
  circle.fillRatio = 0.5;
  circle.radius = -17;  // trunc(-17 / 8 + 2) = 0 stripes
  EXPECT_EQ(circle.draw(), -1);
}

TEST_F(GUIShapesTest, MeshCellsAreCutAndWindowed) {
  const int source = rp->loadPicture("image/UI/title/bg.png");
  {
    MeshedImageSetter mesh(3, 2, 100, 50, source);
    V cuts;
    for (const auto& c : rp->callsNamed("derivePicture")) cuts.push_back(c.text());
    EXPECT_EQ(cuts[0], "derivePicture(" + std::to_string(source) + ",0,0,100,50)");
    EXPECT_EQ(cuts[5], "derivePicture(" + std::to_string(source) + ",200,50,100,50)");
    ASSERT_EQ(cuts.size(), 6u);
    for (int i = 0; i < 6; ++i) {
      const auto& c = mesh.cells[i];
      EXPECT_EQ((std::vector<int>{c.left, c.top, c.right, c.bottom}), (std::vector<int>{0, 0, 100, 50}));
      EXPECT_TRUE(rp->pictureLive(c.graph));
    }

    // A left column step of 10: the rows carry on where the previous ended.
    mesh.setMesh(0, 0, 0, 0, 10, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(mesh.cell(0, 0).left, 0);
    EXPECT_EQ(mesh.cell(0, 1).left, 10);
    EXPECT_EQ(mesh.cell(0, 2).left, 20);
    EXPECT_EQ(mesh.cell(1, 0).left, 30);

    // Insets past the left edge collapse the window there.
    mesh.setMesh(2.9, 0, 0, 5, 0, 0, 40, 10, 30, 0, 0, 0);
    EXPECT_EQ((std::vector<int>{mesh.cell(0, 0).left, mesh.cell(0, 0).top, mesh.cell(0, 0).right,
                                mesh.cell(0, 0).bottom}),
              (std::vector<int>{2, 0, 60, 40}));
    EXPECT_EQ(mesh.cell(1, 0).right, 30);
    EXPECT_EQ(mesh.cell(1, 0).top, 5);
    mesh.setMesh(70, 0, 0, 0, 0, 0, 50, 0, 0, 0, 0, 0);
    EXPECT_EQ(mesh.cell(0, 0).right, 70);
  }
  // The cell pictures go with the setter.
  EXPECT_EQ(rp->count("deletePicture"), 6);
}

}  // namespace
