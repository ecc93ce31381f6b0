#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ImageTestSupport.h"
#include "data/records/MapRecords.h"
#include "services/graphics/Image.h"
#include "services/graphics/ImageScript.h"
#include "support/ScriptCases.h"
#include "support/ImageInside.h"

namespace {

class ImageScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rp = imagetest::setUpWorld();
    image = std::make_shared<Image>(BgImageData{}, nullptr, nullptr);
    ImageTestAccess::frames(*image).resize(3);
  }
  void TearDown() override {
    image.reset();
    imagetest::tearDownWorld();
  }

  std::shared_ptr<platform::recording::RecordingPlatform> rp;
  std::shared_ptr<Image> image;
};

TEST_F(ImageScriptTest, TheListSeesTheFlagsAndTheImageFunctionsOnce) {
  EXPECT_EQ(registeredNames(imageScriptModules),
            (std::vector<std::string>{"getFlag", "setFlag", "reset", "setParams", "_NOCHANGE_"}));
  expectEachNameRegisteredOnce(imageScriptModules);
}

TEST_F(ImageScriptTest, SetParamsAndResetActOnTheImageOfTheInterpreter) {
  Image& i = *image;
  const ScriptCase cases[] = {
      {.title = "all six, alpha truncated",
       .chunk = "setParams(10, 20, 30, 1.5, 2, 128.9)",
       .check =
           [&] {
             EXPECT_EQ(std::vector<double>({i.x, i.y, i.rot, i.scaleX, i.scaleY}),
                       std::vector<double>({10, 20, 30, 1.5, 2}));
             EXPECT_EQ(i.alpha, 128);
           }},
      {.title = "_NOCHANGE_ keeps a parameter",
       .chunk = "setParams(_NOCHANGE_, 7, _NOCHANGE_, _NOCHANGE_, _NOCHANGE_, _NOCHANGE_)",
       .check =
           [&] {
             EXPECT_EQ(std::vector<double>({i.x, i.y, i.rot, i.scaleX, i.scaleY}),
                       std::vector<double>({10, 7, 30, 1.5, 2}));
             EXPECT_EQ(i.alpha, 128);
           }},
      {.title = "missing arguments set 0",
       .chunk = "setParams(5)",
       .check =
           [&] {
             EXPECT_EQ(std::vector<double>({i.x, i.y, i.rot, i.scaleX, i.scaleY}),
                       std::vector<double>({5, 0, 0, 0, 0}));
             EXPECT_EQ(i.alpha, 0);
           }},
      {.title = "reset rewinds",
       .chunk = "reset()",
       .check =
           [&] {
             EXPECT_EQ(i.getCurrentIndex(), 0u);
             EXPECT_EQ(i.getLastChange(), 0);
           }},
  };
  ImageTestAccess::current(*image) = 2;
  ImageTestAccess::lastChange(*image) = 4;
  runScriptCases(imageScriptModules, cases, [&](lua_State* L) { ScriptContext<Image>::set(L, image.get()); });
}

TEST_F(ImageScriptTest, WithoutAnImageTheFunctionsDoNothing) {
  ImageTestAccess::current(*image) = 2;
  const ScriptCase cases[] = {
      {.title = "no image entered",
       .chunk = "setParams(1, 2, 3, 4, 5, 6) reset()",
       .check =
           [&] {
             EXPECT_EQ(image->x, 0);
             EXPECT_EQ(image->alpha, 255);
             EXPECT_EQ(image->getCurrentIndex(), 2u);
           }},
  };
  runScriptCases(imageScriptModules, cases);
}

}  // namespace
