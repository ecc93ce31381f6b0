// Event script functions of items, money, healing, skills and save slots,
// and the constants the scripts pass them.
#include <filesystem>
#include <string>
#include <lua.hpp>

#include "game/world/actors/Player.h"
#include "core/ScriptBudget.h"
#include "core/ScriptModule.h"
#include "core/Strings.h"
#include "data/SaveDataManager.h"
#include "data/SolidDataFacade.h"
#include "data/SolidDataTables.h"
#include "game/events/EventScript.h"
#include "game/GameMain.h"
#include "game/GameState.h"
#include "services/graphics/Logger.h"
#include "services/graphics/Text.h"
#include "game/screens/hud/PGauge.h"
#include "game/world/map/GroundLine.h"
#include "game/models/Equipment.h"
#include "game/models/Inventory.h"
#include "game/models/LearnedSkills.h"
#include "game/models/Play.h"
#include "support/CharaInside.h"
#include "support/EventsFixture.h"
#include "support/GameMainProbe.h"
#include "support/ScriptCases.h"

namespace {

// Gives the tests a live event and the heroine of the current map. Script functions reach their
// event through ScriptOwner and the plays through handPlays, so run() sets both; a test that makes
// its own LuaState has to set whichever of them its calls use.
class PlayFunctionsTest : public EventTest {
 protected:
  void SetUp() override {
    EventTest::SetUp();
    addPlainItems();
    // The pictures a sword builds.
    addPicture("image/I/w/", "blade.png", 1, 16, 16);
    addPicture("image/UI/menu/", "equip_icon.png", 1, 16, 16);
    script("quiet", kQuietScript);
    event = makeEvent("quiet");
    player = gameMain.getMapMediator()->getPlayer();
  }
  void TearDown() override {
    // The event and the heroine are let go before the base class takes down the world they belong
    // to.
    event.reset();
    player.reset();
    EventTest::TearDown();
  }
  // The cases run as the live event's script.
  void run(std::span<const ScriptCase> cases) {
    // The callback prepares the interpreter before the cases use it. Besides the owner and the
    // plays it adds swords() and equipped(), which exist just for these tests, so a case can
    // report the equipment list next to what the tested function answers.
    runScriptCases(eventScriptModules, cases, [this](lua_State* L) {
      ScriptOwner<Event>::set(L, event);
      eventscript::handPlays(L, gameMain.plays());
      lua_register(L, "swords", swords);
      lua_register(L, "equipped", equipped);
    });
  }
  // Null while no sword is worn, which is how the tests tell a sword the script still holds from
  // one handed back.
  static std::shared_ptr<EquipItem> sword() { return gameMain.play().equipment().sword(); }
  // The equipment entries, as a table of their names.
  static int swords(lua_State* L) {
    lua_newtable(L);
    int i = 0;
    for (const auto& entry : gameMain.play().inventory().equipment()) {
      lua_pushstring(L, entry->name.c_str());
      // Stores the name and pops it, leaving the table on top as the result. The count is raised
      // first so the list starts at 1, which makes #swords() the number of entries.
      lua_rawseti(L, -2, ++i);
    }
    return 1;
  }
  // The equipped sword's place in the list.
  static int equipped(lua_State* L) {
    // The place counts from 0, unlike the table of swords(), and is -1 while no sword is worn.
    lua_pushnumber(L, gameMain.play().inventory().getEquippedSwordIndex());
    return 1;
  }

  std::shared_ptr<Event> event;
  std::shared_ptr<Player> player;
};

}  // namespace

TEST_F(PlayFunctionsTest, ItemsJoinAndLeaveByKindAndCount) {
  // The cases build on each other, so their order matters. Herbs go from 3 to 1 (2 lost) to none
  // (5 asked for, 1 there). The blade is gained as one entry despite the count of 3, a second one
  // joins worn at place 1, and losing the first entry moves the worn one down to place 0.
  const ScriptCase cases[] = {
      {"kind second, count third", "gainItem('herb', ETC, 3) return getItemNum('herb', ETC)", {"3"}},
      {"an important item is one entry", "gainItem('key', IMP, 2) return getItemNum('key', IMP)", {"1"}},
      {"kinds without a list give 0",
       "return getItemNum('herb', CLOTH), getItemNum('herb', CONSUME), getItemNum('herb', 7), getItemNum('herb', -1)",
       {"0", "0", "0", "0"}},
      {"clothes are not handed out", "gainItem('herb', CLOTH, 2) return getItemNum('herb', ETC)", {"3"}},
      {"a stack shrinks", "loseItem('herb', ETC, 2) return getItemNum('herb', ETC)", {"1"}},
      {"an emptied stack goes", "loseItem('herb', ETC, 5) return getItemNum('herb', ETC)", {"0"}},
      {"an important item goes", "loseItem('key', IMP, 1) return getItemNum('key', IMP)", {"0"}},
      {"a sword gained three times over is one", "gainItem('blade', SWORD, 3) return #swords()", {"1"}},
      {"a sword joins equipped", "gainAndEquipSword('blade') return #swords(), equipped()", {"2", "1"}},
      {"the first of the name goes", "loseItem('blade', SWORD, 1) return #swords(), equipped()", {"1", "0"}},
  };
  run(cases);
  // The emptied stack left the list altogether; an entry with a count of 0 would still be found
  // here.
  EXPECT_TRUE(gameMain.play().inventory().ordinary().empty());
}

// A gain of a name the tables lack says what and where, once.
TEST_F(PlayFunctionsTest, AGainTheTablesLackSaysWhereOnce) {
  const ScriptCase cases[] = {
      {"an ordinary item", "gainItem('herbb', ETC, 1) return getItemNum('herbb', ETC)", {"0"},
       {"case:1: herbb: no such item, nothing gained"}},
      {"the same again", "gainItem('herbb', ETC, 1)", {}, {}, {}, true},
      {"equipment", "gainItem('bladee', SWORD, 1)", {}, {"case:1: bladee: no such equipment, nothing gained"}},
      {"an important item", "gainItem('keyy', IMP, 1)", {}, {"case:1: keyy: no such important item, nothing gained"}},
  };
  run(cases);
}

TEST_F(PlayFunctionsTest, SwordsParkInTheBufferAndComeBackOnce) {
  SwordData& blade = SolidDataFacade::getInstance()->tables().swordData["blade"];
  // The ceiling for the plus: powerUpSword(0, 50) below ends at 10.
  blade.MAX = 10;
  blade.composePrefix = "-";
  gameMain.play().inventory().gainAndEquipSword("blade");
  std::shared_ptr<EquipItem> held = sword();
  ASSERT_TRUE(held);
  // A prefix on this one sword, so that getEquipName(0) answering 'blade' shows that the name
  // comes back without it.
  held->composePrefix = "sharp ";
  // One story told in order. The worn blade parks as number 0, its plus goes from 0 to 10 (50
  // asked for, capped) and then by -13 to -3. Numbers without a parked sword, such as 7 or 4,
  // change nothing. Handing back makes a copy, so held stays the parked sword while the inventory
  // has another object, and parking that copy gives the next number, 1.
  const ScriptCase cases[] = {
      {"the equipped sword parks as 0", "return bufferSword(), #swords(), equipped()", {"0", "0", "-1"}},
      {"no sword equipped: -1", "return bufferSword()", {"-1"}},
      {"the plain name", "return getEquipName(0), getEquipName(1), getEquipName(-1)", {"'blade'", "'null'", "'null'"}},
      {"nothing chosen on the compose screen", "return getComposedIndex()", {"-1"}},
      {"plus stops at its maximum", "powerUpSword(0, 50) powerUpSword(7, 1)", {}, {},
       [&] { EXPECT_EQ(held->PLS, 10); }},
      {"and has no floor", "powerUpSword(0, -13)", {}, {}, [&] { EXPECT_EQ(held->PLS, -3); }},
      {"a sword is not composed into itself", "composeEquips(0, 0) composeEquips(0, 4)", {}, {},
       [&] { EXPECT_EQ(held->PLS, -3); }},
      {"back as an equipped copy", "gainAndEquipBufferedSword(0) return #swords(), equipped()", {"1", "0"},
       {}, [&] {
         // A different object with the same plus: the inventory's sword and the parked one no
         // longer share changes.
         EXPECT_NE(sword(), held);
         EXPECT_EQ(sword()->PLS, -3);
       }},
      {"not twice while it is held", "gainAndEquipBufferedSword(0) gainAndEquipBufferedSword(3) return #swords()",
       {"1"}},
      {"the copy parks as 1", "return bufferSword(), #swords()", {"1", "0"}},
      {"either number gives it back once", "gainAndEquipBufferedSword(1) gainAndEquipBufferedSword(0) return #swords()",
       {"1"}},
  };
  run(cases);
  // The compose screen parks its choice with remember set.
  gameMain.play().inventory().gainItem("blade", ITEM_SWORD, 1);
  // The blade just gained is last in the list. Its plus of 4 is what the composing case adds to
  // the target.
  std::shared_ptr<EquipItem> material = gameMain.play().inventory().equipment().back();
  material->PLS = 4;
  // Numbers 0 and 1 stay taken although their sword was handed back, so the material is number 2.
  EXPECT_EQ(event->bufferSword(true, material), 2);
  // With the choice remembered, getComposedIndex answers 2 instead of the -1 it gave before.
  // Composing 2 into 0 adds the pluses, -3 + 4 = 1, on the parked sword that held still points to.
  const ScriptCase composing[] = {
      {"the choice", "return getComposedIndex()", {"2"}},
      {"composed into the target", "composeEquips(0, 2)", {}, {}, [&] { EXPECT_EQ(held->PLS, 1); }},
  };
  run(composing);
}

// The smith's way: the sword she wears is taken, worked on and handed back.
// Lent, it is neither lost nor found in the message log: handed back
// changed, one line says what it became, and none when it comes back as it
// went; one kept when the run ends is lost, and the compose screen's
// material is lost at once.
TEST_F(PlayFunctionsTest, ASwordLentToTheScriptIsLoggedAsWhatItBecameOrLostIfKept) {
  SwordData& blade = SolidDataFacade::getInstance()->tables().swordData["blade"];
  blade.MAX = 10;
  SwordData& reed = SolidDataFacade::getInstance()->tables().swordData["reed"];
  // Copies the blade's record, its maximum of 10 included, and then changes what sets the reed
  // apart: its name, the prefix it lends and a bonus.
  reed = blade;
  reed.name = "reed";
  reed.composePrefix = "bent ";
  reed.JMP = 2;
  // Joins the text lines of each waiting message into one string and empties the queue. A call
  // therefore answers just what was logged since the last one, and a call whose result is dropped
  // serves to clear away lines the next check is not about.
  auto logged = [] {
    std::vector<std::wstring> out;
    for (const auto& entry : Logger::getInstance()->getPending()) {
      std::wstring text;
      for (const std::wstring& part : entry->text->getLines()) text += part;
      out.push_back(text);
    }
    Logger::getInstance()->clear();
    return out;
  };
  struct Case {
    const char* what;
    // n is the number of the lent sword and m that of the compose screen's material; both are
    // locals of the script put together below, so the work can use them and may set n anew.
    const char* work;  // done to the lent sword n before it is handed back
    std::vector<std::wstring> lines;
  };
  // In the second case the blade is handed back at plus 2 and lent again under a new number, so n
  // has to be set again for the closing hand-back. The second message then starts from plus 2 and
  // ends at 2 + 1 = 3, rather than telling the change from the plain blade once more.
  const Case cases[] = {
      {"tempered", "powerUpSword(n, 1)", {L"bladeはblade＋１になった！"}},
      {"tempered twice over a plus", "powerUpSword(n, 2) gainAndEquipBufferedSword(n) n = bufferSword() powerUpSword(n, 1)",
       {L"bladeはblade＋２になった！", L"blade＋２はblade＋３になった！"}},
      {"composed with a sword of bonuses", "composeEquips(n, m)", {L"bladeはbent bladeになった！"}},
      {"as it went", "powerUpSword(n, 0)", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts over with a plain blade worn and a reed as the last entry, so neither a
    // plus nor a prefix carries over from the case before.
    gameMain.play().inventory().clearAllItems();
    gameMain.play().inventory().gainAndEquipSword("blade");
    gameMain.play().inventory().gainItem("reed", ITEM_SWORD, 1);
    std::shared_ptr<Event> smith;
    // The material is parked by the compose screen before the script reads it.
    script("lend", std::string("function cause() return 1 end\nfunction load() end\n"
                               "function result() local n = bufferSword() local m = getComposedIndex() ") +
                       c.work + " gainAndEquipBufferedSword(n) end\n");
    smith = makeEvent("lend");
    // Has to come after the event exists and before update() runs result(), which asks for the
    // choice through getComposedIndex(). The reed is the last entry because it was gained last.
    smith->bufferSword(true, gameMain.play().inventory().equipment().back());
    // Drops the lines about gaining the two swords and losing the material, so the check below
    // sees only what the script's run logs.
    logged();
    smith->update();
    // The script handed the sword back within this one update, so it is worn again.
    ASSERT_TRUE(sword());
    EXPECT_EQ(logged(), c.lines);
  }

  gameMain.play().inventory().clearAllItems();
  gameMain.play().inventory().gainAndEquipSword("blade");
  logged();
  // The yield splits the run over two updates. The first lends the sword, raises it by 1 and hands
  // it back; the second parks it again and reaches the end of the script without returning it.
  script("keep",
         "function cause() return 1 end\nfunction load() end\n"
         "function result() local n = bufferSword() powerUpSword(n, 1) gainAndEquipBufferedSword(n)\n"
         "coroutine.yield() bufferSword() end\n");
  std::shared_ptr<Event> keeper = makeEvent("keep");
  keeper->update();
  ASSERT_TRUE(sword());
  EXPECT_EQ(sword()->PLS, 1);
  // Clears the message about the plus, so that the next check holds the loss alone.
  logged();
  keeper->update();
  // The run ended with the sword still parked, so it is gone from the heroine and reported as lost
  // at that point, under its plain name although its plus was 1.
  EXPECT_FALSE(sword());
  EXPECT_EQ(logged(), std::vector<std::wstring>{L"blade　をなくした"});

  gameMain.play().inventory().gainItem("blade", ITEM_SWORD, 1);
  logged();
  // Parked with remember set, as the compose screen does it: the loss is logged by this call
  // itself, with no update or end of a run needed.
  keeper->bufferSword(true, gameMain.play().inventory().equipment().back());
  EXPECT_EQ(logged(), std::vector<std::wstring>{L"blade　をなくした"});
}

// The interpreter gets no owner here, since no callback sets one. The functions that answer a
// number fall back to -1 and the one that answers a name to 'null', and each call leaves the miss
// line in the log.
TEST(EventPlayFunctions, SwordBufferFunctionsOfNoLiveEventDoNothing) {
  const ScriptCase cases[] = {
      {"park", "return bufferSword()", {"-1"}, {kMiss}},
      {"name", "return getEquipName(0)", {"'null'"}, {kMiss}},
      {"choice", "return getComposedIndex()", {"-1"}, {kMiss}},
      {"power up", "powerUpSword(0, 1)", {}, {kMiss}},
      {"compose", "composeEquips(0, 1)", {}, {kMiss}},
      {"give back", "gainAndEquipBufferedSword(0)", {}, {kMiss}},
  };
  runScriptCases(eventScriptModules, cases);
}

TEST_F(PlayFunctionsTest, MoneyHealthAndTension) {
  platform::VerboseLog traces;
  // Read beforehand because the expected totals are relative to it: 50 earned gives money + 50,
  // then 20 paid gives money + 30. The log line puts a plus before the amount whatever its sign,
  // so a payment reads "+-20money".
  const int money = SaveDataManager::getMoney();
  figuresOf(player).maxHP = 100;
  // Halfway up the gauge, so that the loss and the gain both show in full without meeting 0 or the
  // maximum: 50, then 40, then 45.
  figuresOf(player).hp = 50;
  const int hp = player->getHP();
  const ScriptCase cases[] = {
      {"earn and pay",
       "addMoney(50) addMoney(-20)",
       {},
       {"+50money (total " + std::to_string(money + 50) + ")",
        "+-20money (total " + std::to_string(money + 30) + ")"},
       [&] { EXPECT_EQ(SaveDataManager::getMoney(), money + 30); }},
      {"quiet loss", "recover(-10, 1)", {}, {}, [&] { EXPECT_EQ(player->getHP(), hp - 10); }},
      {"quiet gain", "recover(5, 1)", {}, {}, [&] { EXPECT_EQ(player->getHP(), hp - 5); }},
      {"tension is clamped", "setTEN(-4)", {}, {}, [&] { EXPECT_EQ(player->getTension(), 0); }},
  };
  run(cases);
}

// A heal as eating shows it, of the int range's ends: the lowest int has no
// positive counterpart to show (the sanitizer build reports the overflow).
TEST_F(PlayFunctionsTest, HealsOfTheIntRangesEndsAreShownAndClamped) {
  figuresOf(player).maxHP = 100;
  figuresOf(player).hp = 50;
  platform::LogCapture log;  // the fixture's root lacks the numbers' pictures
  LuaState lua;
  ASSERT_TRUE(lua.get());
  registerModules(lua, eventScriptModules);
  ScriptOwner<Event>::set(lua, event);
  // The second argument 0 shows the number, where 1 keeps the change quiet. From 50 this ends at
  // 0, and the next call heals from that 0 up to the maximum of 100, so the two calls depend on
  // their order.
  ASSERT_EQ(luaL_dostring(lua, "recover(-2147483648, 0)"), 0);
  EXPECT_EQ(player->getHP(), 0);
  ASSERT_EQ(luaL_dostring(lua, "recover(2147483647, 0)"), 0);
  EXPECT_EQ(player->getHP(), 100);
}

TEST_F(PlayFunctionsTest, SkillsAreLearnedOnceAndOnlyStoredOnesAreBound) {
  SkillData& wave = SolidDataFacade::getInstance()->tables().skillData["wave"];
  wave.name = wave.secondName = "wave";
  wave.scriptName = "null";
  wave.number = 7;
  // The rings and the label that greet a learned skill on the heroine.
  addPicture("image/Ef/", "gauss_ring_blue.png", 1, 16, 16);
  addPicture("image/Ef/", "new_skill.png", 1, 16, 16);
  const ScriptCase cases[] = {
      {"no record", "masterSkill('nothing')", {}, {"nothingというスキルは存在しません。"}},
      {"not learned", "setSkill('wave', SKILL_X)", {}, {"スキルwaveは習得されていないので割り当てられません"}},
      {"learned once", "masterSkill('wave') masterSkill('wave')", {}, {}},
      // Learned in this event but not stored: the playing data does not list it yet.
      {"not stored yet", "setSkill('wave', SKILL_X)", {}, {"スキルwaveは習得されていないので割り当てられません"}},
  };
  run(cases);
  // Two calls of masterSkill('wave') left one skill, and the unknown name added none.
  EXPECT_EQ(gameMain.play().skills().skills().size(), 1u);
  EXPECT_EQ(gameMain.getMapMediator()->getEffects().size(), 6u);
  // setSkill looks a skill up in the playing data, not among the skills the play has learned so
  // far. Until this copies them over, binding is refused as in the last case above.
  SaveDataManager::storeSkills(gameMain.play());
  const ScriptCase stored[] = {
      {"no such button", "setSkill('wave', 99)", {}, {"スキルwaveを割り当てるボタン99は存在しません"}},
      {"bound into the playing data", "setSkill('wave', SKILL_X)", {}, {}, [this] {
         const auto& mastered = SaveDataManager::getMasteredSkillDatas();
         // Asserted before the lookup below, because at() throws when the button has no entry.
         ASSERT_EQ(mastered.keyAssignments.count(SKILL_X), 1u);
         EXPECT_EQ(mastered.keyAssignments.at(SKILL_X), "wave");
         EXPECT_EQ(mastered.masteredSkills.count("wave"), 1u);
         // The heroine rebuilt her skills at once.
         EXPECT_EQ(player->getSkills().count(SKILL_X), 1u);
       }},
  };
  run(stored);
}

// Without an owner both functions log the same line about the missing event and answer nothing.
TEST(EventPlayFunctions, SkillFunctionsOfNoLiveEventDoNothing) {
  const ScriptCase cases[] = {
      {"learn", "masterSkill('wave')", {}, {"該当するEventは存在しません。"}},
      {"bind", "setSkill('wave', SKILL_X)", {}, {"該当するEventは存在しません。"}},
  };
  runScriptCases(eventScriptModules, cases);
}

TEST_F(PlayFunctionsTest, SaveSlotsAreCopiedDeletedAndDescribed) {
  // The index entry that turns the map name "field" into the title shown for a slot. "nowhere"
  // gets no entry, so slot 5 shows its raw name.
  addMap("field").displayName = L"野原";
  const ScriptCase cases[] = {
      {"empty slot", "return getSaveDataInfo(3)", {"'-'", "'-'", "'-'", "'-'", "'-'"}},
      {"copy of nothing", "copyData(3, 4)", {}, {"コピー元のデータ3がありません"}},
  };
  run(cases);
  SaveData filled;
  filled.playerData.mapName = "field";
  filled.playerData.level = 12;
  filled.playerData.HP = 305;
  SaveDataManager::getAllSaveData().saveDatas[3] = filled;
  SaveData elsewhere = filled;
  elsewhere.playerData.mapName = "nowhere";
  SaveDataManager::getAllSaveData().saveDatas[5] = elsewhere;
  // The chapter and the experience are worked out with the game's own functions because the test
  // sets neither; the level and the HP are set above, so 12 and 305 can be written out as
  // full-width digits.
  const std::string chapter = toNarrowString(intToFullWidthWString(filled.getChapter()));
  const std::string next = toNarrowString(intToFullWidthWString(getPlayerNextLevelExp()));
  // Parentheses around a call cut its five results down to the first, the map. Slot 4 is filled by
  // the copy and then emptied by the last case, whose second delete meets a slot already gone.
  const ScriptCase filledCases[] = {
      {"filled slot, full-width digits", "return getSaveDataInfo(3)",
       {"'野原'", "'" + chapter + "'", "'１２'", "'" + next + "'", "'３０５'"}},
      {"a map out of the index by its name", "return (getSaveDataInfo(5))", {"'nowhere'"}},
      {"copy", "copyData(3, 4) return getSaveDataInfo(4)",
       {"'野原'", "'" + chapter + "'", "'１２'", "'" + next + "'", "'３０５'"}},
      {"delete, twice", "deleteData(4) deleteData(4) return (getSaveDataInfo(4))", {"'-'"}},
  };
  run(filledCases);
}

TEST_F(PlayFunctionsTest, GetAnswersEachCallTypeWithItsCountOfValues) {
  player->motion().placeAt(Coordinates(120, 340));
  figuresOf(player).level = 7;
  SolidDataFacade::getInstance()->tables().skillData["wave"].name = "wave";
  gameMain.play().skills().restoreKeyAssignment(SKILL_KEY3, 1, "wave");
  gameMain.play().skills().addMasteredSkill("wave", 3);
  owner->name = "";
  addTalker("elder", 0, 0)->moveToLayer(2300);
  const std::string money = std::to_string(SaveDataManager::getMoney());
  // A call in the middle of a Lua list gives just its first value, so get(P_POS) followed by
  // another call shows 120 alone, while the case with two locals sees 120 and 340. select('#',
  // ...) counts the values a call returns, which tells no value at all from a nil.
  const ScriptCase cases[] = {
      {"a misspelt constant reads as 0", "return get(NO_SUCH_NAME)", {},
       {"get()のcallTypeが不正な値0です。名前を間違えて0になっていませんか？"}},
      {"outside the tables", "return get(999)", {}, {"get()のcallTypeが不正な値999です。名前を間違えて0になっていませんか？"}},
      {"the item lists give nothing",
       "return select('#', get(SWORD_LIST)) + select('#', get(CLOTH_LIST)) + select('#', get(ACCE_LIST))"
       " + select('#', get(STAR_LIST)) + select('#', get(ETC_LIST)) + select('#', get(IMP_LIST))",
       {"0"}},
      {"the version is 2", "return get(EXE_VERSION)", {"2"}},
      {"the heroine", "return get(P_POS), get(LEVEL)", {"120", "7"}},
      {"two values", "local x, y = get(P_POS) return x, y", {"120", "340"}},
      {"no sword", "return get(EQUIP_SWORD_PLUS), get(EQUIP_SWORD_PLUS_MAX), get(EQUIP_SWORD_NAME)", {"0", "0", "'null'"}},
      {"a digit's skill button", "return get(SKILL_NAME_3), get(SKILL_NAME_X)", {"'wave'", "'null'"}},
      {"a skill's level", "return get(SKILL_LEVEL, 'wave'), get(SKILL_LEVEL, 'storm')", {"3", "-1"}},
      {"an owner without a name", "return get(OBJ_CHARA_NAME), get(CAN_ENTER)", {"'null'", "0"}},
      {"a character's layer", "return get(CHARA_LAYER, 'elder'), get(CHARA_LAYER, 'nobody')", {"2300", "-1"}},
      {"money and saved data", "return get(MONEY), get(SAVED_CHAPTER)", {money, "1"}},
  };
  run(cases);
  GameMainProbe::countAsIn(GameMain::EVENT_MAIN);
  // The comparison is made inside the script, so the test holds whatever number the script's
  // constant has and does not tie it to the C++ state's value.
  const ScriptCase stateCases[] = {{"the state in script numbers", "return get(GAME_STATE) == EVENT_MAIN", {"true"}}};
  run(stateCases);
  GameMainProbe::countAsIn(GameMain::FIELD);
  // Set directly on the HUD, which is where get(HIT) and get(DAMAGE) read the combo from.
  gameMain.getFieldState()->hud->comboCount = 4;
  gameMain.getFieldState()->hud->comboDamage = 90;
  const ScriptCase comboCases[] = {{"the combo the HUD keeps", "return get(HIT), get(DAMAGE)", {"4", "90"}}};
  run(comboCases);
}

TEST(EventPlayFunctions, GetOfNoLiveEventSaysSoAndGivesNothing) {
  const ScriptCase cases[] = {
      {"no event", "return get(EXE_VERSION)", {}, {"スクリプトが存在しない実体にアクセスしました"}},
  };
  runScriptCases(eventScriptModules, cases);
}

TEST_F(PlayFunctionsTest, ACursorKeyHeldRepeatsAfterTwentyFramesEveryFifth) {
  LuaState lua;
  registerModules(lua, eventScriptModules);
  ScriptOwner<Event>::set(lua, event);
  std::vector<int> fired;
  for (int frame = 1; frame <= 25; ++frame) {
    // Each call counts as one more frame of holding, which is why the pushed-frame count must
    // equal the loop's frame.
    holdKey(205, true);
    ASSERT_EQ(luaL_dostring(lua, "return get(KEY_RIGHT_ACTION), get(ANY_DIRECTION_KEY_ACTION), get(KEY_RIGHT_PUSHED_FRAME)"), 0);
    EXPECT_EQ(lua_tonumber(lua, -1), frame);
    // From the top of the stack down lie the frame count, the any-direction action and the right
    // key's action. With one direction held, the last two have to agree on every frame.
    EXPECT_EQ(lua_tonumber(lua, -2), lua_tonumber(lua, -3));
    if (lua_tonumber(lua, -3) == 1) fired.push_back(frame);
    lua_settop(lua, 0);
  }
  // The press itself fires on frame 1. Frame 20 is a multiple of five but still within the wait,
  // so the first repeat comes on frame 25.
  EXPECT_EQ(fired, (std::vector<int>{1, 25}));
}

TEST_F(PlayFunctionsTest, TheGroundUnderTheHeroineAndNoneInTheAir) {
  player->motion().setGroundLine(nullptr);
  const ScriptCase air[] = {
      {"in the air", "return get(GND_VEC), get(GND_ANG), get(GND_SLIP), get(GND_CANPASS)", {"0", "0", "0", "0"}},
  };
  run(air);
  auto line = std::make_shared<GroundLine>();
  line->begin = Coordinates(0, 100);
  // The direction carries the line's length, 300, but get(GND_VEC) answers it scaled to length 1:
  // 300 / 300 = 1 across and 0 down.
  line->direction = Coordinates(300, 0);
  line->slip = 0.5;
  line->canPass = true;
  player->motion().setGroundLine(line);
  const ScriptCase flat[] = {
      {"a flat floor drawn left to right", "local x, y = get(GND_VEC) return x, y, get(GND_ANG), get(GND_SLIP), get(GND_CANPASS)",
       {"1", "0", "0", "0.5", "1"}},
  };
  run(flat);
  // Takes the heroine off a line that belongs to this test and was never part of the map.
  player->motion().setGroundLine(nullptr);
}

// save() answers whether the play was kept: 1 once the file is written; 0
// when the write fails (with its line), and 0 for a play tied to no record,
// which keeps nothing (with a line naming where the script asked).
TEST_F(PlayFunctionsTest, ASaveAnswersWhetherThePlayWasKept) {
  std::filesystem::create_directories("SaveData");
  // The number -1 ties the play to no record, so save() has nowhere to keep it and answers 0 with
  // its line.
  gameMain.playData(-1, true);
  const ScriptCase unbound[] = {
      {"no record chosen", "return save()", {"0"}, {"case:1: save(): どの記録も選ばれていないので、ゲームは保存されませんでした"}}};
  run(unbound);
  gameMain.playData(1, true);
  const ScriptCase saved[] = {{"written", "return save()", {"1"}}};
  run(saved);
  EXPECT_NE(SaveDataManager::getSaveData(1), nullptr);
  // Stands in for the write and reports 0 bytes written, as a failing fwrite would, so the save
  // fails without touching the disk's state.
  SaveDataManager::fileWriter() = [](const void*, std::size_t, std::FILE*) -> std::size_t { return 0; };
  std::vector<std::string> lines;
  {
    platform::LogCapture capture;
    LuaState lua;
    registerModules(lua, eventScriptModules);
    eventscript::handPlays(lua, gameMain.plays());
    ASSERT_EQ(luaL_dostring(lua, "return save()"), 0);
    EXPECT_EQ(lua_tonumber(lua, -1), 0);
    lines = capture.lines();
  }
  // The writer is shared by the whole program, so it is reset before other tests save.
  SaveDataManager::fileWriter() = {};
  EXPECT_FALSE(lines.empty()) << "a failed save says why";
}

// Writing the save file takes milliseconds of the host's work, untimed
// against the script: a loop of saves is stopped by its count all the same,
// after a few dozen writes rather than a hundred thousand.
TEST_F(PlayFunctionsTest, ALoopOfSavesIsStoppedByItsCount) {
  std::filesystem::create_directories("SaveData");
  gameMain.playData(1, true);
  int writes = 0;
  // Counts the writes but still passes them on to fwrite, so the saves succeed and the loop is not
  // cut short by failures.
  SaveDataManager::fileWriter() = [&writes](const void* data, std::size_t size, std::FILE* f) {
    ++writes;
    return std::fwrite(data, 1, size, f);
  };
  {
    platform::LogCapture quiet;
    LuaState lua("saves.lua");
    registerModules(lua, eventScriptModules);
    eventscript::handPlays(lua, gameMain.plays());
    // Only compiles the loop and leaves it on the stack; callScript runs it, within the budget
    // declared in between.
    ASSERT_EQ(luaL_loadstring(lua, "for i = 1, 100000 do save() end"), 0);
    ScriptCallBudget budget;
    EXPECT_FALSE(callScript(lua, 0, 0, {"saves.luaの中身が不正です"}));
  }
  SaveDataManager::fileWriter() = {};
  EXPECT_GE(writes, 1);
  // Each save is charged kHostHeavyCallCost against the script's instruction budget, so the
  // quotient is the most saves one run can pay for. The lower bound shows that the loop did start.
  EXPECT_LE(writes, kScriptInstructionBudget / kHostHeavyCallCost);
}

// Every host function whose work takes milliseconds is priced so: a loop of
// it is stopped after a few dozen calls.
TEST_F(PlayFunctionsTest, LoopsOfHeavyHostCallsAreStoppedByTheirCount) {
  std::filesystem::create_directories("SaveData");
  gameMain.playData(1, true);
  for (const char* call : {"save()", "playData(1)", "copyData(1, 2)", "C_shop('s', 0, {})", "C_compose('x')"}) {
    SCOPED_TRACE(call);
    platform::LogCapture quiet;
    LuaState lua("heavy.lua");
    registerModules(lua, eventScriptModules);
    eventscript::handPlays(lua, gameMain.plays());
    // A global, so that it outlives the stopped chunk and can be read afterwards.
    ASSERT_EQ(luaL_dostring(lua, "n = 0"), 0);
    // n is set after the call returns, so it counts the calls that completed; one that raised an
    // error at once would leave it at 0 and fail the lower bound below.
    ASSERT_EQ(luaL_loadstring(lua, (std::string("for i = 1, 100000 do ") + call + " n = i end").c_str()), 0);
    {
      ScriptCallBudget budget;
      EXPECT_FALSE(callScript(lua, 0, 0, {"heavy.luaの中身が不正です"}));
    }
    lua_getglobal(lua, "n");
    EXPECT_GE(lua_tonumber(lua, -1), 1);
    EXPECT_LE(lua_tonumber(lua, -1), kScriptInstructionBudget / kHostHeavyCallCost);
  }
}
