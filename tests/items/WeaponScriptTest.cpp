// Weapon scripts: loading, the chain of main(id, damage) over the sword and
// its composed sword, rounding and failures, and the two host functions.
#include <gtest/gtest.h>

#include <fstream>

#include "ItemFixture.h"
#include "game/world/actors/Enemy.h"
#include "game/world/actors/Player.h"
#include "data/Scrambler.h"
#include "game/GameMain.h"
#include "game/world/items/WeaponScript.h"
#include "game/models/Equipment.h"
#include "game/models/Play.h"
#include "support/CharaInside.h"
#include "support/GameRoot.h"

namespace {

class WeaponScriptTest : public ItemFixture {
 protected:
  void SetUp() override {
    root = std::make_unique<ScratchGameRoot>();
    ItemFixture::SetUp();
  }
  void TearDown() override {
    ItemFixture::TearDown();
    root.reset();
  }
  void script(const std::string& name, const std::string& source) {
    std::ofstream(root->root() / "GameData" / scrambleResourceName("data/SwordScript/" + name),
                  std::ios::binary)
        << source;
  }
  // A sword of that script name.
  std::shared_ptr<EquipItem> blade(const std::string& name, const std::string& scriptName) {
    SwordData& record = sword(name);
    record.scriptName = scriptName;
    return std::make_shared<EquipItem>(record);
  }
  // A live enemy in the registry, with the record's kind names.
  std::shared_ptr<Enemy> enemy(std::vector<std::string> kinds) {
    CharaData record;
    record.name = "カエル";
    record.attributes = std::move(kinds);
    auto e = std::make_shared<Enemy>(record);
    registerEnemy(e);
    return e;
  }
  static WeaponScripts scriptsOf(const EquipItem& item) {
    WeaponScripts out;
    if (item.swordScript) out.push_back(item.swordScript->state());
    if (item.composedItem && item.composedItem->swordScript) out.push_back(item.composedItem->swordScript->state());
    return out;
  }
  std::vector<std::string> takeLog() {
    auto lines = log.lines();
    log.clear();
    return lines;
  }

  std::unique_ptr<ScratchGameRoot> root;
};

TEST_F(WeaponScriptTest, NullOrEmptyNamesGetNoInterpreter) {
  EXPECT_FALSE(blade("ただの剣", "null")->swordScript);
  EXPECT_FALSE(blade("無名の剣", "")->swordScript);
  EXPECT_EQ(runWeaponScripts({}, 0, 17), 17);
}

TEST_F(WeaponScriptTest, TheOwnScriptRunsFirstAndTheComposedOneTakesItsResult) {
  script("double", "function main(id, dmg) return dmg * 2 end");
  script("plus", "function main(id, dmg) return dmg + 1 end");
  auto iron = blade("鉄の剣", "double");
  iron->compose(blade("炎の剣", "plus"));
  EXPECT_EQ(runWeaponScripts(scriptsOf(*iron), 0, 5), 11);  // (5 x 2) + 1, not (5 + 1) x 2
  // The heroine's attacks carry both, in that order.
  gameMain.play().equipment().equip(ITEM_SWORD, false, iron);
  EXPECT_EQ(Player().getWeaponScripts(),
            (WeaponScripts{iron->swordScript->state(), iron->composedItem->swordScript->state()}));

  // Globals persist between hits, also in a copy of the sword taken before
  // its first hit made the interpreter.
  script("count", "hits = 0\nfunction main(id, dmg) hits = hits + 1 return hits end");
  auto counting = blade("数える剣", "count");
  const EquipItem copy = *counting;
  EXPECT_FALSE(counting->swordScript->isMade());
  runWeaponScripts(scriptsOf(*counting), 0, 1);
  EXPECT_EQ(runWeaponScripts(scriptsOf(copy), 0, 1), 2);
}

TEST_F(WeaponScriptTest, ResultsAreRoundedAndFailuresDealNothing) {
  const struct {
    const char* body;
    int damage;
    std::size_t lines;
  } cases[] = {
      {"return 2.75", 3, 0},           {"return 2.25", 2, 0}, {"return 'many'", 0, 0}, {"", 0, 0},
      {"error('broken blade')", 0, 2},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string name = "s" + std::to_string(n++);
    script(name, std::string("function main(id, dmg) ") + c.body + " end");
    EXPECT_EQ(runWeaponScripts(scriptsOf(*blade(name, name)), 0, 10), c.damage) << c.body;
    auto lines = takeLog();
    ASSERT_EQ(lines.size(), c.lines) << c.body;
    if (c.lines) {
      EXPECT_NE(lines[0].find("broken blade"), std::string::npos);
      EXPECT_EQ(lines[1], "剣スクリプトの中身が不正です");
    }
  }
}

TEST_F(WeaponScriptTest, AScriptThatDoesNotLoadKeepsItsInterpreterAndDealsNothing) {
  auto missing = blade("幻の剣", "nowhere");
  // The interpreter is made, and its script read, at the sword's first hit.
  EXPECT_TRUE(takeLog().empty());
  ASSERT_TRUE(missing->swordScript);
  EXPECT_FALSE(missing->swordScript->isMade());
  EXPECT_EQ(runWeaponScripts(scriptsOf(*missing), 0, 10), 0);
  auto lines = takeLog();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1],
            "data/SwordScript/nowhereが読み込めませんでした");
  EXPECT_EQ(lines[3], "剣スクリプトの中身が不正です");
  EXPECT_EQ(lines[0], "cannot open data/SwordScript/nowhere: No such file or directory");
  // Read once: the next hit only fails, as it did, and says nothing new.
  EXPECT_EQ(runWeaponScripts(scriptsOf(*missing), 0, 10), 0);
  EXPECT_TRUE(takeLog().empty());
}

TEST_F(WeaponScriptTest, GetInfoAndStunFindTheEnemyById) {
  script("probe",
         "function main(id, dmg)\n"
         "  kind, other = getInfo(id, ENEMY_KIND), getInfo(id, 2)\n"
         "  stun(id)\n"
         "  return dmg\n"
         "end");
  auto probe = blade("調べる剣", "probe");
  lua_State* L = probe->swordScript->state().get();
  auto global = [L](const char* name) {
    lua_getglobal(L, name);
    std::string v = lua_isnil(L, -1) ? "nil" : lua_tostring(L, -1);
    lua_pop(L, 1);
    return v;
  };

  auto frog = enemy({"水辺", "虫"});
  timersOf(frog).stunned = false;
  runWeaponScripts(scriptsOf(*probe), frog->enemyId, 4);
  EXPECT_EQ(global("kind"), "水辺");
  EXPECT_EQ(global("other"), "nil");
  EXPECT_TRUE(frog->timers().stunned);
  EXPECT_EQ(frog->timers().stunTimer, frog->getStunFrames());

  auto plain = enemy({});
  runWeaponScripts(scriptsOf(*probe), plain->enemyId, 4);
  EXPECT_EQ(global("kind"), "nil");

  // A dead enemy's id finds nothing.
  const int goneId = plain->enemyId;
  plain.reset();
  runWeaponScripts(scriptsOf(*probe), goneId, 4);
  EXPECT_EQ(global("kind"), "nil");
}

TEST_F(WeaponScriptTest, TheInterpreterIsClosedWithTheLastHolder) {
  script("plain", "function main(id, dmg) return dmg end");
  auto item = blade("普通の剣", "plain");
  std::weak_ptr<lua_State> state = item->swordScript->state();
  WeaponScripts queuedHit = scriptsOf(*item);
  item.reset();
  EXPECT_FALSE(state.expired());  // a queued hit still holds it
  queuedHit.clear();
  EXPECT_TRUE(state.expired());
}

}  // namespace
