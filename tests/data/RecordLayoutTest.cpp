// Stored orders, the two map layouts, older class versions and the steps
// that follow reading.
#include <gtest/gtest.h>

#include <clocale>

#include "RecordSamples.h"
#include "RecordXml.h"
#include "data/SolidDataFacade.h"
#include "data/records/GameDataFiles.h"
#include "platform/Types.h"

namespace {

using Names = std::vector<std::string>;

class RecordLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    recordHooks() = RecordHooks{};
    WaterData::resetConstants();
    std::setlocale(LC_CTYPE, "C.UTF-8");
  }
  void TearDown() override {
    recordHooks() = defaultRecordHooks();
    WaterData::resetConstants();
  }
};

TEST_F(RecordLayout, VersionedRecordsStoreTheirLateFieldsInPlace) {
  EXPECT_EQ(
      topLevelFields(toXml(SwordData{})),
      (Names{"ItemData", "ATK", "DEF", "RUN", "JMP", "CRI", "HP", "TEN", "STR", "EXP_PERCENT", "DROP_PERCENT",
             "WATER_RUN", "LEN", "SPD", "MAX", "xSize", "ySize", "composePrefix", "scriptName"}));
  EXPECT_EQ(topLevelFields(toXml(SkillData{})),
            (Names{"secondName", "name", "scriptDir", "scriptName", "text2", "iconName", "text3",
                   "masterLevel", "maxLevel", "usageCountMax", "startTension", "kindName", "canStartWhenKB",
                   "canStartWhenStun", "number"}));
  EXPECT_EQ(topLevelFields(toXml(BgImageData{})),
            (Names{"directory", "distance", "fileName", "layer", "position", "rot", "isTurn", "isMixedImage",
                   "scriptName", "xExtendRate", "yExtendRate"}));
}

TEST_F(RecordLayout, MapIndexHoldsTheSummaryAndDropsTheEnemies) {
  const MapData full = sampleMap();
  EXPECT_EQ(
      topLevelFields(toXml(full)),
      (Names{"name", "displayName", "mapExplanation", "editPosition", "xdist", "ydist", "bgmName", "comment",
             "m_PortalData", "m_EnemyName", "isShownInMenu", "ssFileName", "substituteMapName", "mapType"}));
  {
    FullMapLayout layout;
    EXPECT_EQ(topLevelFields(toXml(full)), (Names{"name",
                                                  "displayName",
                                                  "mapExplanation",
                                                  "editPosition",
                                                  "xdist",
                                                  "ydist",
                                                  "l_GroundData",
                                                  "m_PortalData",
                                                  "l_TreasureBoxData",
                                                  "m_l_BgImageData",
                                                  "bgmName",
                                                  "comment",
                                                  "l_WaterData",
                                                  "l_EnemyPointData",
                                                  "m_EnemyName",
                                                  "l_CharaObjectData",
                                                  "l_savePointData",
                                                  "outsideImageName",
                                                  "isShownInMenu",
                                                  "ssFileName",
                                                  "substituteMapName",
                                                  "mapType",
                                                  "l_outTriangle"}));
  }
  EXPECT_FALSE(mapDataFullLayout());  // the scope restored the flag

  const std::string indexXml = toXml(full);
  EXPECT_NE(indexXml.find("ふな"), std::string::npos);  // the index stores the enemies
  const MapData summary = fromXml<MapData>(indexXml);
  EXPECT_TRUE(summary.m_EnemyName.empty());
  EXPECT_EQ(summary.displayName, full.displayName);
  EXPECT_EQ(summary.m_PortalData.at(3).nextMapName, "lake_shore");
  EXPECT_EQ(summary.bgmName, "lake");
  EXPECT_EQ(summary.mapType, 2);
  EXPECT_FALSE(summary.isShownInMenu);
  // Full-layout fields keep their constructor values.
  EXPECT_TRUE(summary.l_GroundData.empty());
  EXPECT_EQ(summary.outsideImageName, "black.png");
  ASSERT_EQ(summary.m_l_BgImageData.size(), 1u);
  EXPECT_TRUE(summary.m_l_BgImageData.at(1.0).empty());
  EXPECT_FALSE(summary.fullDataLoaded);

  // Reading the map file into the same record fills the rest.
  MapData record = summary;
  {
    FullMapLayout layout;
    fromXml(toXml(full), record);
  }
  EXPECT_EQ(record.m_EnemyName.at("ふな"), "ふな");
  EXPECT_EQ(record.outsideImageName, "white.png");
  EXPECT_EQ(record.l_GroundData.size(), 1u);
}

TEST_F(RecordLayout, DefaultsOfFreshRecords) {
  MapData m;
  EXPECT_EQ(m.xdist, 1000);
  EXPECT_EQ(m.ydist, 1000);
  EXPECT_TRUE(m.isShownInMenu);
  EXPECT_EQ(m.ssFileName, "sample.jpg");
  PortalData p;
  EXPECT_TRUE(p.downFlag);
  EXPECT_EQ(p.imageName, "portal");
  EXPECT_EQ(p.seName, "portal1");
  EXPECT_EQ(p.hasEventKey, 1);
  GroundLineData l;
  EXPECT_EQ(l.layer, -1);
  EXPECT_TRUE(l.isHitActive);
  FontData f;
  EXPECT_EQ(f.fontSize, -1);
  EXPECT_EQ(f.alignment, 1);
  EXPECT_EQ(f.color, -1);
  EXPECT_EQ(f.maxCols, 100);
  EXPECT_EQ(ImageData{}.xExtendRate, 1.0);
  EXPECT_EQ(BGMData{}.masterVol, 1.0);
}

TEST_F(RecordLayout, OlderSwordHasNoComposePrefixButStillItsScript) {
  const std::string v2 = asOlderVersion(toXml(sampleSword()), "record", 2, {"composePrefix"});
  ASSERT_EQ(v2.find("composePrefix"), std::string::npos);
  const SwordData s = fromXml<SwordData>(v2);
  EXPECT_EQ(s.composePrefix, "");
  EXPECT_EQ(s.scriptName, "wood");
  EXPECT_EQ(s.ySize, 16);
}

TEST_F(RecordLayout, OlderSkills) {
  const std::string v3 = toXml(sampleSkill());
  const SkillData v2 = fromXml<SkillData>(asOlderVersion(v3, "record", 2, {"number"}));
  EXPECT_EQ(v2.secondName, "みずぎり");
  EXPECT_EQ(v2.number, 0);
  EXPECT_EQ(v2.canStartWhenStun, true);

  const std::string v1xml = asOlderVersion(v3, "record", 1, {"number", "secondName"});
  EXPECT_EQ(topLevelFields(v1xml).front(), "name");
  const SkillData v1 = fromXml<SkillData>(v1xml);
  EXPECT_EQ(v1.secondName, "");
  EXPECT_EQ(v1.name, "水切り");
  EXPECT_EQ(v1.number, 0);
  EXPECT_EQ(v1.kind(), 0);
}

TEST_F(RecordLayout, OlderPortalAndBackgrounds) {
  const PortalData p =
      fromXml<PortalData>(asOlderVersion(toXml(samplePortal()), "record", 1, {"isOnThisSide"}));
  EXPECT_FALSE(p.isOnThisSide);
  EXPECT_EQ(p.seName, "creak");
  EXPECT_EQ(p.position, Point<int>(10, 20));

  const std::string v4 = toXml(sampleBg());
  const BgImageData v3 =
      fromXml<BgImageData>(asOlderVersion(v4, "record", 3, {"xExtendRate", "yExtendRate"}));
  EXPECT_EQ(v3.scriptName, "ripple");
  EXPECT_EQ(v3.xExtendRate, 1.0);
  EXPECT_EQ(v3.yExtendRate, 1.0);
  const BgImageData v2 =
      fromXml<BgImageData>(asOlderVersion(v4, "record", 2, {"scriptName", "xExtendRate", "yExtendRate"}));
  EXPECT_EQ(v2.scriptName, "");
  EXPECT_EQ(v2.xExtendRate, 1.0);
  EXPECT_TRUE(v2.isMixedImage);
}

TEST_F(RecordLayout, WaterSentinelsTakeTheConstants) {
  int lookups = 0;
  recordHooks().getConstant = [&](const std::string& n) {
    ++lookups;
    if (n == "WATER_COF") return 0.1;
    if (n == "AIR_COF") return 0.2;
    if (n == "HAIEKI_COF") return 0.3;
    return 0.0;
  };
  struct Case {
    double stored, read;
  };
  for (Case c : {Case{-111.5, 0.1}, Case{-110.2, 0.1}, Case{-112.2, -112.2}, Case{-333.0, 0.2},
                 Case{-222.9, 0.3}, Case{-1.0, -1.0}, Case{0.4, 0.4}}) {
    WaterData w;
    w.viscosity = c.stored;
    EXPECT_DOUBLE_EQ(fromXml<WaterData>(toXml(w)).viscosity, c.read) << c.stored;
  }
  EXPECT_EQ(lookups, 3);  // read once for the run
  // Writing keeps the sentinel for the tools.
  WaterData w;
  w.viscosity = -111.111;
  EXPECT_NE(toXml(w).find("<viscosity>-1.11111"), std::string::npos);
}

TEST_F(RecordLayout, FontColourIsSetAfterReading) {
  FontData white;
  const FontData read = fromXml<FontData>(toXml(white));
  EXPECT_EQ(read.color, static_cast<int>(platform::color(255, 255, 255)));
  EXPECT_NE(read.color, -1);  // -1 would mean "not computed yet" to every text using the font
  FontData teal;
  teal.R = 0, teal.G = 128, teal.B = 128;
  EXPECT_EQ(fromXml<FontData>(toXml(teal)).color, static_cast<int>(platform::color(0, 128, 128)));
}

TEST_F(RecordLayout, SaveDefaultsAndFlags) {
  recordHooks().getConstant = [](const std::string& n) { return n == "HP_FIRST" ? 120.9 : 0.0; };
  recordHooks().getDefaultSkillNames = [] { return std::vector<std::string>{"水切り", "跳ね"}; };
  SaveData s;
  const auto& k = s.keyConfigData;
  EXPECT_EQ((std::vector<int>{k.jumpKey, k.attackKey1, k.attackKey2, k.attackKey3, k.changeKey, k.menuKey,
                              k.eventKey, k.portalKey, k.cancelKey}),
            (std::vector<int>{46, 44, 45, 32, 42, 57, 44, 200, 45}));
  EXPECT_EQ(s.money, 100);
  EXPECT_EQ(s.checkSum, 0);
  EXPECT_EQ(s.getHP(), 120);
  EXPECT_EQ(s.getMapName(), "cunya_bedroom");
  ASSERT_EQ(s.masteredSkillDatas.masteredSkills.size(), 2u);
  EXPECT_EQ(s.masteredSkillDatas.masteredSkills.at("跳ね").skillLevel, 1);
  EXPECT_TRUE(s.masteredSkillDatas.keyAssignments.empty());

  EXPECT_EQ(s.getFlag("x"), -1);
  EXPECT_EQ(s.getChapter(), 1);
  s.setFlag("chap1_end", 0);
  s.setFlag("chap2_end", 1);
  EXPECT_EQ(s.getChapter(), 2);
  s.setFlag("chap5_end", 3);
  EXPECT_EQ(s.getChapter(), 3);
}

}  // namespace

namespace {

// A map file for the tools is a MapData in its full layout, with no framing
// of its own.
TEST_F(RecordLayout, MapFileDataIsAFullMapData) {
  MapFileData file;
  static_cast<MapData&>(file) = sampleMap();
  std::string xml = toXml(file);
  EXPECT_NE(xml.find("<l_outTriangle"), std::string::npos);
  EXPECT_FALSE(mapDataFullLayout());
  MapFileData back = fromXml<MapFileData>(xml);
  EXPECT_EQ(back.m_EnemyName.at("ふな"), "ふな");
  EXPECT_EQ(back.l_CharaObjectData.front().charaName, "村長");
}

}  // namespace

namespace {

// Without a test's own hooks, records read the facade's constants.
TEST_F(RecordLayout, DefaultHooksReadTheFacadeConstants) {
  SolidDataFacade::resetInstance();
  auto facade = SolidDataFacade::getInstance();
  facade->setConstant("WATER_COF", 0.42);
  facade->setConstant("AIR_COF", 0.9);
  facade->setConstant("HAIEKI_COF", 0.1);
  facade->setConstant("HP_FIRST", 130.0);
  recordHooks() = defaultRecordHooks();
  WaterData w;
  w.viscosity = -111.111;
  EXPECT_DOUBLE_EQ(fromXml<WaterData>(toXml(w)).viscosity, 0.42);
  EXPECT_EQ(SaveData{}.getHP(), 130);
  SolidDataFacade::resetInstance();
}

}  // namespace
