#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TextFixture.h"
#include "data/records/ImageRecords.h"
#include "services/graphics/Camera.h"
#include "services/graphics/Image.h"
#include "services/graphics/PolygonImage.h"

namespace {

class PolygonTest : public TextFixture {
 protected:
  // The game installs the loading of record pictures at start; a polygon
  // image, unlike the other images, does not install it itself.
  void SetUp() override {
    TextFixture::SetUp();
    installImageRecordHooks();
  }
  std::shared_ptr<PolygonImage> polygon(int w = 64, int h = 32, double depth = 1.0) {
    rec->setPictureSize("image/C/t.png", w, h);
    // Later polygons share the record and its loaded picture.
    if (!data) data = &addPicture("image/C/", "t.png", 1, w, h);
    return std::make_shared<PolygonImage>(*data, 2012, depth);
  }
  ImageData* data = nullptr;
};

// A triangle on the screen with the camera at (0, 0): world (x, y) is
// screen (x + 640, 360 - y).
std::vector<Coordinates> tri(double x, double y) { return {{x, y}, {x + 10, y}, {x, y + 10}}; }

TEST_F(PolygonTest, TakesTheRecordIntoUseAndLoadsItAtOnce) {
  rec->setAsyncLoad(true);
  rec->clearCalls();
  auto p = polygon();
  EXPECT_EQ(data->useCount, 1);
  EXPECT_TRUE(rec->pictureLive(p->getTexture()));
  EXPECT_EQ(p->getTextureWidth(), 64);
  EXPECT_EQ(p->getTextureHeight(), 32);
  EXPECT_EQ(rec->texts()[0], "setAsyncLoad(false)");
  EXPECT_EQ(rec->texts()[1], "loadPicture(image/C/t.png)");
  EXPECT_EQ(rec->texts()[2], "setAsyncLoad(true)");
}

TEST_F(PolygonTest, PointCountsThatAreNoMultipleOfThreeOrTooManyAreWarnedAbout) {
  auto p = polygon();
  std::vector<Coordinates> seven = tri(0, 0);
  for (auto& c : tri(20, 0)) seven.push_back(c);
  seven.push_back({50, 50});
  p->setPoints(seven);
  EXPECT_TRUE(log.contains("ポリゴンの頂点数が3nではありません。三角形分割してください。"));
  EXPECT_FALSE(log.contains("上限"));
  p->draw();
  ASSERT_EQ(rec->count("drawTriangles"), 1);
  EXPECT_EQ(rec->last("drawTriangles")->args[0], "2");  // the odd point is not drawn

  log.clear();
  auto q = polygon();
  q->setTriangles(std::vector<PolygonImage::Triangle>(342, PolygonImage::Triangle{}));  // 1026 points
  EXPECT_TRUE(log.contains("ポリゴンの頂点数の上限は1024です"));
  EXPECT_FALSE(log.contains("3n"));
  log.clear();
  auto r = polygon();
  std::vector<Coordinates> many(1026);
  r->setPoints(many);
  EXPECT_EQ(log.lines(), std::vector<std::string>{"ポリゴンの頂点数の上限は1024です"});
}

TEST_F(PolygonTest, TextureIsAnchoredToTheWorldAndOffScreenTrianglesAreSkipped) {
  auto p = polygon(64, 32, 2.0);
  std::vector<Coordinates> pts = tri(0, 0);
  for (auto& c : tri(5000, 0)) pts.push_back(c);  // far right
  p->setPoints(pts);
  // Screen (640, 360) at depth 2: u = 640 / 64 x 2, v = -(720 - 360) / 32 x 2
  EXPECT_FLOAT_EQ(p->getVertices()[0].u, 20.0f);
  EXPECT_FLOAT_EQ(p->getVertices()[0].v, -22.5f);

  Camera::getInstance()->setPosition(100, 0);
  p->draw();
  const auto* call = rec->last("drawTriangles");
  ASSERT_NE(call, nullptr);
  EXPECT_EQ(call->args[0], "1");
  EXPECT_EQ(call->args[2], "false");
  // Moved 50 pixels left with the camera; the texture coordinates stay.
  EXPECT_EQ(call->args[3], "(590 360 20 -22.5 FFFFFFFF)");

  rec->clearCalls();
  Camera::getInstance()->setPosition(-100000, 0);
  p->draw();
  EXPECT_EQ(rec->count("drawTriangles"), 0);
}

TEST_F(PolygonTest, TextureWithoutASizeIsReportedOnceAndNothingIsDrawn) {
  auto p = polygon(0, 0);
  p->setPoints(tri(0, 0));
  p->draw();
  p->draw();
  EXPECT_EQ(rec->count("drawTriangles"), 0);
  EXPECT_EQ(log.lines().size(), 1u);
}

}  // namespace
