#include <gtest/gtest.h>

#include <clocale>

#include "RecordSamples.h"
#include "RecordXml.h"
#include "data/SolidDataFacade.h"
#include "data/archive/Archive32.h"
#include "data/records/GameDataFiles.h"

namespace {

// A record survives a round trip, through xml and through the game's binary
// layout, when it comes back with the same xml; the sample really differs
// from a default record.
template <class T>
void expectRoundTrip(const T& sample) {
  const std::string xml = toXml(sample);
  EXPECT_NE(xml, toXml(T{})) << "sample equals the default record";
  EXPECT_EQ(toXml(fromXml<T>(xml)), xml);
  T binary{};
  readArchive(writeArchive(sample), binary);
  EXPECT_EQ(toXml(binary), xml);
}

class RecordRoundTrip : public ::testing::Test {
 protected:
  void SetUp() override {
    recordHooks() = RecordHooks{};
    // The xml archives convert wide strings through the C locale.
    std::setlocale(LC_CTYPE, "C.UTF-8");
  }
  void TearDown() override { recordHooks() = defaultRecordHooks(); }
};

TEST_F(RecordRoundTrip, TableRecords) {
  expectRoundTrip(sampleChara());
  expectRoundTrip(sampleImage());
  expectRoundTrip(sampleSword());
  expectRoundTrip(sampleSkill());

  PlayerImageData p;
  p.imageDirName = "image/P/cunya/", p.secondName = "s", p.frames = {{1, 2, 3, 4, 0.5, "f"}};
  p.xSize = 1, p.ySize = 2, p.xBody = 3, p.yBody = 4, p.xImageBias = 5, p.yImageBias = 6;
  p.drawLayer = 7, p.loopStartNum = 8;
  expectRoundTrip(p);

  StarData st;
  st.name = "小石", st.ATK = 3, st.DROP_PERCENT = 2, st.SPD = 9, st.xSize = 4, st.ySize = 5;
  expectRoundTrip(st);
  AcceData ac;
  ac.name = "貝の首飾り", ac.DEF = 1, ac.WATER_RUN = 4;
  expectRoundTrip(ac);
  EtcData et;
  et.name = "木の実", et.recoverValue = 20;
  expectRoundTrip(et);
  ImportantData im;
  im.name = "舟の鍵", im.kind = 5;
  expectRoundTrip(im);
  ConsumeData cd;
  cd.name = "笛", cd.luaFileName = "fue";
  expectRoundTrip(cd);

  ImageTextData it;
  it.directory = "image/F/", it.fileName = "num.png", it.totalNum = 10, it.xSplit = 10, it.ySplit = 1;
  it.xSize = 16, it.ySize = 24, it.layer = 3, it.rows = {"0123456789"};
  expectRoundTrip(it);
  SolidDataFacade::FloorImageData fl;  // the name the ground lines use
  fl.fileName = "grass.png", fl.interval = 32;
  expectRoundTrip(fl);

  BGMData bgm;
  bgm.directory = "sound/bgm/", bgm.fileName = "lake.ogg", bgm.loopStartTime = 1234, bgm.masterVol = 0.8;
  expectRoundTrip(bgm);
  SEData se;
  se.directory = "sound/se/", se.secondName = "x", se.fileName = "splash.ogg", se.masterVol = 0.5;
  expectRoundTrip(se);
  FontData f;
  f.name = "GUI", f.faceName = "VL Gothic", f.fontSize = 20, f.alignment = 0, f.thick = 3;
  f.fontType = 2, f.spacex = 21, f.spacey = 22, f.maxCols = 30, f.maxRows = 4, f.R = 1, f.G = 2, f.B = 3;
  expectRoundTrip(f);
}

TEST_F(RecordRoundTrip, MapFile) {
  FullMapLayout full;
  expectRoundTrip(sampleMap());
}

// The layout is not in the file: the bytes of a map file read with the flag
// clear come out wrong.
TEST_F(RecordRoundTrip, MapFileBytesNeedTheFullLayoutFlag) {
  MapFileData file;
  static_cast<MapData&>(file) = sampleMap();
  const std::string bytes = writeArchive(file);
  MapData wrong;
  bool threw = false;
  try {
    readArchive(bytes, wrong);
  } catch (const std::exception&) {
    threw = true;
  }
  EXPECT_TRUE(threw || wrong.bgmName != "lake");
  MapData right;
  {
    FullMapLayout full;
    readArchive(bytes, right);
  }
  EXPECT_EQ(right.bgmName, "lake");
  EXPECT_EQ(right.l_outTriangle.size(), 1u);
}

TEST_F(RecordRoundTrip, SaveWithItems) {
  AllSaveData all;
  SaveData s;
  s.keyConfigData.jumpKey = 1, s.keyConfigData.cancelKey = 2;
  s.playerData.level = 7, s.playerData.exp = 8, s.playerData.HP = 9, s.playerData.currenTEN = 10;
  s.playerData.mapName = "lake_shore", s.playerData.position = Coordinates(1.5, 2.5);
  s.playerData.equippingSwordNum = -1, s.playerData.equippingStarNum = 2, s.playerData.equippingAcceNum = 3;
  s.setFlag("chap1_end", 1);
  EquipItem sword;
  sword.name = "木の剣", sword.num = 4, sword.PLS = 3, sword.composedEquipName = "石の剣";
  s.itemData.equipItems = {sword};
  EtcItem etc;
  etc.name = "木の実", etc.num = 2;
  s.itemData.etcItems = {{etc, 5}};
  ImportantItem imp;
  imp.name = "舟の鍵";
  s.itemData.importantItems = {imp};
  ConsumeItem con;
  con.name = "笛", con.luaFileName = "fue";
  s.itemData.consumeItems = {{con, 2}};
  s.masteredSkillDatas.masteredSkills["水切り"] = {"水切り", 2};
  s.masteredSkillDatas.keyAssignments[SKILL_D] = "水切り";
  s.configData.BGMVolume = 0.5, s.configData.isCunyaRed = false, s.configData.messageSpeed = 6;
  s.money = 250, s.currentSkillPoint = 3;
  all.saveDatas[1] = s;
  expectRoundTrip(all);
}

// Only the name and count of an item come from the save; the rest is taken
// from the current tables, on reading and on writing.
TEST_F(RecordRoundTrip, ItemsRefreshFromTablesAfterTheirFields) {
  SwordData table = sampleSword();
  recordHooks().getItemData = [&](const std::string& n) -> const ItemData* {
    return n == table.name ? &table : nullptr;
  };
  recordHooks().getSwordData = [&](const std::string& n) -> const SwordData* {
    return n == table.name ? &table : nullptr;
  };
  // A presenter that notes the reload steps.
  struct Steps : ItemPresenter {
    std::vector<std::string> steps;
    void loadIcon(Item&) override { steps.push_back("icon"); }
    void loadWeaponImage(EquipItem&) override { steps.push_back("weapon"); }
    void loadSwordScript(EquipItem&) override { steps.push_back("script"); }
    void buildInfoWindow(EquipItem&) override { steps.push_back("window"); }
    void makeEquipIcon(EquipItem&) override { steps.push_back("equipIcon"); }
  };
  auto presenter = std::make_shared<Steps>();
  recordHooks().itemPresenter = presenter;
  std::vector<std::string>& steps = presenter->steps;

  EquipItem stored;
  stored.name = table.name;
  stored.num = 77;
  stored.price = 1;  // stale: the table wins
  stored.PLS = 2;
  const std::string xml = toXml(stored);
  // The windows wait until they are shown.
  std::vector<std::string> expected = {"icon", "weapon", "script", "equipIcon"};
  EXPECT_EQ(steps, expected);

  steps.clear();
  EquipItem read = fromXml<EquipItem>(xml);
  EXPECT_EQ(steps, expected);
  read.infoWindow();
  read.plainInfoWindow();
  EXPECT_EQ(steps.back(), "window");
  EXPECT_EQ(steps.size(), expected.size() + 1);
  EXPECT_EQ(read.num, 77);
  EXPECT_EQ(read.PLS, 2);
  EXPECT_EQ(read.kind, ITEM_SWORD);
  EXPECT_EQ(read.price, table.price);
  EXPECT_EQ(read.explanation, table.explanation);
  EXPECT_EQ(read.LEN, table.LEN);
  EXPECT_EQ(read.MAX, table.MAX);
  EXPECT_EQ(read.composePrefix, table.composePrefix);
  EXPECT_EQ(read.swordScriptName, table.scriptName);

  // An item the tables do not know keeps its values.
  recordHooks().getItemData = nullptr;
  EtcItem unknown;
  unknown.name = "謎";
  EtcItem back = fromXml<EtcItem>(toXml(unknown));
  EXPECT_EQ(back.kind, 9999);
  EXPECT_EQ(back.explanation, "null");
}

// Tracking an object would add ids to the stored layout; records never are.
TEST_F(RecordRoundTrip, NothingIsTracked) {
  FullMapLayout full;
  AllSaveData all;
  all.saveDatas[1].itemData.equipItems.resize(2);
  const std::string xml = toXml(sampleMap()) + toXml(all);
  EXPECT_EQ(xml.find("tracking_level=\"1\""), std::string::npos);
  EXPECT_EQ(xml.find("object_id"), std::string::npos);
}

}  // namespace
