#include <gtest/gtest.h>

#include <climits>
#include <lua.hpp>
#include <memory>
#include <string>
#include <vector>

#include "ItemFixture.h"
#include "game/world/actors/Player.h"
#include "core/Strings.h"
#include "data/SaveDataManager.h"
#include "data/archive/Archive32.h"
#include "data/records/SaveRecords.h"
#include "game/GameMain.h"
#include "services/graphics/HandleImage.h"
#include "services/graphics/Image.h"
#include "gui/WindowImage.h"
#include "game/models/Equipment.h"
#include "game/models/Play.h"
#include "support/Sounds.h"

namespace {

using W = std::vector<std::wstring>;
using EquipItemTest = ItemFixture;

TEST_F(EquipItemTest, ASwordShowsItsPlusValueInAttackLabelAndIcon) {
  EquipItem blade(sword("木の剣", 20));
  blade.PLS = 3;
  blade.buildInfoWindow();
  EXPECT_EQ(blade.getKindLabel(), L"＋３(剣)");
  EXPECT_EQ(rowsOf(*blade.plainInfoWindow()),
            (W{L"木の剣", L"＋３", L"[icon]", L"分類：剣", L"　", L"こうげき　２３", L"はやさ　３",
               L"ながさ　４０", L"　", L"木の剣の説明", L"　"}));
  EXPECT_EQ(rowsOf(*blade.infoWindow()).back(), L"売値：４０");
  EXPECT_EQ(blade.getStatNames(), L"こうげき\nはやさ\nながさ");
  EXPECT_EQ(blade.getStatValues(), L"２３\n３\n４０");

  rp->clearCalls();
  EXPECT_EQ(blade.drawIcon(IconPlace{100, 100, 0, 0, 1280, 720, 255}, 9, true), 1);
  const auto texts = rp->callsNamed("drawString");
  ASSERT_EQ(texts.size(), 1u);  // the plus value, never the count
  EXPECT_EQ(texts[0].text(), "drawString(100,104,+3,0x64FF64," + texts[0].args[4] + ",0x000000)");
}

// Stars have no speed or length of their own; an accessory shows its attack
// only as a bonus; bonuses carry their sign and unit.
TEST_F(EquipItemTest, StatRowsFollowTheKind) {
  StarData& s = star("手裏剣");
  s.ATK = 4;
  s.SPD = 9;
  EquipItem shuriken(s);
  EXPECT_EQ(shuriken.getKindLabel(), L"(投げモノ)");
  EXPECT_EQ(rowsOf(*shuriken.plainInfoWindow()),
            (W{L"手裏剣", L"", L"[icon]", L"分類：投げモノ", L"　", L"こうげき　４", L"はやさ　０", L"　",
               L"手裏剣の説明", L"　"}));

  AcceData& a = accessory("指輪");
  EquipItem plain(a);
  EXPECT_EQ(rowsOf(*plain.plainInfoWindow()),
            (W{L"指輪", L"", L"[icon]", L"分類：アクセサリ", L"　", L"指輪の説明", L"　"}));
  EXPECT_EQ(plain.getStatNames(), L"　");
  EXPECT_EQ(plain.getStatValues(), L"　");

  a.ATK = 5, a.STR = 2, a.DEF = -3, a.HP = 10, a.TEN = 15, a.RUN = 1, a.JMP = 2, a.CRI = 7,
  a.EXP_PERCENT = 20, a.DROP_PERCENT = 5;
  EquipItem ring(a);
  EXPECT_EQ(rowsOf(*ring.plainInfoWindow()),
            (W{L"指輪", L"", L"[icon]", L"分類：アクセサリ", L"　", L"ちから　＋２", L"こうげき　＋５",
               L"ぼうぎょ　－３", L"たいりょく　＋１０", L"テンション　＋１５％", L"いどう　＋１",
               L"ジャンプ　＋２", L"クリティカル＋７％", L"経験値　＋２０％", L"ドロップ率　＋５％", L"　",
               L"指輪の説明", L"　"}));
  EXPECT_EQ(ring.getStatNames(),
            L"ちから\nこうげき\nぼうぎょ\nたいりょく\nテンション\nいどう\nジャンプ\nクリティカル\n経験値\nド"
            L"ロップ率");
  EXPECT_EQ(ring.getStatValues(),
            L"＋２\n＋５\n－３\n＋１０\n＋１５％\n＋１\n＋２\n＋７％\n＋２０％\n＋５％");
}

TEST_F(EquipItemTest, ComposingAddsTheMaterialsBonusesAndPlusUpToTheMaximum) {
  SwordData& target = sword("鉄の剣", 30, 10);
  target.DEF = 2;
  SwordData& material = sword("炎の剣", 50, 10);
  material.composePrefix = "炎の";
  material.STR = 4;
  material.DEF = 1;
  material.LEN = 99;
  auto iron = std::make_shared<EquipItem>(target);
  iron->PLS = 8;
  auto flame = std::make_shared<EquipItem>(material);
  flame->PLS = 4;

  iron->compose(flame);
  EXPECT_EQ(iron->PLS, 10);  // 12 held to MAX
  ASSERT_TRUE(iron->hasComposedItem());
  EXPECT_EQ(iron->composedEquipName, "炎の剣");
  EXPECT_EQ(iron->STR, 4);
  EXPECT_EQ(iron->DEF, 3);
  EXPECT_EQ(iron->ATK, 30);  // attack and length are never added
  EXPECT_EQ(iron->LEN, 40);
  EXPECT_EQ(iron->getName(), "炎の鉄の剣");
  EXPECT_EQ(iron->getExplanation(), "鉄の剣の説明\n炎の剣が合成されている。");
  const W rows = rowsOf(*iron->infoWindow());
  EXPECT_EQ(rows[0], L"炎の鉄の剣");
  EXPECT_EQ(colourOf(*iron->infoWindow(), 0), static_cast<int>(platform::color(255, 100, 100)));
  EXPECT_EQ(rows[rows.size() - 3], L"鉄の剣の説明\n炎の剣が合成されている。");

  // The prefix's first character marks the icon's upper right.
  rp->clearCalls();
  iron->drawIcon(IconPlace{100, 100, 0, 0, 1280, 720, 255}, 1, false);
  const auto texts = rp->callsNamed("drawString");
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[1].args[0], "100");  // one double-byte character: 24 - 24
  EXPECT_EQ(texts[1].args[1], "79");
  EXPECT_EQ(texts[1].args[2], "炎");

  // No material: nothing changes.
  iron->compose(nullptr);
  EXPECT_EQ(iron->PLS, 10);
  EXPECT_EQ(iron->composedEquipName, "炎の剣");

  // Composing again replaces the composed sword; the bonus is recomputed.
  iron->compose(flame);
  EXPECT_EQ(iron->STR, 4);
  EXPECT_EQ(iron->DEF, 3);

  // A material without bonuses leaves the composed sword; plus still adds.
  SwordData& bare = sword("ただの剣", 1, 10);
  auto plain = std::make_shared<EquipItem>(bare);
  plain->PLS = 1;
  auto copper = std::make_shared<EquipItem>(target);
  copper->compose(plain);
  EXPECT_FALSE(copper->hasComposedItem());
  EXPECT_EQ(copper->PLS, 1);

  // Stars and accessories have no maximum: they end at plus 0.
  auto shuriken = std::make_shared<EquipItem>(star("手裏剣"));
  shuriken->compose(flame);
  EXPECT_EQ(shuriken->PLS, 0);
  shuriken->addPlus(3);
  EXPECT_EQ(shuriken->PLS, 0);
  iron->PLS = 0;
  iron->addPlus(30);
  EXPECT_EQ(iron->PLS, 10);
}

// A plus value from a save, a script's power-up or composing is held to
// kLowestPlus..MAX once, as it is read, so that it adds to the attack in the
// windows, the side panel and the heroine's strikes without overflowing.
TEST_F(EquipItemTest, PlusValuesAreHeldToTheirRangeFromSavesScriptsAndComposing) {
  constexpr int kLow = EquipItem::kLowestPlus;
  SwordData& record = sword("鉄の剣", 20, 10);
  struct Case {
    const char* what;
    int plus;      // the sword's plus value, as saved
    int change;    // then added by a script's power-up, or a material's plus value
    int read, powered, composed;
  };
  const Case cases[] = {
      {"an ordinary plus", 3, 4, 3, 7, 7},
      {"a saved plus past the maximum", 12, 0, 10, 10, 10},
      {"the int's end", INT_MAX, INT_MAX, 10, 10, 10},
      {"a power-up from the top", 10, INT_MAX, 10, 10, 10},
      {"powering down has no floor of its own", 0, -50, 0, -50, -50},
      {"but stops at the lowest plus", INT_MIN, INT_MIN, kLow, kLow, kLow},
      {"a power-down of the lowest int", 0, INT_MIN, 0, kLow, kLow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EquipItem stored(record);
    stored.PLS = c.plus;
    AllSaveData all;
    all.saveDatas[1].itemData.equipItems = {stored};
    AllSaveData back;
    readArchive(writeArchive(all), back);
    EquipItem& read = back.saveDatas.at(1).itemData.equipItems.at(0);
    EXPECT_EQ(read.PLS, c.read);
    EXPECT_EQ(rowsOf(*read.plainInfoWindow())[5], L"こうげき　" + intToFullWidthWString(20 + c.read));
    auto equipped = std::make_shared<EquipItem>(read);
    gameMain.play().equipment().equip(ITEM_SWORD, false, equipped);
    EXPECT_EQ(Player().getSwordATK(), 20 + c.read);

    EquipItem powered = read;
    powered.addPlus(c.change);
    EXPECT_EQ(powered.PLS, c.powered);
    auto material = std::make_shared<EquipItem>(record);
    material->PLS = c.change;
    auto target = std::make_shared<EquipItem>(read);
    target->compose(material);
    EXPECT_EQ(target->PLS, c.composed);
    EXPECT_EQ(target->getStatValues().substr(0, target->getStatValues().find(L'\n')),
              intToFullWidthWString(20 + c.composed));
  }
}

TEST_F(EquipItemTest, AnEmptyComposedPrefixMarksNothing) {
  SwordData& material = sword("無名の剣");
  material.STR = 1;
  auto target = std::make_shared<EquipItem>(sword("鉄の剣"));
  target->compose(std::make_shared<EquipItem>(material));
  ASSERT_TRUE(target->hasComposedItem());
  rp->clearCalls();
  target->drawIcon(IconPlace{100, 100, 0, 0, 1280, 720, 255}, 1, false);
  EXPECT_TRUE(rp->callsNamed("drawString").empty());
  EXPECT_TRUE(EquipItem(material).hasComposePrefix());
  material.composePrefix = "-";
  EXPECT_FALSE(EquipItem(material).hasComposePrefix());
}

TEST_F(EquipItemTest, UsingEquipsAndTakesOff) {
  auto blade = std::make_shared<EquipItem>(sword("木の剣"));
  auto other = std::make_shared<EquipItem>(sword("石の剣"));
  auto ring = std::make_shared<EquipItem>(accessory("指輪"));
  auto shuriken = std::make_shared<EquipItem>(star("手裏剣"));
  Equipment* equipment = &gameMain.play().equipment();
  int refreshes = 0;
  Equipment::hooks().refreshPlayer = [&] { ++refreshes; };
  takePlayed();

  EXPECT_FALSE(blade->use());
  EXPECT_EQ(equipment->sword(), blade);
  EXPECT_EQ(takePlayed(), (std::vector<std::string>{"sound/se/equip.ogg"}));
  EXPECT_FALSE(blade->use());  // the equipped sword: nothing, no sound
  EXPECT_TRUE(takePlayed().empty());
  EXPECT_EQ(equipment->sword(), blade);
  other->use();
  EXPECT_EQ(equipment->sword(), other);
  EXPECT_EQ(refreshes, 2);

  for (const auto& item : {ring, shuriken}) {
    nextUpdateStep();  // one play of a sound a step
    takePlayed();
    item->use();
    EXPECT_EQ(takePlayed(), (std::vector<std::string>{"sound/se/equip.ogg"}));
    nextUpdateStep();
    item->use();
    EXPECT_EQ(takePlayed(), (std::vector<std::string>{"sound/se/disarm.ogg"}));
  }
  EXPECT_FALSE(equipment->accessory());
  EXPECT_FALSE(equipment->star());

  // An item no shared pointer holds cannot sit in a slot.
  EquipItem loose(sword("鉄の剣"));
  nextUpdateStep();
  takePlayed();
  EXPECT_FALSE(loose.use());
  EXPECT_EQ(equipment->sword(), other);
  EXPECT_TRUE(takePlayed().empty());
}

TEST_F(EquipItemTest, TheEquippedMarkIsDrawnOnTheEquippedItemOnly) {
  auto blade = std::make_shared<ItemAndCount<EquipItem>>(EquipItem(sword("木の剣")), 1);
  auto other = std::make_shared<EquipItem>(sword("石の剣"));
  gameMain.play().equipment().equip(ITEM_SWORD, false, blade);
  EXPECT_EQ(blade->equipIcon->blendMode, 2);
  EXPECT_EQ(blade->equipIcon->layer, 10001);
  const IconPlace place{300, 200, 250, 150, 350, 250, 255};
  blade->drawIcon(place, 1, false);
  EXPECT_EQ(blade->equipIcon->x, 300);
  EXPECT_EQ(blade->equipIcon->clipX2, 350);
  other->drawIcon(place, 1, false);
  EXPECT_EQ(other->equipIcon->x, 2147483647);
}

// The sword's own weapon script first, then its composed sword's; other
// kinds have none.
TEST_F(EquipItemTest, WeaponScriptsOwnThenComposed) {
  auto state = [] { return std::make_shared<SwordScript>(std::shared_ptr<lua_State>(luaL_newstate(), lua_close)); };
  SwordData& material = sword("炎の剣");
  material.STR = 1;
  auto blade = std::make_shared<EquipItem>(sword("鉄の剣"));
  EXPECT_TRUE(blade->getSwordScriptStates().empty());
  blade->compose(std::make_shared<EquipItem>(material));
  ASSERT_TRUE(blade->composedItem);
  blade->composedItem->swordScript = state();
  EXPECT_EQ(blade->getSwordScriptStates(), std::vector<lua_State*>{blade->composedItem->swordScript->state().get()});
  blade->swordScript = state();
  EXPECT_EQ(blade->getSwordScriptStates(),
            (std::vector<lua_State*>{blade->swordScript->state().get(), blade->composedItem->swordScript->state().get()}));
  // A script alone makes a sword a material worth composing.
  auto scripted = std::make_shared<EquipItem>(sword("水の剣"));
  EXPECT_FALSE(scripted->hasBonusStats());
  scripted->swordScript = state();
  auto copper = std::make_shared<EquipItem>(sword("銅の剣"));
  copper->compose(scripted);
  EXPECT_EQ(copper->composedEquipName, "水の剣");

  EquipItem ring(accessory("指輪"));
  ring.swordScript = state();
  EXPECT_TRUE(ring.getSwordScriptStates().empty());
}

// The save keeps names, plus values and composed names; everything else
// comes back from the tables, so a reloaded item equals a fresh one.
TEST_F(EquipItemTest, ASaveRoundTripRebuildsEquipmentAndStacks) {
  SwordData& flameRecord = sword("炎の剣", 50);
  flameRecord.composePrefix = "炎の";
  flameRecord.STR = 4;
  flameRecord.scriptName = "flame";
  auto iron = std::make_shared<EquipItem>(sword("鉄の剣", 30));
  iron->compose(std::make_shared<EquipItem>(flameRecord));
  iron->addPlus(2);
  StarData& starRecord = star("手裏剣");
  starRecord.ATK = 6;
  starRecord.SPD = 8;
  EquipItem shuriken(starRecord);

  AllSaveData all;
  SaveData& slot = all.saveDatas[0];
  slot.itemData.equipItems = {*iron, shuriken};
  slot.itemData.etcItems = {{EtcItem(etc("薬草")), 7}};
  slot.itemData.importantItems = {ImportantItem(important("舟の鍵"))};
  slot.playerData.equippingSwordNum = 0;
  slot.playerData.equippingStarNum = 1;

  AllSaveData back;
  readArchive(writeArchive(all), back);
  SaveData& read = back.saveDatas.at(0);
  ASSERT_EQ(read.itemData.equipItems.size(), 2u);
  EquipItem& ironBack = read.itemData.equipItems[0];
  EXPECT_EQ(ironBack.getName(), "炎の鉄の剣");
  EXPECT_EQ(ironBack.PLS, 2);
  EXPECT_EQ(ironBack.STR, iron->STR);
  EXPECT_EQ(ironBack.ATK, 30);
  EXPECT_EQ(ironBack.getStatValues(), iron->getStatValues());
  EXPECT_EQ(rowsOf(*ironBack.infoWindow()), rowsOf(*iron->infoWindow()));
  ASSERT_TRUE(ironBack.weaponImage);
  EXPECT_TRUE(ironBack.weaponImage->paused);
  ASSERT_TRUE(ironBack.equipIcon);
  EquipItem& starBack = read.itemData.equipItems[1];
  EXPECT_EQ(starBack.ATK, shuriken.ATK);
  EXPECT_EQ(starBack.SPD, 0);
  EXPECT_EQ(rowsOf(*starBack.infoWindow()), rowsOf(*shuriken.infoWindow()));
  ASSERT_EQ(read.itemData.etcItems.size(), 1u);
  EXPECT_EQ(read.itemData.etcItems[0].second, 7);
  EXPECT_EQ(rowsOf(*read.itemData.etcItems[0].first.infoWindow())[2], L"分類：その他");
  ASSERT_EQ(read.itemData.importantItems.size(), 1u);
  EXPECT_EQ(rowsOf(*read.itemData.importantItems[0].plainInfoWindow()), (W{L"舟の鍵", L"[icon]"}));
}

}  // namespace
