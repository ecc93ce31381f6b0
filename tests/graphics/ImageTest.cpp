#include <gtest/gtest.h>

#include "core/ScriptReport.h"
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "ImageTestSupport.h"
#include "game/world/actors/Chara.h"
#include "core/FrameClock.h"
#include "core/ScriptHost.h"
#include "core/ScriptReport.h"
#include "data/SaveDataManager.h"
#include "data/Scrambler.h"
#include "data/records/ImageRecords.h"
#include "data/records/MapRecords.h"
#include "game/GameMain.h"
#include "services/graphics/Drawer.h"
#include "services/graphics/Image.h"
#include "services/graphics/ImageSegments.h"
#include "platform/Log.h"
#include "support/GameMainProbe.h"
#include "support/MoverInside.h"
#include "support/Records.h"
#include "support/Sounds.h"

using platform::recording::RecordingPlatform;

namespace {

// A record of `durations.size()` frames cut from one sheet of 64 x 32 pictures.
ImageData sheet(std::vector<int> durations, std::vector<std::string> sounds = {}) {
  ImageData d;
  d.directory = "image/";
  d.fileName = "hero.png";
  d.totalNum = static_cast<int>(durations.size());
  d.xSplit = d.totalNum;
  d.ySplit = 1;
  d.xSize = 64;
  d.ySize = 32;
  for (std::size_t i = 0; i < durations.size(); ++i) {
    HandleAndDrawFrame f;
    f.drawFrame = durations[i];
    if (i < sounds.size()) f.seName = sounds[i];
    d.frames.push_back(f);
  }
  return d;
}

class ImageTest : public ::testing::Test {
 protected:
  void SetUp() override { rp = imagetest::setUpWorld(); }
  void TearDown() override { imagetest::tearDownWorld(); }

  std::shared_ptr<Image> screenImage(ImageData& d) {
    auto image = std::make_shared<Image>(d, true, false, nullptr, 1.0);
    image->screenX = 100;
    image->screenY = 200;
    return image;
  }
  // Frame numbers shown over `steps` update steps.
  std::vector<int> play(Image& image, int steps) {
    std::vector<int> shown;
    for (int i = 0; i < steps; ++i) {
      image.update();
      shown.push_back(static_cast<int>(image.getCurrentIndex()));
      nextUpdateStep();
    }
    return shown;
  }

  std::shared_ptr<RecordingPlatform> rp;
  std::size_t soundsSeen = 0;
};

TEST_F(ImageTest, FramesLastTheirDurationPlusOneStepAndLoopBackToTheLoopStart) {
  ImageData d = sheet({2, 0, 1});
  d.loopStartNum = 1;
  auto image = screenImage(d);
  EXPECT_EQ(play(*image, 10), (std::vector<int>{0, 0, 0, 1, 2, 2, 1, 2, 2, 1}));
}

TEST_F(ImageTest, NonLoopingAnimationFinishesOnItsLastFrameAndShowStartsItAgain) {
  ImageData d = sheet({0, 0});
  auto image = screenImage(d);
  image->setLoop(false);
  image->show();
  play(*image, 3);
  EXPECT_TRUE(image->isFinished());
  EXPECT_EQ(image->getCurrentIndex(), 1u);
  rp->clearCalls();
  EXPECT_FALSE(image->drawImage());
  EXPECT_TRUE(imagetest::drawCalls(*rp).empty());

  image->show();
  EXPECT_FALSE(image->isFinished());
  EXPECT_EQ(image->getCurrentIndex(), 0u);
  EXPECT_TRUE(image->drawImage());
}

TEST_F(ImageTest, FrameSoundsPlayWhenTheirFrameBeginsButNotNull) {
  addSE("step", "step.ogg", "se/");
  addSE("swing", "swing.ogg", "se/");
  ImageData d = sheet({0, 0, 0}, {"step", "null", "swing"});
  d.loopStartNum = 0;
  auto image = screenImage(d);
  std::vector<std::string> played;
  for (int i = 0; i < 4; ++i) {
    image->update();
    for (auto& s : takePlayedSounds(*rp, soundsSeen)) played.push_back(std::to_string(i) + ":" + s);
    nextUpdateStep();
  }
  EXPECT_EQ(played, (std::vector<std::string>{"0:se/step.ogg", "2:se/swing.ogg", "3:se/step.ogg"}));
}

TEST_F(ImageTest, TheAnimationHoldsWhilePausedHeldOrTheDrawerDoesNotAdvance) {
  ImageData d = sheet({0, 0, 0});
  auto image = screenImage(d);
  image->paused = true;
  EXPECT_EQ(play(*image, 3), (std::vector<int>{0, 0, 0}));
  image->paused = false;
  Drawer::getInstance()->advancing = false;
  EXPECT_EQ(play(*image, 3), (std::vector<int>{0, 0, 0}));
  Drawer::getInstance()->advancing = true;
  image->setFrame(2);
  EXPECT_EQ(play(*image, 3), (std::vector<int>{2, 2, 2}));
  image->restart();
  EXPECT_EQ(play(*image, 2), (std::vector<int>{0, 1}));
}

TEST_F(ImageTest, WrongFrameNumbersAreReportedAndChangeNothing) {
  addSE("first", "first.ogg", "se/");
  ImageData d = sheet({5, 5, 5, 5, 5}, {"first"});
  auto image = screenImage(d);
  play(*image, 1);
  takePlayedSounds(*rp, soundsSeen);
  const double started = image->getLastChange();

  platform::LogCapture log;
  image->setFrame(5);
  image->setFrame(-1);
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"hero.pngの5は不正な画像番号です。最大値は4",
                                                   "hero.pngの-1は不正な画像番号です。最大値は4"}));
  EXPECT_FALSE(image->isHeld());
  EXPECT_EQ(image->getLastChange(), started);

  log.clear();
  image->jumpToFrame(3);
  image->jumpToFrame(-1);
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"コマ-1は範囲外です！"}));
  EXPECT_EQ(image->getCurrentIndex(), 0u);
  EXPECT_EQ(takePlayedSounds(*rp, soundsSeen), (std::vector<std::string>{"se/first.ogg"}));
  EXPECT_EQ(image->getLastChange(), started);

  log.clear();
  image->jumpToFrame(9);
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"コマ9は範囲外です！"}));
  EXPECT_EQ(image->getCurrentIndex(), 4u);
}

// The plain, stretched and rotated draws with the facing, turn and bias.
TEST_F(ImageTest, ThreeDrawsMirrorByFacingAndTurn) {
  struct Case {
    bool facingLeft, turn;
    double rot, scaleX;
    const char* expected;
  };
  const Case cases[] = {
      {false, false, 0, 1, "draw(72,178,H,true,false)"},
      {true, false, 0, 1, "draw(64,178,H,true,true)"},
      {true, true, 0, 1, "draw(72,178,H,true,false)"},
      {false, true, 0, 1, "draw(64,178,H,true,true)"},
      {false, false, 0, 2, "drawStretched(40,178,168,210,H,true)"},
      {true, false, 0, 2, "drawStretched(160,178,32,210,H,true)"},
      {false, false, 30, 1, "drawRotatedAt(104,194,32,16,1,1,0.523599,H,true,false)"},
      // Turn mirrors the angle and the bias but not the picture.
      {false, true, 30, 1, "drawRotatedAt(96,194,32,16,1,1,-0.523599,H,true,false)"},
      {true, false, 30, 1, "drawRotatedAt(96,194,32,16,1,1,-0.523599,H,true,true)"},
  };
  ImageData d = sheet({0});
  d.xImageBias = 4;
  d.yImageBias = 6;
  for (const Case& c : cases) {
    auto image = screenImage(d);
    image->facingLeft = c.facingLeft;
    image->setTurn(c.turn);
    image->rot = c.rot;
    image->scaleX = c.scaleX;
    rp->clearCalls();
    EXPECT_TRUE(image->drawImage());
    std::string expected = c.expected;
    expected.replace(expected.find('H'), 1, std::to_string(image->getGraphHandle()));
    EXPECT_EQ(imagetest::drawCalls(*rp), std::vector<std::string>{expected})
        << "facingLeft " << c.facingLeft << " turn " << c.turn << " rot " << c.rot << " scaleX " << c.scaleX;
  }
}

// An image that follows its owner's facing is mirrored by the owner's drawn
// facing while the owner lives, by its own facing otherwise.
TEST_F(ImageTest, FollowsTheDrawnFacingOfALiveOwner) {
  struct Case {
    const char* what;
    bool follow, ownerLeft, reverse, ownerDies, ownFacingLeft, mirrored;
  };
  const Case cases[] = {
      {"owner faces left", true, true, false, false, false, true},
      {"owner faces right", true, false, false, false, true, false},
      {"skill reverses the owner", true, false, true, false, false, true},
      {"reversed while facing left", true, true, true, false, false, false},
      {"owner died", true, true, false, true, false, false},
      {"owner died, own facing left", true, false, false, true, true, true},
      {"does not follow", false, true, false, false, false, false},
  };
  ImageData d = sheet({0});
  for (const Case& c : cases) {
    auto owner = std::make_shared<Chara>();
    owner->motion().face(c.ownerLeft);
    ImageChangeInfo mirrored;
    mirrored.reverse = c.reverse;
    owner->images().keepImageChange(mirrored);
    auto image = std::make_shared<Image>(d, true, c.follow, owner, 1.0);
    image->screenX = 100;
    image->screenY = 200;
    image->facingLeft = c.ownFacingLeft;
    if (c.ownerDies) owner.reset();
    EXPECT_EQ(image->isDrawnLeft(), c.mirrored) << c.what;
    rp->clearCalls();
    image->drawImage();
    const std::vector<std::string> calls = imagetest::drawCalls(*rp);
    ASSERT_EQ(calls.size(), 1u) << c.what;
    EXPECT_EQ(calls[0].ends_with(c.mirrored ? "true)" : "false)"), true) << c.what << ": " << calls[0];
  }
}

TEST_F(ImageTest, WorldImagesTakeTheZoomIntoTheStretchedDraw) {
  ImageData d = sheet({0});
  auto image = std::make_shared<Image>(d, false, false, nullptr, 2.0);
  const std::string h = std::to_string(image->getGraphHandle());
  image->update();
  image->drawImage();
  imagetest::setCamera(0, 0, 1.5);
  image->update();
  image->drawImage();
  EXPECT_EQ(imagetest::drawCalls(*rp),
            (std::vector<std::string>{"draw(608,344," + h + ",true,false)",
                                      "drawStretched(592,336,688,384," + h + ",true)"}));
}

TEST_F(ImageTest, DrawStateIsSetBeforeAndResetAfter) {
  ImageData d = sheet({0});
  auto image = screenImage(d);
  image->alpha = 128;
  image->setTint(10, 20, 30);
  image->setClip(10, 20, 300, 400);
  rp->clearCalls();
  image->drawImage();
  const std::string h = std::to_string(image->getGraphHandle());
  EXPECT_EQ(rp->texts(),
            (std::vector<std::string>{"setBlend(1,128)", "setBright(10,20,30)", "setDrawArea(10,20,301,401)",
                                      "setSampling(Nearest)", "draw(68,184," + h + ",true,false)",
                                      "setBright(255,255,255)", "setBlend(0,255)", "resetDrawArea()"}));

  // Opaque alpha blending sets no blending; the whole screen sets no area;
  // smooth drawing keeps fractions and filters.
  image->alpha = 255;
  image->setClip(0, 0, 1280, 720);
  image->screenX = 100.5f;
  Drawer::getInstance()->smoothDraw = true;
  rp->clearCalls();
  image->drawImage();
  EXPECT_EQ(rp->texts(),
            (std::vector<std::string>{"setBlend(0,255)", "setBright(10,20,30)", "setSampling(Bilinear)",
                                      "draw(68.5,184," + h + ",true,false)", "setBright(255,255,255)",
                                      "setBlend(0,255)"}));
}

TEST_F(ImageTest, NothingIsDrawnOffScreenHiddenOrTransparent) {
  ImageData d = sheet({0});
  auto drawnWith = [&](auto change) {
    auto img = screenImage(d);
    change(*img);
    rp->clearCalls();
    img->drawImage();
    return rp->calls().size();
  };
  EXPECT_GT(drawnWith([](Image&) {}), 0u);
  EXPECT_EQ(drawnWith([](Image& i) { i.screenX = 1280 + 33; }), 0u);
  EXPECT_EQ(drawnWith([](Image& i) { i.screenY = -17; }), 0u);
  EXPECT_EQ(drawnWith([](Image& i) { i.visible = false; }), 0u);
  EXPECT_EQ(drawnWith([](Image& i) { i.alpha = 0; }), 0u);
  EXPECT_EQ(drawnWith([](Image& i) {
              i.rot = 45;
              i.screenX = -100;
            }),
            0u);
}

TEST_F(ImageTest, RecordsLoadOnceCutIntoFramesAndReleaseTheirPictures) {
  ImageData d = sheet({1, 1, 1});
  d.xSplit = 2;
  d.ySplit = 2;
  {
    auto a = screenImage(d);
    auto b = screenImage(d);
    EXPECT_EQ(d.useCount, 2);
    EXPECT_EQ(rp->texts(), (std::vector<std::string>{"loadDividedPicture(image/hero.png,3,2,2,64,32)"}));
    ASSERT_EQ(b->getFrames().size(), 3u);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(b->getFrames()[i].handle, d.frames[i].handle);
      EXPECT_TRUE(rp->pictureLive(d.frames[i].handle));
    }
    EXPECT_EQ(b->getCentre().x, 32);
    EXPECT_EQ(b->getCentre().y, 16);
  }
  EXPECT_EQ(d.useCount, 0);
  const int first = d.frames[0].handle;
  EXPECT_TRUE(d.release());
  EXPECT_FALSE(rp->pictureLive(first));
  EXPECT_EQ(d.frames[0].handle, -1);
  EXPECT_FALSE(d.release());
}

TEST_F(ImageTest, SinglePicturesAreMeasuredWhenTheirSizeIsUnknown) {
  rp->setPictureSize("image/icon.png", 40, 24);
  ImageData d;
  d.directory = "image/";
  d.fileName = "icon.png";
  d.totalNum = 1;
  d.xSize = d.ySize = -1;
  d.frames.resize(1);
  auto image = std::make_shared<Image>(d, true, false, nullptr, 1.0);
  EXPECT_EQ(d.xSize, 40);
  EXPECT_EQ(image->getWidth(), 40);
  EXPECT_EQ(image->getHeight(), 24);
  EXPECT_EQ(image->getCentre().x, 20);
  EXPECT_EQ(image->getCentre().y, 12);
}

TEST_F(ImageTest, WhileMapsLoadAsynchronouslySizesWaitAndLoadsAreRegistered) {
  std::vector<std::string> pending;
  bool async = true;
  RecordHooks& hooks = recordHooks();
  const RecordHooks saved = hooks;
  hooks.isAsyncLoading = [&] { return async; };
  hooks.registerPendingLoad = [&](int h, const std::string& path) {
    pending.push_back(std::to_string(h) + path);
  };
  rp->setPictureSize("image/icon.png", 40, 24);
  ImageData d;
  d.directory = "image/";
  d.fileName = "icon.png";
  d.totalNum = 1;
  d.xSize = d.ySize = -1;
  d.frames.resize(1);
  auto image = std::make_shared<Image>(d, true, false, nullptr, 1.0);
  EXPECT_EQ(pending, std::vector<std::string>{std::to_string(d.frames[0].handle) + "image/icon.png"});
  image->update();
  EXPECT_EQ(image->getWidth(), -1);
  async = false;
  image->update();
  EXPECT_EQ(image->getWidth(), 40);
  EXPECT_EQ(image->getHeight(), 24);
  hooks = saved;
}

TEST_F(ImageTest, FaultyRecordsAreReportedOnceAndDrawNothing) {
  platform::LogCapture log;
  ImageData mismatch = sheet({0, 0});
  mismatch.totalNum = 3;
  auto a = screenImage(mismatch);
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"image/hero.pngの描画枚数と画像総数が異なっています。"}));
  EXPECT_EQ(a->getFrames()[1].handle, mismatch.frames[1].handle);

  log.clear();
  ImageData empty = sheet({});
  empty.totalNum = 1;
  auto b = screenImage(empty);
  auto c = screenImage(empty);
  b->update();
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"image/hero.pngには描画するコマがありません"}));
  rp->clearCalls();
  EXPECT_FALSE(b->drawImage());
  EXPECT_TRUE(rp->calls().empty());

  log.clear();
  ImageData noSize = sheet({0, 0});
  noSize.xSize = 0;
  auto e = screenImage(noSize);
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"image/hero.pngの分割サイズが不正です"}));
  EXPECT_EQ(e->getGraphHandle(), -1);

  // A picture missing from disk, whole or cut into frames: said once,
  // however often its record is loaded again.
  rp->failPath("image/hero.png");
  for (std::vector<int> frames : {std::vector<int>{0}, std::vector<int>{0, 0}}) {
    log.clear();
    ImageData missing = sheet(frames);
    for (int i = 0; i < 2; ++i) {
      auto shown = screenImage(missing);
      EXPECT_EQ(shown->getGraphHandle(), -1);
      shown.reset();
      releaseImageRecord(missing);
    }
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"image/hero.pngが読み込めませんでした"})) << frames.size();
    forgetScriptReports();
  }
}

TEST_F(ImageTest, TheRecordsUseIsNotGivenBackWhileQuitting) {
  ImageData d = sheet({0});
  screenImage(d).reset();
  EXPECT_EQ(d.useCount, 0);
  auto image = screenImage(d);
  gameMain.quit();
  image.reset();
  GameMainProbe::goOn();
  EXPECT_EQ(d.useCount, 1);
}

// ---------------------------------------------------------------------------
// Backgrounds

class BackgroundImageTest : public ImageTest {
 protected:
  void SetUp() override {
    ImageTest::SetUp();
    root = std::filesystem::temp_directory_path() / ("lakesong_bg_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "GameData");
    previous = std::filesystem::current_path();
    std::filesystem::current_path(root);
  }
  void TearDown() override {
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(root);
    ImageTest::TearDown();
  }
  void writeScript(const std::string& name, const std::string& text) {
    std::ofstream(root / "GameData" / scrambleResourceName("event/image/" + name + ".lua")) << text;
  }
  BgImageData placement(const std::string& script = "") {
    BgImageData p;
    p.directory = "image/";
    p.fileName = "hero.png";
    p.position = {300, 40};
    p.distance = 1.0;
    p.layer = 7;
    p.rot = 0;
    p.scriptName = script;
    return p;
  }

  std::filesystem::path root, previous;
};

TEST_F(BackgroundImageTest, PlacementGivesPositionDepthLayerAndFacing) {
  ImageData d = sheet({0});
  BgImageData p = placement();
  p.distance = 3.0;
  p.isTurn = true;
  p.xExtendRate = 2.0;
  auto image = std::make_shared<Image>(p, &d, nullptr);
  EXPECT_EQ(d.useCount, 1);
  EXPECT_EQ(image->x, 300);
  EXPECT_EQ(image->y, 40);
  EXPECT_EQ(image->getDepth(), 3.0);
  EXPECT_EQ(image->getLayer(), 7);
  EXPECT_TRUE(image->isDrawnLeft());
  EXPECT_EQ(image->scaleX, 2.0);
  EXPECT_FALSE(image->isScreenSpace());
  image.reset();
  EXPECT_EQ(d.useCount, 0);
}

TEST_F(BackgroundImageTest, MissingRecordGivesAHundredSquareThatNeverDraws) {
  auto image = std::make_shared<Image>(placement(), nullptr, nullptr);
  EXPECT_EQ(image->getWidth(), 100);
  EXPECT_EQ(image->getHeight(), 100);
  EXPECT_EQ(image->getBody().x, 100);
  image->show();
  Drawer::getInstance()->draw(false);
  EXPECT_TRUE(imagetest::drawCalls(*rp).empty());
}

TEST_F(BackgroundImageTest, ScriptSwitchesTheImageByFlagsWhileAGameIsPlayed) {
  SaveDataManager::resetInstance();
  gameMain.playData(1, true);
  SaveDataManager::setFlag("lamp", 0);
  writeScript("lamp", "function isOn() return getFlag('lamp') end\n");
  ImageData d = sheet({0});
  auto image = std::make_shared<Image>(placement("lamp"), &d, nullptr);
  EXPECT_EQ(image->getScriptPath(), "event/image/lamp.lua");
  image->update();

  // Without a game being played the script is not asked.
  EXPECT_TRUE(image->drawImage());
  imageHooks().gamePlaying = [] { return true; };
  EXPECT_FALSE(image->drawImage());
  SaveDataManager::setFlag("lamp", 1);
  EXPECT_TRUE(image->drawImage());
  SaveDataManager::resetInstance();
}

TEST_F(BackgroundImageTest, SetParamsLeavesNoChangeArgumentsAndResetRewinds) {
  writeScript(
      "turn",
      "function isOn() setParams(_NOCHANGE_, _NOCHANGE_, 30, _NOCHANGE_, _NOCHANGE_, 128.9) return 1 end");
  ImageData d = sheet({0, 0, 0});
  auto image = std::make_shared<Image>(placement("turn"), &d, nullptr);
  image->scaleX = 1.5;
  EXPECT_TRUE(image->isOn());
  EXPECT_EQ(image->rot, 30);
  EXPECT_EQ(image->alpha, 128);
  EXPECT_EQ(image->x, 300);
  EXPECT_EQ(image->y, 40);
  EXPECT_EQ(image->scaleX, 1.5);
  EXPECT_EQ(image->scaleY, 1.0);

  // Missing arguments read as 0 and so set 0.
  writeScript("shift", "function isOn() setParams(5) reset() return 2 end");
  auto shifted = std::make_shared<Image>(placement("shift"), &d, nullptr);
  shifted->update();
  nextUpdateStep();
  shifted->update();
  ASSERT_EQ(shifted->getCurrentIndex(), 1u);
  EXPECT_TRUE(shifted->isOn());
  EXPECT_EQ(shifted->x, 5);
  EXPECT_EQ(shifted->y, 0);
  EXPECT_EQ(shifted->scaleX, 0);
  EXPECT_EQ(shifted->alpha, 0);
  EXPECT_EQ(shifted->getCurrentIndex(), 0u);
  EXPECT_EQ(shifted->getLastChange(), 0);
}

TEST_F(BackgroundImageTest, ScriptFaultsAreReportedAndHideTheImage) {
  imageHooks().gamePlaying = [] { return true; };
  ImageData d = sheet({0});
  platform::LogCapture log;
  writeScript("broken", "function isOn( return 1 end\n");
  auto broken = std::make_shared<Image>(placement("broken"), &d, nullptr);
  // Named as the author wrote it, not by its stored name.
  const std::string file = "event/image/broken.lua";
  ASSERT_EQ(log.lines().size(), 2u);
  EXPECT_EQ(log.lines()[0], file + "の中身が間違っています");
  EXPECT_EQ(log.lines()[1].rfind(" 原因: ", 0), 0u);

  log.clear();
  EXPECT_FALSE(broken->drawImage());
  ASSERT_EQ(log.lines().size(), 2u);
  EXPECT_EQ(log.lines()[1], "event/image/broken.luaのisOn()が不正です");

  // A half is no verdict of "on".
  writeScript("half", "function isOn() return 0.5 end\n");
  auto half = std::make_shared<Image>(placement("half"), &d, nullptr);
  EXPECT_FALSE(half->isOn());
}

}  // namespace
