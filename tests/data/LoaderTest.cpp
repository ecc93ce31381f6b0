#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/GameRoot.h"
#include "data/FatalDataError.h"
#include "data/Scrambler.h"
#include "data/SolidDataLoader.h"
#include "data/SolidDataTables.h"
#include "data/archive/Archive32.h"
#include "platform/Log.h"

namespace {

std::string storedPath(const std::string& logicalName) { return "GameData/" + scrambleResourceName(logicalName); }

class LoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every table present and empty, then the ones a test fills.
    forEachTable([]<class T>(const char* name) { writeArchiveFile(storedPath(name), T{}); });
    writeTable("ConstData", ConstTable{{"HP_FIRST", 60.0}});
    SwordTable swords;
    swords["blade"].price = 100;
    swords["blade"].kind = ITEM_SWORD;
    swords["sabre"].price = 150;
    writeTable("SwordData", swords);
    EtcTable etc;
    etc["blade"].price = 7;
    etc["blade"].kind = ITEM_ETC;
    writeTable("EtcData", etc);
    CharaTable charas;
    charas["moki"].imageDirName = "image/C/moki/";
    writeTable("CharaData", charas);
    ImageTable images;
    images["image/C/moki/"]["walk.png"].fileName = "walk.png";
    images["image/C/moki/"]["stand.png"].fileName = "stand.png";
    writeTable("ImageData", images);

    MapData village;
    village.name = "village";
    village.xdist = 3000;
    village.bgmName = "calm";
    village.m_EnemyName["moki"] = "moki";
    village.m_PortalData[1].position = Point<int>(10, 20);
    village.l_GroundData.emplace_back();
    AllMapData index;
    index.m_MapData["village"] = village;
    {
      FullMapLayout summary(false);
      writeArchiveFile(storedPath("mapdata"), index);
    }
    FullMapLayout full(true);
    writeArchiveFile(storedPath("MapData/village"), village);
  }

  template <class T>
  void writeTable(const char* name, const T& table) {
    writeArchiveFile(storedPath(name), table);
  }

  ScratchGameRoot root;
};

TEST_F(LoaderTest, LoadsEveryTableTheItemTableAndTheMapIndexInSummary) {
  SolidDataLoader::load();
  std::shared_ptr<SolidDataFacade> f = SolidDataFacade::getInstance();
  EXPECT_EQ(f->getConstant("HP_FIRST"), 60.0);
  EXPECT_EQ(f->getSwordData("blade")->price, 100);
  // The same name in the sword and the ordinary-item tables: the later one.
  ASSERT_NE(f->getItemData(false, "blade"), nullptr);
  EXPECT_EQ(f->getItemData(false, "blade")->price, 7);
  EXPECT_EQ(f->getItemData(false, "sabre")->price, 150);

  MapData* village = f->getMapData("village");
  ASSERT_NE(village, nullptr);
  EXPECT_EQ(village->xdist, 3000);
  EXPECT_EQ(village->m_PortalData.count(1), 1u);
  EXPECT_TRUE(village->m_EnemyName.empty());
  EXPECT_TRUE(village->l_GroundData.empty());
  EXPECT_FALSE(village->fullDataLoaded);
}

TEST_F(LoaderTest, MapFileIsReadOnceInFullAndLoadsItsEnemiesPictures) {
  SolidDataLoader::load();
  std::shared_ptr<SolidDataFacade> f = SolidDataFacade::getInstance();
  MapData* village = f->getMapData("village");
  village->walkMark = 7;
  village->visitedInPlay = true;
  std::vector<std::string> loaded;
  recordHooks().loadImage = [&](ImageData& r) {
    loaded.push_back(r.fileName);
    return true;
  };

  platform::LogCapture log;
  {
    platform::VerboseLog traces;
    SolidDataLoader::loadMapData("village");
  }
  EXPECT_EQ(log.lines(), std::vector<std::string>{"マップvillageを読み込み中..."});
  EXPECT_TRUE(village->fullDataLoaded);
  EXPECT_EQ(village->l_GroundData.size(), 1u);
  EXPECT_EQ(village->m_EnemyName.size(), 1u);
  EXPECT_EQ(village->walkMark, 7);
  EXPECT_TRUE(village->visitedInPlay);
  EXPECT_EQ(loaded, (std::vector<std::string>{"stand.png", "walk.png"}));

  // A second call reads nothing: not even a missing file is noticed.
  std::filesystem::remove(storedPath("MapData/village"));
  log.clear();
  EXPECT_NO_THROW(SolidDataLoader::loadMapData("village"));
  EXPECT_TRUE(log.lines().empty());
  EXPECT_EQ(loaded.size(), 2u);
  recordHooks().loadImage = nullptr;
}

TEST_F(LoaderTest, MissingOrDamagedFilesStopTheGameNamingTheTable) {
  platform::LogCapture quiet;
  auto expectFatal = [](auto&& action, const std::string& logical) {
    try {
      action();
      ADD_FAILURE() << logical << " did not stop the game";
    } catch (const FatalDataError& e) {
      const std::string what = e.what();
      // The table as its author knows it, never the name it is stored under.
      EXPECT_NE(what.find("ゲームデータ「" + logical + "」を読み込めません: "), std::string::npos) << what;
      EXPECT_EQ(what.find(storedPath(logical)), std::string::npos) << what;
    }
  };

  // A damaged table: cut short.
  std::string bytes;
  {
    std::ifstream in(storedPath("SkillData"), std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  std::ofstream(storedPath("SkillData"), std::ios::binary | std::ios::trunc) << bytes.substr(0, bytes.size() - 2);
  expectFatal([] { SolidDataLoader::load(); }, "SkillData");

  std::filesystem::remove(storedPath("SkillData"));
  expectFatal([] { SolidDataLoader::load(); }, "SkillData");

  writeArchiveFile(storedPath("SkillData"), SkillTable{});
  std::filesystem::remove(storedPath("mapdata"));
  expectFatal([] { SolidDataLoader::load(); }, "mapdata");

  {
    FullMapLayout summary(false);
    AllMapData index;
    index.m_MapData["cave"].name = "cave";
    writeArchiveFile(storedPath("mapdata"), index);
  }
  SolidDataLoader::load();
  expectFatal([] { SolidDataLoader::loadMapData("cave"); }, "MapData/cave");
  EXPECT_FALSE(SolidDataFacade::getInstance()->getMapData("cave")->fullDataLoaded);
}

}  // namespace
