#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Services.h"
#include "game/world/actors/CharaImages.h"
#include "game/world/actors/Chara.h"
#include "core/ScriptReport.h"
#include "game/world/actors/Player.h"
#include "data/SolidDataFacade.h"
#include "data/SolidDataTables.h"
#include "platform/Log.h"
#include "platform/recording/RecordingPlatform.h"
#include "services/graphics/Drawer.h"
#include "services/graphics/Image.h"
#include "services/graphics/ImageSegments.h"
#include "services/graphics/MixedImage.h"
#include "support/GameReset.h"
#include "support/GameRoot.h"
#include "support/MoverInside.h"
#include "support/Records.h"

namespace {

using Lines = std::vector<std::string>;

const std::string kMoki = "image/C/moki/";

// A small game: a character directory with two plain pictures and a mixed
// one, the heroine's pictures, and the stun stars.
class CharaImagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The root has reset the game state.
    rp = platform::recording::installRecording();
    installImageRecordHooks();
    addPicture(kMoki, "stand.png", 2, 32, 32);
    addPicture(kMoki, "walk.png", 2, 32, 32);
    ImageData& magic = addPicture(kMoki, "magic.png", 0, 32, 32);
    magic.isMixed = true;
    magic.mixedFrames.resize(1);
    ImageData::ImageSegmentData part;
    part.directory = kMoki;
    part.fileName = "spark.png";
    part.xEx = part.yEx = 1.0;
    part.opacity = 255;
    magic.mixedFrames[0].segments.push_back(part);
    addPicture("image/Ef/", "stars.png", 2, 32, 32);
    t.charaData["moki"].imageDirName = kMoki;
    // A character reads its tension-keep frames when it is made.
    t.constData["TEN_KEEP_FRAME"] = 60;
  }
  void TearDown() override {
    resetGameState();
    platform::uninstall();
  }

  std::shared_ptr<Chara> chara(const std::string& dir) {
    auto c = std::make_shared<Chara>();
    lookForImagesIn(c, dir);
    return c;
  }
  static std::vector<std::string> keys(const std::map<std::string, std::shared_ptr<Image>>& images) {
    std::vector<std::string> out;
    for (const auto& [key, image] : images) out.push_back(key);
    return out;
  }

  ScratchGameRoot root;
  std::shared_ptr<SolidDataFacade> facade = SolidDataFacade::getInstance();
  SolidDataFacade::Tables& t = facade->tables();
  std::shared_ptr<platform::recording::RecordingPlatform> rp;
};

TEST_F(CharaImagesTest, EveryPictureOfTheDirectoryBecomesAMotionImageAndStandIsShown) {
  auto moki = chara(kMoki);
  auto old = std::make_shared<Image>(t.imageData[kMoki]["stand.png"], true, false, nullptr, 2.0);
  moki->images().putMotionImage("walk.png", old);
  platform::LogCapture log;
  setupCharaImages(moki);
  EXPECT_TRUE(log.lines().empty());

  EXPECT_EQ(keys(moki->images().table()), (Lines{"magic.png", "stand.png", "walk.png"}));
  EXPECT_NE(moki->images().table().at("walk.png"), old);
  EXPECT_TRUE(std::dynamic_pointer_cast<MixedImage>(moki->images().table().at("magic.png")));
  EXPECT_FALSE(std::dynamic_pointer_cast<MixedImage>(moki->images().table().at("stand.png")));
  for (const auto& [key, image] : moki->images().table()) {
    EXPECT_EQ(image->getOwner().lock(), moki) << key;
    EXPECT_TRUE(image->followsOwnerFacing()) << key;
    EXPECT_FALSE(image->isScreenSpace()) << key;
    EXPECT_EQ(image->getDepth(), 1.0) << key;
  }
  EXPECT_EQ(moki->images().getMotionImageName(), "stand.png");
  EXPECT_TRUE(moki->isRegistered());
  ASSERT_TRUE(moki->images().stars());
  EXPECT_FALSE(moki->images().stars()->visible);
}

// A character whose picture folder the tables lack is named once, when its
// pictures are set up, and then shows nothing without a line per motion; a
// folder without stand.png says so once too.
TEST_F(CharaImagesTest, AMissingDirectoryNamesTheCharacterOnceAndStarsComeInEveryCase) {
  addPicture("image/C/nostand/", "walk.png", 2, 32, 32);
  struct Case {
    const char* dir;
    Lines messages;
    std::size_t images;
  };
  const Case cases[] = {
      {"image/C/none/", {"キャラ「null」の画像ディレクトリ「image/C/none/」は未登録です。"}, 0},
      {"image/C/nostand/",
       {"image/C/nostand/のstand.pngもstand.pngも存在しません。", "image/C/nostand/のrun.pngもstand.pngも存在しません。"},
       1},
  };
  for (const Case& c : cases) {
    platform::LogCapture log;
    for (int i = 0; i < 3; ++i) {
      auto body = chara(c.dir);
      setupCharaImages(body);
      body->images().changeMotion("run.png", "stand.png", "stand.png");
      EXPECT_EQ(body->images().table().size(), c.images) << c.dir;
      EXPECT_EQ(body->images().getMotionImageName(), "") << c.dir;
      EXPECT_TRUE(body->images().stars()) << c.dir;
    }
    EXPECT_EQ(log.lines(), c.messages) << c.dir;
  }
}

TEST_F(CharaImagesTest, AddCharaImageReportsAMissingDirectoryOrPictureElseReplaces) {
  auto moki = chara(kMoki);
  setupCharaImages(moki);
  auto stand = moki->images().table().at("stand.png");
  platform::LogCapture log;
  addCharaImage("stand.png", "fly.png", moki);
  addCharaImage("stand.png", "stand.png", chara("image/C/none/"));
  EXPECT_EQ(log.lines(), (Lines{"「image/C/moki/fly.png」という画像はありません。",
                                "「image/C/none/」という画像ディレクトリは未登録です。image.csvやmixed_"
                                "image.csvを確認してください。"}));
  EXPECT_EQ(moki->images().table().at("stand.png"), stand);

  addCharaImage("stand.png", "magic.png", moki);
  auto magic = std::dynamic_pointer_cast<MixedImage>(moki->images().table().at("stand.png"));
  ASSERT_TRUE(magic);
  EXPECT_EQ(magic->getOwner().lock(), moki);
  EXPECT_TRUE(magic->followsOwnerFacing());
}

TEST_F(CharaImagesTest, HeroineMotionsAndHandsFromThePlayerImageTable) {
  const std::string cunya = "image/P/cunya/";
  for (const char* file : {"stand.png", "standH.png", "run.png", "runH.png", "jump.png"})
    addPicture(cunya, file, 2, 32, 32);
  for (const char* key : {"stand.png", "run.png", "jump.png"}) t.playerImage[key].imageDirName = cunya;
  t.playerImage["swim.png"].imageDirName = "image/P/none/";
  auto player = std::make_shared<Player>();
  platform::LogCapture log;
  setupPlayerImages(player);
  // The missing folder once, though two of its pictures were asked for.
  EXPECT_EQ(log.lines(), (Lines{"画像「image/P/cunya/jumpH.png」は存在しません",
                                "ディレクトリimage/P/none/は存在しません"}));
  EXPECT_EQ(keys(player->images().table()), (Lines{"jump.png", "run.png", "stand.png"}));
  EXPECT_EQ(keys(player->handImages), (Lines{"run.png", "stand.png"}));
  EXPECT_EQ(player->handImages["stand.png"]->getName(), "standH.png");
  EXPECT_EQ(player->handImages["stand.png"]->getOwner().lock(), player);
  EXPECT_EQ(player->images().table().at("run.png")->getName(), "run.png");
}

// Enemies (map build) and map characters (scripts) preload alike, each
// through a temporary character of its own kind.
TEST_F(CharaImagesTest, PicturesAreLoadedThroughATemporaryCharacter) {
  using Preload = void (*)(const std::string&);
  for (Preload preload : {&preloadEnemyImages, &preloadCharaObjectImages}) {
    for (auto& [file, r] : t.imageData[kMoki]) r.release();
    t.imageData["image/Ef/"]["stars.png"].release();
    // Each kind's first look-up of the name writes its line.
    forgetScriptReports();

    platform::LogCapture log;
    preload("ghost");
    EXPECT_EQ(log.lines(), (Lines{"「ghost」というキャラは存在しません。", "「ghost」というキャラは存在しません．"}));

    log.clear();
    preload("moki");
    EXPECT_TRUE(log.lines().empty());
    for (const char* file : {"stand.png", "walk.png", "magic.png"}) {
      const ImageData& r = t.imageData[kMoki][file];
      EXPECT_TRUE(r.loaded) << file;
      // The temporary is gone and has given its uses back.
      EXPECT_EQ(r.useCount, 0) << file;
    }
    EXPECT_TRUE(t.imageData["image/Ef/"]["stars.png"].loaded);
  }
}

TEST_F(CharaImagesTest, MapLoadsThePicturesOfTheEnemiesItNames) {
  MapData village;
  village.m_EnemyName["ghost"] = "ghost";
  village.m_EnemyName["moki"] = "moki";
  platform::LogCapture log;
  village.preloadEnemyCharas();
  EXPECT_EQ(log.lines(), Lines{"「ghost」というキャラは存在しません。"});
  EXPECT_TRUE(t.imageData[kMoki]["stand.png"].loaded);
  EXPECT_TRUE(t.imageData[kMoki]["magic.png"].loaded);
  // No image was made: the stars' record stays as it was.
  EXPECT_FALSE(t.imageData["image/Ef/"]["stars.png"].loaded);
}

}  // namespace
