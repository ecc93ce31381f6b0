#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/Services.h"
#include "support/GameRoot.h"
#include "data/SolidDataFacade.h"
#include "data/SolidDataTables.h"
#include "game/world/map/MapMediator.h"
#include "platform/Log.h"
#include "platform/recording/RecordingPlatform.h"
#include "game/GameMain.h"
#include "support/GameMainProbe.h"

namespace {

class FacadeTest : public ::testing::Test {
 protected:
  ScratchGameRoot root;
  std::shared_ptr<SolidDataFacade> facade = SolidDataFacade::getInstance();
  SolidDataFacade::Tables& t = facade->tables();
};

TEST_F(FacadeTest, MissingConstantIsReportedOnceThenAnswersZero) {
  t.constData["GRAVITY"] = 0.5;
  platform::LogCapture log;
  EXPECT_EQ(facade->getConstant("GRAVITY"), 0.5);
  EXPECT_EQ(facade->getConstant("NO_SUCH"), 0.0);
  EXPECT_EQ(facade->getConstant("NO_SUCH"), 0.0);
  EXPECT_EQ(log.lines(), std::vector<std::string>{"NO_SUCHという定数は存在しません。"});
  // The name is now in the table; the records reach it through their hook.
  EXPECT_EQ(t.constData.count("NO_SUCH"), 1u);
  EXPECT_EQ(recordHooks().getConstant("GRAVITY"), 0.5);
}

TEST_F(FacadeTest, ImageLookupReportsOnlyTheMissingLevelAndOnlyWithWarn) {
  t.imageData["image/C/duzi/"]["stand.png"].totalNum = 4;
  struct Case {
    bool warn;
    const char* dir;
    const char* file;
    bool found;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {true, "image/C/duzi/", "stand.png", true, {}},
      {true, "image/C/none/", "stand.png", false, {"ディレクトリimage/C/none/は存在しません"}},
      {true, "image/C/duzi/", "run.png", false, {"画像「image/C/duzi/run.png」は存在しません"}},
      {false, "image/C/none/", "stand.png", false, {}},
      {false, "image/C/duzi/", "run.png", false, {}},
  };
  for (const Case& c : cases) {
    platform::LogCapture log;
    ImageData* r = facade->getImageData(c.warn, c.dir, c.file);
    EXPECT_EQ(r != nullptr, c.found) << c.dir << c.file;
    if (r) {
      EXPECT_EQ(r->totalNum, 4);
    }
    EXPECT_EQ(log.lines(), c.lines) << c.dir << c.file << " warn " << c.warn;
  }
}

TEST_F(FacadeTest, LookupMissesWriteTheirMessages) {
  t.imageTextData["font/"]["digits"].totalNum = 10;
  t.allMapData.m_MapData["village"].name = "village";
  struct Case {
    std::function<bool()> lookup;  // true when something was found
    std::vector<std::string> lines;
  };
  SolidDataFacade& f = *facade;
  const Case cases[] = {
      {[&] { return f.getCharaData("moki") != nullptr; }, {"「moki」というキャラは存在しません。"}},
      {[&] { return f.getSkillData("kick") != nullptr; }, {"kickというスキルは存在しません。"}},
      {[&] { return f.getItemData(true, "cake") != nullptr; }, {"cakeというアイテムは存在しません"}},
      {[&] { return f.getItemData(false, "cake") != nullptr; }, {}},
      {[&] { return f.getSEData(true, "pop") != nullptr; }, {"popというSEは存在しません"}},
      {[&] { return f.getSEData(false, "pop") != nullptr; }, {}},
      {[&] { return f.getBGMData(true, "lake") != nullptr; }, {"lakeというBGMは存在しません"}},
      {[&] { return f.getFontData(true, "big") != nullptr; }, {"bigというフォントは存在しません"}},
      {[&] { return f.getFontData(false, "big") != nullptr; }, {}},
      {[&] { return f.getExpOfLevel(101) != 0; }, {"101は不正なレベルです"}},
      // Present: found, silent.
      {[&] { return f.getImageTextData("font/", "digits") == nullptr; }, {}},
      {[&] { return f.getImageTextData("glyph/", "digits") != nullptr; },
       {"フォントdigitsを読み込もうとしましたが、ディレクトリ「glyph/"
        "」は存在しません。font_image.csvを確認してください。"}},
      {[&] { return f.getImageTextData("font/", "kana") != nullptr; },
       {"ディレクトリfont/にフォントkanaは存在しません。font_image.csvを確認してください。"}},
      {[&] { return f.getPortalPosition("village", 3) != Point<int>(0, 0); },
       {"3という番号のポータルはvillageに存在しません。"}},
      {[&] { return f.getPortalDownFlag("village", 3); }, {"3という番号のポータルはvillageに存在しません。"}},
      // A map the index lacks answers the defaults.
      {[&] { return f.getPortalDownFlag("nowhere", 0); }, {}},
      {[&] { return f.getMapData("nowhere") != nullptr || f.getSwordData("x") != nullptr; }, {}},
  };
  int i = 0;
  for (const Case& c : cases) {
    platform::LogCapture log;
    EXPECT_FALSE(c.lookup()) << "case " << i;
    EXPECT_EQ(log.lines(), c.lines) << "case " << i;
    ++i;
  }
}

TEST_F(FacadeTest, PortalOfAMapInTheIndex) {
  PortalData& p = t.allMapData.m_MapData["village"].m_PortalData[2];
  p.position = Point<int>(640, 80);
  p.downFlag = false;
  EXPECT_EQ(facade->getPortalPosition("village", 2), Point<int>(640, 80));
  EXPECT_FALSE(facade->getPortalDownFlag("village", 2));
  p.downFlag = true;
  EXPECT_TRUE(facade->getPortalDownFlag("village", 2));
}

TEST_F(FacadeTest, PlayerFrameWeaponHelpersAnswerNeutralValuesForWhatTheTableLacks) {
  OnePlayerFrame frame;
  frame.weaponNum = 3;
  frame.weaponx = -12;
  frame.weapony = 40;
  frame.weaponRot = 33.5;
  t.playerImage["run.png"].frames = {OnePlayerFrame{}, frame};

  platform::LogCapture log;
  EXPECT_EQ(facade->getPlayerFrameWeaponNum("run.png", 1), 3);
  EXPECT_EQ(facade->getPlayerFrameWeaponPos("run.png", 1), std::make_pair(-12.0, 40.0));
  EXPECT_EQ(facade->getPlayerFrameWeaponRot("run.png", 1), 33.5);
  EXPECT_TRUE(log.lines().empty());

  EXPECT_EQ(facade->getPlayerFrameWeaponNum("run.png", 2), 0);
  EXPECT_EQ(facade->getPlayerFrameWeaponPos("run.png", -1), std::make_pair(0.0, 0.0));
  EXPECT_EQ(facade->getPlayerFrameWeaponRot("fly.png", 0), 0.0);
  EXPECT_EQ(log.lines().size(), 3u);
  EXPECT_TRUE(log.contains("fly.png"));
}

TEST_F(FacadeTest, SkillListsAreOneObjectRefilledByEachCall) {
  t.skillData["b_slash"].masterLevel = 1;
  t.skillData["a_kick"].masterLevel = 1;
  t.skillData["c_storm"].masterLevel = 5;
  const auto& first = facade->getSkillsOfMasterLevel(1);
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first[0], &t.skillData["a_kick"]);
  const auto& second = facade->getSkillsOfMasterLevel(5);
  EXPECT_EQ(&first, &second);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second[0], &t.skillData["c_storm"]);
  EXPECT_EQ(facade->getDefaultSkillNames(), (std::vector<std::string>{"a_kick", "b_slash"}));
}

TEST_F(FacadeTest, ItemTableTakesTheLaterTableOnASharedName) {
  t.swordData["blade"].price = 100;
  t.swordData["blade"].kind = ITEM_SWORD;
  t.etcData["blade"].price = 7;
  t.etcData["blade"].kind = ITEM_ETC;
  t.starData["star"].price = 30;
  t.consumeData["star"].price = 3;
  t.acceData["ring"].explanation = "shiny";
  facade->buildItemTable();
  ASSERT_NE(facade->getItemData(false, "blade"), nullptr);
  EXPECT_EQ(facade->getItemData(false, "blade")->price, 7);
  EXPECT_EQ(facade->getItemData(false, "blade")->kind, ITEM_ETC);
  EXPECT_EQ(facade->getItemData(false, "star")->price, 3);
  EXPECT_EQ(facade->getItemData(false, "ring")->explanation, "shiny");
  EXPECT_EQ(t.itemData.size(), 3u);
}

TEST_F(FacadeTest, CharaImageDataLoadsEveryPictureOfItsDirectory) {
  t.imageData["image/C/moki/"]["a.png"];
  t.imageData["image/C/moki/"]["b.png"];
  t.imageData["image/C/other/"]["c.png"];
  std::vector<std::string> loaded;
  recordHooks().loadImage = [&](ImageData& r) {
    loaded.push_back(r.fileName);
    return true;
  };
  t.imageData["image/C/moki/"]["a.png"].fileName = "a.png";
  t.imageData["image/C/moki/"]["b.png"].fileName = "b.png";
  CharaData moki;
  moki.imageDirName = "image/C/moki/";
  facade->loadCharaImageData(moki);
  moki.imageDirName = "image/C/none/";
  facade->loadCharaImageData(moki);
  recordHooks().loadImage = nullptr;
  EXPECT_EQ(loaded, (std::vector<std::string>{"a.png", "b.png"}));
}

// A platform whose font creation always fails.
class NoFonts : public platform::recording::RecordingPlatform {
 public:
  platform::Handle createFont(const std::string& face, int size, int thick, int type, int edge) override {
    RecordingPlatform::createFont(face, size, thick, type, edge);
    return platform::kNone;
  }
};

TEST_F(FacadeTest, FailedFontIsReportedOnceAndNotCreatedAgain) {
  auto rec = std::make_shared<NoFonts>();
  platform::install({rec, rec, rec, rec, rec});
  FontData font;
  font.name = "big";
  font.faceName = "Sans";
  platform::LogCapture log;
  font.load();
  font.load();
  platform::uninstall();
  EXPECT_EQ(font.handle, platform::kNone);
  EXPECT_TRUE(font.loaded);
  EXPECT_EQ(rec->count("createFont"), 1);
  EXPECT_EQ(log.lines(), std::vector<std::string>{"フォントbigの読み込み失敗"});
}

TEST_F(FacadeTest, MusicLoadedWhileLoadingAsynchronouslyIsAPendingLoad) {
  auto rec = platform::recording::installRecording();
  std::vector<std::string> pending;
  recordHooks().registerPendingLoad = [&](int, const std::string& path) { pending.push_back(path); };
  BGMData calm, storm;
  calm.directory = storm.directory = "sound/bgm/";
  calm.fileName = "calm.ogg";
  storm.fileName = "storm.ogg";
  EXPECT_TRUE(calm.load());
  EXPECT_FALSE(calm.load());
  rec->setAsyncLoad(true);
  EXPECT_TRUE(storm.load());
  rec->setAsyncLoad(false);
  EXPECT_TRUE(storm.release());
  EXPECT_FALSE(storm.release());
  recordHooks().registerPendingLoad = nullptr;
  platform::uninstall();
  EXPECT_EQ(pending, std::vector<std::string>{"sound/bgm/storm.ogg"});
  EXPECT_EQ(rec->count("loadSound"), 2);
  EXPECT_EQ(rec->count("deleteSound"), 1);
}

TEST_F(FacadeTest, CurrentMapNeedsALiveHub) {
  GameMain::installHooks();
  facade->tables().allMapData.m_MapData["village"].name = "village";
  GameMainProbe::useHub(nullptr);
  EXPECT_EQ(facade->getCurrentMapData(), nullptr);
  GameMainProbe::useHub(std::make_shared<MapMediator>(2000, 1000, "village"));
  EXPECT_EQ(facade->getCurrentMapData(), facade->getMapData("village"));
  EXPECT_NE(facade->getCurrentMapData(), nullptr);
  GameMainProbe::useHub(nullptr);
}

}  // namespace
