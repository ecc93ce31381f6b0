// The inventory: what each gain and loss does to the lists, the equipment
// slots that observe entries, the log lines with their colours, the
// equipped indices the save data stores, and the shop's selling and buying.
#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/world/actors/Player.h"
#include "data/SaveDataManager.h"
#include "data/SolidDataFacade.h"
#include "data/SolidDataTables.h"
#include "game/GameMain.h"
#include "services/graphics/Logger.h"
#include "services/graphics/Text.h"
#include "game/models/Play.h"
#include "support/CharaInside.h"
#include "support/MapObjectsFixture.h"
#include "support/Records.h"
#include "support/Sounds.h"
#include "game/models/Equipment.h"
#include "game/models/Inventory.h"

namespace {

using Line = std::pair<std::wstring, int>;

class InventoryTest : public MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    player = startHub("here", 0, 0);
    SolidDataFacade::Tables& t = SolidDataFacade::getInstance()->tables();
    for (const char* name : {"blade", "edge", "twin"}) record(t.swordData, name, ITEM_SWORD).sellPrice = 100;
    record(t.starData, "shuriken", ITEM_STAR);
    record(t.acceData, "ring", ITEM_ACCE);
    for (const char* name : {"herb", "twin"}) record(t.etcData, name, ITEM_ETC).sellPrice = 40;
    record(t.etcData, "gold", ITEM_ETC).sellPrice = INT_MAX;
    record(t.etcData, "apple", ITEM_ETC).recoverValue = 30;
    record(t.importantData, "key", ITEM_IMP);
    Equipment::hooks().refreshPlayer = [this] { ++refreshes; };
    gameMain.playData(0, true);
    Logger::getInstance()->clear();
  }
  void TearDown() override {
    player.reset();
    MapTest::TearDown();
  }

  template <class Table>
  static typename Table::mapped_type& record(Table& table, const std::string& name, int kind) {
    auto& r = table[name];
    r.name = name;
    r.kind = kind;
    return r;
  }

  // The lines logged since the last call.
  std::vector<Line> logged() {
    std::vector<Line> out;
    for (const auto& entry : Logger::getInstance()->getPending()) {
      std::wstring text;
      for (const std::wstring& part : entry->text->getLines()) text += part;
      out.emplace_back(text, entry->colour);
    }
    Logger::getInstance()->clear();
    return out;
  }

  static Inventory& tab() { return gameMain.play().inventory(); }
  static std::shared_ptr<EquipItem> entry(std::size_t i) { return tab().equipment().at(i); }
  static std::shared_ptr<EquipItem> sword() { return gameMain.play().equipment().sword(); }
  static int& money() { return SaveDataManager::getPlayingData()->money; }

  std::shared_ptr<Player> player;
  int refreshes = 0;
};

constexpr int kRed = Inventory::kEquipColour;
constexpr int kWhite = Inventory::kEtcColour;
constexpr int kYellow = Inventory::kImportantColour;

}  // namespace

TEST_F(InventoryTest, GainsFollowTheirListAndLogInTheCategoryColour) {
  struct Case {
    const char* what;
    std::string name;
    int kind, count, times;
    int held;
    std::vector<Line> lines;
  };
  const Case cases[] = {
      {"a stack grows by the count", "herb", ITEM_ETC, 3, 2, 6,
       {{L"herb　を3個手に入れた！", kWhite}, {L"herb　を3個手に入れた！", kWhite}}},
      {"equipment: one entry whatever the count", "blade", ITEM_SWORD, 3, 1, 1, {{L"blade　を手に入れた！", kRed}}},
      {"an important item", "key", ITEM_IMP, 2, 1, 1, {{L"key　を手に入れた！", kYellow}}},
      {"an unknown sword still logs", "nothing", ITEM_SWORD, 1, 1, 0, {{L"nothing　を手に入れた！", kRed}}},
      {"an unknown ordinary item is silent", "nothing", ITEM_ETC, 1, 1, 0, {}},
      {"clothes", "herb", ITEM_CLOTH, 1, 1, 0, {}},
      {"consumables", "herb", ITEM_CONSUME, 1, 1, 0, {}},
      {"a stack never starts empty", "herb", ITEM_ETC, 0, 1, 0, {}},
      {"a full stack stops at the int's end", "herb", ITEM_ETC, INT_MAX, 2, INT_MAX,
       {{L"herb　を2147483647個手に入れた！", kWhite}, {L"herb　を2147483647個手に入れた！", kWhite}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tab().clearAllItems();
    for (int i = 0; i < c.times; ++i) tab().gainItem(c.name, c.kind, c.count);
    EXPECT_EQ(tab().getItemCount(c.name, c.kind == ITEM_CLOTH || c.kind == ITEM_CONSUME ? ITEM_ETC : c.kind), c.held);
    EXPECT_EQ(logged(), c.lines);
  }
  EXPECT_EQ(tab().getItemCount("herb", ITEM_CLOTH), 0);
  EXPECT_EQ(tab().getItemCount("herb", 7), 0);
}

TEST_F(InventoryTest, EntriesOfOneNameAreKeptApartAndCountedOnce) {
  tab().gainItem("blade", ITEM_SWORD, 1);
  tab().gainItem("blade", ITEM_SWORD, 1);
  tab().gainItem("key", ITEM_IMP, 1);
  tab().gainItem("key", ITEM_IMP, 1);
  EXPECT_EQ(tab().equipment().size(), 2u);
  EXPECT_NE(entry(0), entry(1));
  EXPECT_EQ(tab().important().size(), 2u);
  EXPECT_EQ(tab().getItemCount("blade", ITEM_SWORD), 1);
  // Any equipment kind counts in the one list.
  EXPECT_EQ(tab().getItemCount("blade", ITEM_ACCE), 1);
  EXPECT_EQ(tab().getItemCount("key", ITEM_IMP), 1);
}

TEST_F(InventoryTest, AnItemThatHealsIsEatenInsteadOfKept) {
  figuresOf(player).maxHP = 100;
  figuresOf(player).hp = 50;
  tab().gainItem("apple", ITEM_ETC, 2);
  EXPECT_EQ(player->getHP(), 80);
  EXPECT_EQ(tab().getItemCount("apple", ITEM_ETC), 0);
  EXPECT_EQ(logged(), (std::vector<Line>{{L"apple を食べて30回復した！", Inventory::kEatenColour}}));
  // A treasure box looks on in the important table and finds nothing.
  tab().gainItemByName("apple");
  EXPECT_EQ(logged(), (std::vector<Line>{{L"apple を食べて30回復した！", Inventory::kEatenColour}}));
}

// The game plays the inventory's sounds: an important item's, and an eaten
// item's (the heroine's as she recovers is the same, and a sound plays once
// a step). Other gains are silent.
TEST_F(InventoryTest, ImportantAndEatenItemsSoundOtherGainsAreSilent) {
  addSE("item_get2.ogg", "item_get2.ogg");
  addSE("drop_recover", "drop_recover.ogg");
  struct Case {
    std::string name;
    int kind;
    std::vector<std::string> played;
  };
  const Case cases[] = {
      {"key", ITEM_IMP, {"sound/se/item_get2.ogg"}},
      {"apple", ITEM_ETC, {"sound/se/drop_recover.ogg"}},
      {"herb", ITEM_ETC, {}},
      {"blade", ITEM_SWORD, {}},
      {"nothing", ITEM_IMP, {}},
  };
  std::size_t seen = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    nextUpdateStep();
    takePlayedSounds(*rec, seen);
    tab().gainItem(c.name, c.kind, 1);
    EXPECT_EQ(takePlayedSounds(*rec, seen), c.played);
  }
}

TEST_F(InventoryTest, ATreasureTakesTheFirstTableThatKnowsTheName) {
  tab().gainItemByName("twin");
  EXPECT_EQ(tab().getItemCount("twin", ITEM_SWORD), 1);
  EXPECT_EQ(tab().getItemCount("twin", ITEM_ETC), 0);
  tab().gainItemByName("herb");
  tab().gainItemByName("key");
  tab().gainItemByName("nothing");
  EXPECT_EQ(logged(), (std::vector<Line>{{L"twin　を手に入れた！", kRed},
                                         {L"herb　を手に入れた！", kWhite},
                                         {L"key　を手に入れた！", kYellow}}));
}

// A full list takes no more gains, with no message-log line and one
// console line: "twin", a sword and an ordinary item, does not fall through
// to the ordinary items. A save fills a list past it as stored.
TEST_F(InventoryTest, AFullListRefusesGainsOnceSaidAndNoOtherListTakesThem) {
  const EquipItem blade(*SolidDataFacade::getInstance()->getSwordData("blade"));
  for (std::size_t i = 0; i < Inventory::kMostEntries + 5; ++i) tab().addEquipItem(blade);
  platform::LogCapture console;
  tab().gainItemByName("twin");
  tab().gainItem("edge", ITEM_SWORD, 1);
  tab().gainAndEquipSword("edge");
  EXPECT_EQ(tab().gainAndEquipSwordItem(entry(0)), nullptr);
  EXPECT_EQ(tab().equipment().size(), Inventory::kMostEntries + 5);
  EXPECT_EQ(tab().getItemCount("twin", ITEM_ETC), 0);
  EXPECT_EQ(sword(), nullptr);
  EXPECT_TRUE(logged().empty());
  EXPECT_EQ(console.lines(),
            std::vector<std::string>{"items: the equipment list holds 999 entries; further gains are refused"});
  // Selling makes room again.
  while (tab().equipment().size() >= Inventory::kMostEntries) sell(tab(), tab().equipment().front(), 1);
  tab().gainItem("edge", ITEM_SWORD, 1);
  EXPECT_EQ(tab().getItemCount("edge", ITEM_SWORD), 1);
}

TEST_F(InventoryTest, LossesLogEvenWhenNothingWent) {
  tab().gainItem("herb", ITEM_ETC, 4);
  tab().loseItem("herb", ITEM_ETC, 10);
  EXPECT_EQ(tab().ordinary().size(), 0u);
  tab().loseItem("herb", ITEM_ETC, 1);
  tab().loseItem("key", ITEM_IMP, 1);
  tab().loseItem("herb", ITEM_CLOTH, 1);
  logged();
  tab().gainItem("herb", ITEM_ETC, 4);
  tab().loseItem("herb", ITEM_ETC, 1);
  EXPECT_EQ(tab().getItemCount("herb", ITEM_ETC), 3);
  // A count below 1 takes nothing, never adds, and logs no line.
  tab().loseItem("herb", ITEM_ETC, -5);
  tab().loseItem("herb", ITEM_ETC, 0);
  EXPECT_EQ(tab().getItemCount("herb", ITEM_ETC), 3);
  tab().loseItem("nothing", ITEM_SWORD, 1);
  EXPECT_EQ(logged(), (std::vector<Line>{{L"herb　を4個手に入れた！", kWhite},
                                         {L"herb　を1個なくした", kWhite},
                                         {L"nothing　をなくした", kWhite}}));
}

TEST_F(InventoryTest, LosingTheEquippedSwordByNameEmptiesItsSlotWhateverKindWasNamed) {
  tab().gainItem("blade", ITEM_SWORD, 1);
  tab().gainItem("edge", ITEM_SWORD, 1);
  tab().equipByIndex(1, false);
  // An entry before the equipped one goes: the slot still observes edge.
  tab().loseItem("blade", ITEM_SWORD, 1);
  EXPECT_EQ(sword(), entry(0));
  EXPECT_EQ(tab().getEquippedSwordIndex(), 0);
  EXPECT_EQ(refreshes, 0);
  tab().loseItem("edge", ITEM_SWORD, 1);
  EXPECT_FALSE(sword());
  EXPECT_EQ(refreshes, 1);

  // Asked for as an accessory the sword still leaves its slot first, so
  // the heroine is refreshed and keeps no bonus of it.
  tab().gainItem("blade", ITEM_SWORD, 1);
  tab().equipByIndex(0, false);
  tab().loseItem("blade", ITEM_ACCE, 1);
  EXPECT_EQ(refreshes, 2);
  EXPECT_FALSE(sword());
  EXPECT_EQ(tab().getEquippedSwordIndex(), -1);
}

TEST_F(InventoryTest, EquippedIndicesAreComputedFromTheSlots) {
  EXPECT_EQ(tab().getEquippedSwordIndex(), -1);
  for (const char* name : {"blade", "edge", "blade"}) tab().gainItem(name, ITEM_SWORD, 1);
  tab().gainItem("ring", ITEM_ACCE, 1);
  tab().gainItem("shuriken", ITEM_STAR, 1);
  tab().equipByIndex(2, false);
  tab().equipByIndex(3, false);
  tab().equipByIndex(4, true);
  EXPECT_EQ(refreshes, 1);
  EXPECT_EQ(tab().getEquippedSwordIndex(), 2);
  EXPECT_EQ(tab().getEquippedAccessoryIndex(), 3);
  EXPECT_EQ(tab().getEquippedStarIndex(), 4);
  // Out of range equips nothing.
  tab().equipByIndex(5, false);
  tab().equipByIndex(-1, false);
  EXPECT_EQ(tab().getEquippedSwordIndex(), 2);
  // A slot observing an item the list does not hold: the number of entries.
  auto stray = std::make_shared<EquipItem>(*entry(0));
  gameMain.play().equipment().equip(ITEM_SWORD, false, stray);
  EXPECT_EQ(tab().getEquippedSwordIndex(), 5);
}

TEST_F(InventoryTest, SwordsHandedBackAreCopiesAndTheOneLostIsTheVeryObject) {
  tab().gainAndEquipSword("blade");
  ASSERT_EQ(tab().equipment().size(), 1u);
  EXPECT_EQ(sword(), entry(0));
  EXPECT_EQ(refreshes, 1);
  std::shared_ptr<EquipItem> first = entry(0);

  std::shared_ptr<EquipItem> copy = tab().gainAndEquipSwordItem(first);
  ASSERT_EQ(tab().equipment().size(), 2u);
  EXPECT_EQ(copy, entry(1));
  EXPECT_NE(copy, first);
  EXPECT_EQ(sword(), copy);

  // Same name, other object: only the equipped copy goes.
  tab().loseEquipItem(copy);
  ASSERT_EQ(tab().equipment().size(), 1u);
  EXPECT_EQ(entry(0), first);
  EXPECT_FALSE(sword());
  // Not held: only the line.
  tab().loseEquipItem(copy);
  EXPECT_EQ(tab().equipment().size(), 1u);

  tab().gainAndEquipSword("nothing");
  EXPECT_EQ(tab().equipment().size(), 1u);
  EXPECT_EQ(logged(), (std::vector<Line>{{L"blade　を手に入れた！", kRed},
                                         {L"blade　を手に入れた！", kRed},
                                         {L"blade　をなくした", kWhite},
                                         {L"blade　をなくした", kWhite},
                                         {L"nothing　を手に入れた！", kRed}}));
}

TEST_F(InventoryTest, AnEquipmentEntryIsTheItemItsUseEquips) {
  tab().gainItem("ring", ITEM_ACCE, 1);
  std::shared_ptr<EquipItem> ring = entry(0);
  ring->use();
  EXPECT_EQ(gameMain.play().equipment().accessory(), ring);
  ring->use();
  EXPECT_FALSE(gameMain.play().equipment().accessory());
}

TEST_F(InventoryTest, SellingPaysForWhatIsHeldUnequipsFirstAndRefusesImportantItems) {
  struct Case {
    const char* what;
    int kind;
    std::string name;
    int held;        // gained before the sale (equipment: one entry)
    bool equipped;   // the entry is in its slot
    int sold;        // asked for
    int moneyBefore;
    Sale::Outcome outcome;
    int paid;
    int left;        // the count of the name afterwards
    bool unequipped;
  };
  const Case cases[] = {
      {"the equipped sword leaves its slot, then the list", ITEM_SWORD, "blade", 1, true, 1, 0, Sale::kSold, 100, 0,
       true},
      {"a sword not equipped", ITEM_SWORD, "blade", 1, false, 1, 0, Sale::kSold, 100, 0, false},
      {"part of a stack", ITEM_ETC, "herb", 5, false, 3, 0, Sale::kSold, 120, 2, false},
      {"the last of a stack", ITEM_ETC, "herb", 3, false, 3, 0, Sale::kSold, 120, 0, false},
      {"more than held sells what is held", ITEM_ETC, "herb", 2, false, 9, 0, Sale::kSold, 80, 0, false},
      {"none sells nothing", ITEM_ETC, "herb", 2, false, 0, 0, Sale::kNothing, 0, 2, false},
      {"a count below none sells nothing", ITEM_ETC, "herb", 2, false, -4, 0, Sale::kNothing, 0, 2, false},
      {"an important item is refused", ITEM_IMP, "key", 1, false, 1, 0, Sale::kRefused, 0, 1, false},
      {"a price past int pays the most an int holds", ITEM_ETC, "gold", 2, false, 2, 0, Sale::kSold, INT_MAX, 0,
       false},
      {"money at its limit stays there", ITEM_ETC, "herb", 1, false, 1, INT_MAX - 10, Sale::kSold, 40, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tab().clearAllItems();
    gameMain.play().equipment().clear();
    tab().gainItem(c.name, c.kind, c.held);
    money() = c.moneyBefore;
    refreshes = 0;
    Sale sale;
    if (c.kind == ITEM_SWORD) {
      if (c.equipped) tab().equipByIndex(0, false);
      sale = sell<EquipItem>(tab(), tab().equipment().at(0), c.sold);
    } else if (c.kind == ITEM_ETC) {
      sale = sell<EtcItem>(tab(), tab().ordinary().at(0), c.sold);
    } else {
      sale = sell<ImportantItem>(tab(), tab().important().at(0), c.sold);
    }
    EXPECT_EQ(sale.outcome, c.outcome);
    EXPECT_EQ(sale.paid, c.paid);
    EXPECT_EQ(sale.unequipped, c.unequipped);
    EXPECT_EQ(money(), static_cast<int>(std::min<long long>(static_cast<long long>(c.moneyBefore) + c.paid, INT_MAX)));
    EXPECT_EQ(tab().getItemCount(c.name, c.kind), c.left);
    // The heroine is held to her new maxima exactly when a slot emptied.
    EXPECT_EQ(refreshes, c.unequipped ? 1 : 0);
    EXPECT_FALSE(sword());
  }

  // An entry no longer held sells nothing and pays nothing.
  tab().clearAllItems();
  tab().gainItem("herb", ITEM_ETC, 2);
  const Inventory::Entry<EtcItem> stale = tab().ordinary().at(0);
  tab().loseItem("herb", ITEM_ETC, 2);
  money() = 0;
  EXPECT_EQ(sell<EtcItem>(tab(), stale, 1).outcome, Sale::kNothing);
  EXPECT_EQ(money(), 0);
}

TEST_F(InventoryTest, BuyingTakesTheWholePriceOrNothing) {
  struct Case {
    const char* what;
    int kind;
    std::string name;
    int price;
    long long count;
    int heldBefore;
    int moneyBefore;
    Purchase outcome;
    int moneyAfter;
    int held;
  };
  const Case cases[] = {
      {"enough money", ITEM_ETC, "herb", 40, 3, 0, 200, Purchase::kBought, 80, 3},
      {"exactly the money", ITEM_ETC, "herb", 40, 3, 0, 120, Purchase::kBought, 0, 3},
      {"a piece short", ITEM_ETC, "herb", 40, 3, 0, 119, Purchase::kShortOfMoney, 119, 0},
      {"none bought", ITEM_ETC, "herb", 40, 0, 0, 100, Purchase::kNothing, 100, 0},
      {"a price past int is never afforded", ITEM_ETC, "herb", INT_MAX, 2, 0, INT_MAX, Purchase::kShortOfMoney,
       INT_MAX, 0},
      {"a stack at its limit stays there, the money is paid", ITEM_ETC, "herb", 1, 5, INT_MAX, 10, Purchase::kBought,
       5, INT_MAX},
      {"equipment: one entry", ITEM_ACCE, "ring", 50, 1, 0, 50, Purchase::kBought, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tab().clearAllItems();
    if (c.heldBefore > 0) tab().gainItem(c.name, c.kind, c.heldBefore);
    logged();
    money() = c.moneyBefore;
    EXPECT_EQ(buy(tab(), c.kind, c.name, c.price, c.count), c.outcome);
    EXPECT_EQ(money(), c.moneyAfter);
    EXPECT_EQ(tab().getItemCount(c.name, c.kind), c.held);
    // A purchase is a gain like any other, with its line; no purchase, no line.
    EXPECT_EQ(logged().size(), c.outcome == Purchase::kBought ? 1u : 0u);
  }
}
