// The demo sources end to end: gdtool builds them into a game root, every
// file reads back as its record type, and every field written in a source
// arrives in the built file (a misspelt field would silently keep its
// default otherwise).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <lua.hpp>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <unistd.h>

#include "data/Scrambler.h"
#include "data/archive/Archive32.h"
#include "data/records/GameDataFiles.h"
#include "platform/Types.h"
#include "support/BuildPaths.h"

namespace fs = std::filesystem;

namespace {

const fs::path kDemo = fs::path(LAKESONG_FIXTURES) / ".." / ".." / "demo";
// One root per process: ctest runs each test of this suite in its own process,
// often at the same time.
const fs::path kRoot =
    fs::path(LAKESONG_BINARY_DIR) / ("gdtool-demo-test-" + std::to_string(::getpid()));
const std::string kGdtool = std::string(LAKESONG_BINARY_DIR) + "/tools/gdtool/gdtool";

std::string stored(const std::string& logical) {
  return (kRoot / "GameData" / scrambleResourceName(logical)).string();
}

int run(const std::string& command) { return std::system(command.c_str()); }

class GdtoolDemo : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    fs::remove_all(kRoot);
    built_ = run("\"" + kGdtool + "\" build \"" + kDemo.string() + "\" \"" + kRoot.string() +
                 "\" > /dev/null") == 0;
  }
  static void TearDownTestSuite() { fs::remove_all(kRoot); }
  void SetUp() override {
    ASSERT_TRUE(built_) << "gdtool build of the demo failed";
    recordHooks() = RecordHooks{};
    WaterData::resetConstants();
  }
  void TearDown() override {
    recordHooks() = defaultRecordHooks();
    WaterData::resetConstants();
  }
  static bool built_;
};
bool GdtoolDemo::built_ = false;

template <class T>
T readStored(const std::string& logical) {
  T value{};
  readArchiveFile(stored(logical), value);
  return value;
}

TEST_F(GdtoolDemo, EveryTableReadsBackAsItsRecords) {
  forEachTable([]<class Table>(const char* logical) {
    Table t;
    EXPECT_NO_THROW(readArchiveFile(stored(logical), t)) << logical;
    EXPECT_FALSE(t.empty()) << logical;
  });

  const auto charas = readStored<CharaTable>("CharaData");
  EXPECT_EQ(charas.at("duzi").skills.at(SKILL_X).second, "水切り");
  EXPECT_EQ(charas.at("カエル").dropItems.at("a").itemName, "木の実");
  EXPECT_EQ(charas.at("ナツメ").aiName, "cpp");

  const auto swords = readStored<SwordTable>("SwordData");
  EXPECT_EQ(swords.at("釣り竿").composePrefix, "しなる");
  EXPECT_EQ(swords.at("釣り竿").scriptName, "splash");

  const auto skills = readStored<SkillTable>("SkillData");
  EXPECT_EQ(skills.at("水切り").number, 1);
  EXPECT_EQ(skills.at("飛行").kind(), 2);

  const auto fonts = readStored<FontTable>("FontData");
  EXPECT_EQ(fonts.at("ITEM_MONEY").color, static_cast<int>(platform::color(255, 255, 50)));

  const auto exp = readStored<ExpTable>("ExpData");
  EXPECT_EQ(exp.at(2), 11);
  EXPECT_EQ(exp.size(), 99u);

  const auto images = readStored<ImageTable>("ImageData");
  const ImageData& ripple = images.at("image/B/").at("ripple.png");
  EXPECT_TRUE(ripple.isMixed);
  ASSERT_EQ(ripple.mixedFrames.size(), 2u);
  EXPECT_EQ(ripple.mixedFrames[1].segments.front().opacity, 128);

  // The sword script is stored under its logical name, without an extension.
  std::ifstream script(stored("data/SwordScript/splash"), std::ios::binary);
  std::stringstream text;
  text << script.rdbuf();
  EXPECT_NE(text.str().find("function main"), std::string::npos);
}

TEST_F(GdtoolDemo, MapIndexAndMapFiles) {
  const auto index = readStored<AllMapData>(kMapIndexLogicalName);
  ASSERT_EQ(index.m_MapData.size(), 5u);
  EXPECT_TRUE(index.m_MapData.count("bodies_test"));
  const MapData& village = index.m_MapData.at("lakeside_village");
  EXPECT_EQ(village.displayName, L"湖畔の村");
  EXPECT_EQ(village.m_PortalData.at(0).nextMapName, "cunya_bedroom");
  EXPECT_TRUE(village.m_EnemyName.empty());  // kept only by the map file
  EXPECT_TRUE(village.l_GroundData.empty());
  EXPECT_TRUE(index.m_MapData.count("game_start_map"));
  EXPECT_TRUE(index.m_MapData.count("cunya_bedroom"));
  EXPECT_TRUE(index.m_MapData.count("lake_shrine"));

  // Read as the loader does: the full layout into the index's record, with
  // the constants table behind the water's sentinel viscosity.
  const auto constants = readStored<ConstTable>("ConstData");
  recordHooks().getConstant = [&](const std::string& n) { return constants.at(n); };
  MapData record = village;
  {
    FullMapLayout full;
    readArchiveFile(stored(kMapFileLogicalPrefix + "lakeside_village"), record);
  }
  EXPECT_EQ(record.m_EnemyName.size(), 2u);
  ASSERT_EQ(record.l_WaterData.size(), 1u);
  EXPECT_DOUBLE_EQ(record.l_WaterData.front().viscosity, constants.at("WATER_COF"));
  EXPECT_EQ(record.l_CharaObjectData.front().charaName, "村長");
  EXPECT_EQ(record.m_l_BgImageData.size(), 2u);
  EXPECT_DOUBLE_EQ(record.m_l_BgImageData.at(3.0).front().position.x, 1600.0);
  // The house door stands behind the heroine; the village has floors she can
  // drop through and end walls she cannot pass.
  EXPECT_FALSE(record.m_PortalData.at(0).isOnThisSide);
  bool passable = false, solid = false;
  for (const auto& ground : record.l_GroundData)
    for (const auto& line : ground.lines) (line.canPass ? passable : solid) = true;
  EXPECT_TRUE(passable);
  EXPECT_TRUE(solid);
}

TEST_F(GdtoolDemo, SaveFileDumps) {
  AllSaveData all;
  SaveData& s = all.saveDatas[2];
  s.setFlag("visit_lakeside_village", 1);
  EquipItem rod;
  rod.name = "釣り竿";
  rod.PLS = 2;
  s.itemData.equipItems = {rod};
  s.itemData.etcItems = {{EtcItem{}, 4}};
  s.itemData.etcItems[0].first.name = "木の実";
  s.masteredSkillDatas.keyAssignments[SKILL_D] = "水切り";
  const fs::path file = kRoot / "SaveData";
  writeArchiveFile(file.string(), all);
  const fs::path out = kRoot / "save.json";
  ASSERT_EQ(run("\"" + kGdtool + "\" dump \"" + file.string() + "\" --as save > \"" + out.string() + "\""),
            0);
  std::ifstream in(out);
  const nlohmann::json j = nlohmann::json::parse(in);
  const auto& slot = j.at("saveDatas").at(0).at("value");
  EXPECT_EQ(j.at("saveDatas").at(0).at("key"), 2);
  EXPECT_EQ(slot.at("flagData").at("flags").at("visit_lakeside_village"), 1);
  EXPECT_EQ(slot.at("itemData").at("equipItems").at(0).at("name"),
            "\xE9\x87\xA3\xE3\x82\x8A\xE7\xAB\xBF");  // UTF-8
  EXPECT_EQ(slot.at("itemData").at("equipItems").at(0).at("PLS"), 2);
  EXPECT_EQ(slot.at("itemData").at("etcItems").at(0).at("second"), 4);
  EXPECT_EQ(slot.at("money"), 100);
}

// Checks that everything the Lua value at `index` holds appears in `j`.
class Coverage {
 public:
  explicit Coverage(lua_State* L) : L_(L) {}
  std::vector<std::string> missing;

  void check(int index, const nlohmann::json& j, const std::string& path) {
    switch (lua_type(L_, index)) {
      case LUA_TTABLE:
        table(index, j, path);
        break;
      case LUA_TSTRING:
        if (!j.is_string() || j.get<std::string>() != lua_tostring(L_, index)) missing.push_back(path);
        break;
      case LUA_TNUMBER:
        if (!j.is_number() || std::fabs(j.get<double>() - lua_tonumber(L_, index)) > 1e-6)
          missing.push_back(path);
        break;
      case LUA_TBOOLEAN:
        if (!j.is_boolean() || j.get<bool>() != (lua_toboolean(L_, index) != 0)) missing.push_back(path);
        break;
      default:
        missing.push_back(path + " (unexpected Lua value)");
    }
  }

 private:
  void table(int index, const nlohmann::json& j, const std::string& path) {
    lua_pushnil(L_);
    while (lua_next(L_, index) != 0) {
      const int value = lua_gettop(L_);
      const bool numberKey = lua_type(L_, value - 1) == LUA_TNUMBER;
      const double n = numberKey ? lua_tonumber(L_, value - 1) : 0.0;
      std::string key;
      if (numberKey) {
        std::ostringstream s;
        s << n;
        key = s.str();
      } else {
        key = lua_tostring(L_, value - 1);
      }
      const std::string here = path + "[" + key + "]";
      const nlohmann::json* target = nullptr;
      if (j.is_object()) {
        if (numberKey && (n == 1 || n == 2) && j.contains("first")) key = n == 1 ? "first" : "second";
        if (j.contains(key)) target = &j.at(key);
      } else if (j.is_array() && numberKey) {
        for (const auto& e : j) {
          if (e.is_object() && e.contains("key") && e.at("key").is_number() &&
              std::fabs(e.at("key").get<double>() - n) < 1e-9) {
            target = &e.at("value");
          }
        }
        const auto i = static_cast<std::size_t>(n);
        if (!target && i >= 1 && i <= j.size() && n == static_cast<double>(i)) target = &j.at(i - 1);
      }
      if (target) {
        check(value, *target, here);
      } else {
        missing.push_back(here);
      }
      lua_pop(L_, 1);
    }
  }

  lua_State* L_;
};

TEST_F(GdtoolDemo, EverySourceFieldArrivesInTheDump) {
  std::vector<std::pair<std::string, std::string>> files;  // (source below tables/, kind)
  for (const char* t : kTableLogicalNames) files.emplace_back(std::string(t) + ".lua", t);
  for (const auto& e : fs::directory_iterator(kDemo / "tables" / "MapData")) {
    // "_name.lua" files are the map sources' own libraries, not maps.
    if (e.path().filename().string().starts_with("_")) continue;
    files.emplace_back("MapData/" + e.path().filename().string(), "map");
  }
  ASSERT_GE(files.size(), 20u);
  for (const auto& [source, kind] : files) {
    SCOPED_TRACE(source);
    std::string logical = source.substr(0, source.size() - 4);
    const fs::path out = kRoot / (kind + ".json");
    ASSERT_EQ(run("\"" + kGdtool + "\" dump \"" + stored(logical) + "\" --as " + kind + " > \"" +
                  out.string() + "\""),
              0);
    std::ifstream in(out);
    const nlohmann::json dumped = nlohmann::json::parse(in);

    std::unique_ptr<lua_State, void (*)(lua_State*)> L(luaL_newstate(), lua_close);
    luaL_openlibs(L.get());
    const std::string path = (kDemo / "tables" / source).string();
    ASSERT_EQ(luaL_loadfile(L.get(), path.c_str()) || lua_pcall(L.get(), 0, 1, 0), 0)
        << lua_tostring(L.get(), -1);
    Coverage coverage(L.get());
    coverage.check(lua_gettop(L.get()), dumped, source);
    EXPECT_TRUE(coverage.missing.empty())
        << "not in the built file: " << ::testing::PrintToString(coverage.missing);
  }
}

}  // namespace
