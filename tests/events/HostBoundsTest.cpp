// What an event script makes through the game's own objects, call after
// call, stops at its bound: a few calls are kept as they are, a flood
// keeps the bound's worth and says so on the console once.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <lua.hpp>
#include <string>

#include "core/ScriptModule.h"
#include "game/world/balloons/SystemBalloon.h"
#include "data/SaveDataManager.h"
#include "data/SolidDataFacade.h"
#include "data/SolidDataTables.h"
#include "game/events/EventGame.h"
#include "game/events/EventScript.h"
#include "game/GameMain.h"
#include "services/graphics/Drawer.h"
#include "services/graphics/Logger.h"
#include "services/graphics/NumberDrawer.h"
#include "game/world/map/GroundLine.h"
#include "game/models/Inventory.h"
#include "game/models/Play.h"
#include "support/EventsFixture.h"

namespace {

struct Flood {
  const char* title;
  // One call; `i` counts the calls from 1.
  std::string call;
  // How many the collection holds.
  std::function<std::size_t()> size;
  std::size_t bound;
  // The console's line at the bound.
  std::string line;
};

class HostBoundsTest : public EventTest {
 protected:
  void SetUp() override {
    EventTest::SetUp();
    addPlainItems();
    SolidDataFacade::getInstance()->tables().charaData["frog"] = CharaData();
    addFont("LOG", 10, 20, 16);
    script("quiet", kQuietScript);
    event = makeEvent("quiet");
    gameMain.playData(1, true);
    SaveDataManager::getAllSaveData().saveDatas[1] = SaveData();
    log.clear();
  }
  void TearDown() override {
    event.reset();
    EventTest::TearDown();
  }

  // Runs `count` calls in the event's interpreter, within one budget.
  void calls(const std::string& call, int count, const std::string& place = "flood") {
    LuaState lua;
    ASSERT_TRUE(lua.get());
    registerModules(lua, eventScriptModules);
    ScriptOwner<Event>::set(lua, event);
    eventscript::handPlays(lua, gameMain.plays());
    const std::string chunk = "for i = 1, " + std::to_string(count) + " do " + call + " end";
    ASSERT_EQ(luaL_loadbuffer(lua, chunk.data(), chunk.size(), ("=" + place).c_str()), 0);
    ASSERT_EQ(lua_pcall(lua, 0, 0, 0), 0) << lua_tostring(lua, -1);
  }

  std::shared_ptr<Event> event;
};

TEST_F(HostBoundsTest, AFloodKeepsTheBoundsWorthAndSaysSoOnce) {
  MapMediator& hub = *gameMain.getMapMediator();
  auto lines = [&hub] {
    std::size_t n = 0;
    for (const auto& [owner, grounds] : hub.scriptGrounds)
      for (const auto& [id, ground] : grounds) n += ground->lines.size();
    return n;
  };
  // (The log first: the gains below write lines too; the parked swords
  // before the equipment list is full.)
  const Flood floods[] = {
      {"message-log lines", "gainItem('herb', ETC, 1)",
       [] { return Logger::getInstance()->getPending().size(); }, Logger::kMostPending,
       "message log: 200 lines are waiting; the oldest waiting lines give way to new ones"},
      {"parked swords", "gainAndEquipSword('blade') bufferSword()",
       [this] { return event->swordBuffer.size(); }, Event::kMostBufferedSwords,
       "event quiet: 256 swords are parked; no more are parked"},
      {"equipment", "gainItem('blade', SWORD, 1)",
       [] { return gameMain.play().inventory().equipment().size(); }, Inventory::kMostEntries,
       "items: the equipment list holds 999 entries; further gains are refused"},
      {"important items", "gainItem('key', IMP, 1)",
       [] { return gameMain.play().inventory().important().size(); }, Inventory::kMostEntries,
       "items: the important-item list holds 999 entries; further gains are refused"},
      {"damage numbers", "recover(1, 0)", [] { return NumberDrawer::getInstance()->numberCount(); },
       NumberDrawer::kMostNumbers, "damage numbers: 512 are up; new ones are not shown"},
      {"effects of the event", "effect('spark', i, 600, 1, 1, 0, 1, 100, 0, ADD)",
       [this] { return event->effects.size(); }, Event::kMostEffects,
       "event quiet: 256 effects are filed; new ones are not started"},
      {"queued commands", "C_wait(600)", [this] { return event->contents.size(); }, Event::kMostCommands,
       "event quiet: 256 commands are queued; new ones are not queued"},
      {"system balloons", "C_systemMessage(i, 640, 180, 0, 'x', 0, 0, 1)",
       [] { return gameMain.systemBalloonCount(); }, EventGame::kMostBalloons,
       "balloons: 64 system balloons are open; new ones are not opened"},
      {"choice balloons", "C_select(1, i, 0, 0, 0, 2, {1, 'a', 2, 'b'})",
       [] { return gameMain.selectBalloonCount(); }, EventGame::kMostBalloons,
       "balloons: 64 choice balloons are open; new ones are not opened"},
      {"notes", "C_noteBalloon('x', 1)", [] { return Drawer::getInstance()->overlayCount(); },
       Drawer::kMostOverlays, "notes: 32 are shown; new ones are not shown"},
      {"summoned enemies", "summonEnemy(i, 'frog', 100, 100, 0)", [&hub] { return hub.getEnemies().size(); },
       MapMediator::kMostEnemies, "enemies: 1024 are on the map; scripts summon no more"},
      {"script ground lines", "addGround(i, 0, 0, 10, 0, 0, 0, 0, 0, 0)", lines,
       MapMediator::kMostScriptGroundLines,
       "grounds: scripts' grounds hold 1024 lines; new ones are not laid"},
      {"map messages", "setMapMessage(0, 'k' .. i, i)", [&hub] { return hub.mapMessages.size(); },
       MapMediator::kMostMapMessages, "map messages: the board holds 4096 names; new names are not written"},
      {"flags", "setFlag('f' .. i, 1)",
       [] { return SaveDataManager::getPlayingData()->flagData.flags.size(); }, SaveDataManager::kMostFlags,
       "flags: the play holds 16384 flags; new names are not set"},
      {"save slots", "copyData(1, i + 1)", [] { return SaveDataManager::getAllSaveData().saveDatas.size(); },
       SaveDataManager::kMostSlots, "save data: the file holds 100 slots; new slots are not made"},
  };
  for (const Flood& f : floods) {
    SCOPED_TRACE(f.title);
    // Each flood at a place of its own (one place says at most a few
    // different lines, and the fixture lacks constants and fonts the
    // first calls complain of), with an empty queue (a full one refuses the
    // commands that open balloons and notes).
    event->contents.clear();
    event->blocking.clear();
    const std::size_t before = f.size();
    platform::LogCapture console;
    calls(f.call, 3, std::string(f.title) + " first");
    EXPECT_EQ(f.size(), before + 3);
    EXPECT_FALSE(console.contains(f.line));
    calls(f.call, static_cast<int>(f.bound) + 100, f.title);
    EXPECT_EQ(f.size(), f.bound);
    std::size_t said = 0;
    // Said with the calling script's place in front.
    for (const std::string& l : console.lines())
      said += l == std::string(f.title) + ":1: " + f.line;
    EXPECT_EQ(said, 1u) << ::testing::PrintToString(console.lines());
  }
}

// What is held already can change at the bound: a held name, slot or
// balloon id is written again.
TEST_F(HostBoundsTest, AFullCollectionStillChangesWhatItHolds) {
  MapMediator& hub = *gameMain.getMapMediator();
  calls("setMapMessage(0, 'k' .. i, 0)", static_cast<int>(MapMediator::kMostMapMessages) + 1);
  calls("setMapMessage(0, 'k1', 7)", 1);
  EXPECT_EQ(hub.getMapMessage("k1"), 7);
  calls("setFlag('f' .. i, 0)", static_cast<int>(SaveDataManager::kMostFlags) + 1);
  calls("setFlag('f1', 5)", 1);
  EXPECT_EQ(SaveDataManager::getFlag("f1"), 5);
  // A name past the length bound that a save brought along.
  const std::string held(100, 'h');
  SaveDataManager::getPlayingData()->flagData.flags[held] = 1;
  calls("setFlag(string.rep('h', 100), 6)", 1);
  EXPECT_EQ(SaveDataManager::getFlag(held), 6);
  calls("C_systemMessage(i, 640, 180, 0, 'x', 0, 0, 1)", static_cast<int>(EventGame::kMostBalloons) + 1);
  calls("C_systemMessage(1, 10, 20, 0, 'y', 0, 0, 1)", 1);
  EXPECT_EQ(gameMain.getSystemBalloon(1)->x, 10.0f);
}

// A script grows the save only as far as the flags' bounds allow: each
// name past 255 bytes is refused, and new names past the count or the
// bytes of names together, so the flags add at most kMostFlagNameBytes of
// names and kMostFlags lengths and values (2,000 flags with 64 KiB names
// once took the file from 687 bytes to 131 MB). Long names reach the
// bytes' bound (short ones reach the count's: the floods above).
TEST_F(HostBoundsTest, AScriptCannotPushTheSavePastTheFlagsBound) {
  const auto fileSize = [] { return std::filesystem::file_size(SaveDataManager::savePath()); };
  std::filesystem::create_directories(SaveDataManager::saveFolder());
  ASSERT_TRUE(SaveDataManager::save(gameMain.play()));
  const std::uintmax_t before = fileSize();
  calls("setFlag(string.rep('x', 65536) .. i, 1)", 2000);
  calls("setFlag(string.rep('n', 250) .. string.format('%05d', i), 1)", 5000);
  ASSERT_TRUE(SaveDataManager::save(gameMain.play()));
  // A flag is stored as its name's length, the name and the value; the
  // first one after the archive's few bytes that describe the entries.
  const std::uintmax_t most = 8 + SaveDataManager::kMostFlagNameBytes + SaveDataManager::kMostFlags * (4 + 4);
  EXPECT_LE(fileSize(), before + most);
  // The long names reached the bound: the file holds nearly all of it.
  EXPECT_GT(fileSize(), before + SaveDataManager::kMostFlagNameBytes - 2 * 255);
}

// The numbers of summoned enemies are followed while they live: those of
// enemies gone are forgotten once many pile up, a summons refused files
// nothing.
TEST_F(HostBoundsTest, NumbersOfSummonedEnemiesGoneAreForgotten) {
  calls("summonEnemy(i, 'frog', 100, 100, 0) deleteAllEnemies()", 1000);
  EXPECT_LE(event->summonedEnemies.size(), Event::kMostSummonNumbers);
  calls("summonEnemy(i, 'nobody', 100, 100, 0)", 10);
  EXPECT_LE(event->summonedEnemies.size(), Event::kMostSummonNumbers);
  calls("summonEnemy(7, 'frog', 100, 100, 0)", 1);
  calls("if checkAlive(7) ~= 1 then error('lost') end", 1);
}

}  // namespace
