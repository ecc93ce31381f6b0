// Event script functions: the save slots. None needs the event; the play
// saved is the one the interpreter was handed, and a new one is started by
// the game (EventGame).
#include "game/events/EventScript.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include "core/ScriptBudget.h"
#include "core/Strings.h"
#include "data/SaveDataManager.h"
#include "data/SolidDataFacade.h"
#include "data/records/MapRecords.h"
#include "game/events/EventGame.h"
#include "game/models/Play.h"

namespace {

int save(lua_State* L);
int playData(lua_State* L);
int copyData(lua_State* L);
int deleteData(lua_State* L);
int getSaveDataInfo(lua_State* L);

constexpr LuaFunction kSaveFunctions[] = {
    {"save", save},         {"playData", playData},
    {"copyData", copyData}, {"deleteData", deleteData},
    {"getSaveDataInfo", getSaveDataInfo},
};

}  // namespace

constinit const ScriptModule eventSaveFunctions{"save data", kSaveFunctions};

namespace {

// save(): whether the play was kept and the file written (a failed write
// keeps the old file and says so, so a save point can tell the player). A
// play tied to no record keeps nothing: the file is written again for the
// copies and deletions made since, and the answer is 0, with a line, so
// that no save point tells the player a journey was kept when it was not.
int save(lua_State* L) {
  spendScriptBudget(kHostHeavyCallCost);
  const bool written = SaveDataManager::save(eventscript::play(L));
  if (written) {
    std::error_code error;
    const std::uintmax_t bytes = std::filesystem::file_size(SaveDataManager::savePath(), error);
    if (!error) spendScriptBudget(static_cast<long>(std::min<std::uintmax_t>(bytes / kHostBytesWrittenPerUnit, LONG_MAX)));
  }
  if (SaveDataManager::getCurrentSlot() < 0) {
    reportMistake(atScriptPlace(L, "save(): どの記録も選ばれていないので、ゲームは保存されませんでした"));
    return answer(L, 0);
  }
  return answer(L, written ? 1.0 : 0.0);
}

// playData(slot): a new play goes on from the slot over the scene as it is;
// the script moves the heroine to the saved place itself.
int playData(lua_State* L) {
  spendScriptBudget(kHostHeavyCallCost);
  EventGame::current().playData(argInt(L, 1), true);
  return answerNothing(L);
}

// copyData(from, to): the file is written by the next save.
int copyData(lua_State* L) {
  spendScriptBudget(kHostHeavyCallCost);
  SaveDataManager::copyData(argInt(L, 1), argInt(L, 2));
  return answerNothing(L);
}

// deleteData(slot): the file is written by the next save.
int deleteData(lua_State* L) {
  SaveDataManager::deleteData(argInt(L, 1));
  return answerNothing(L);
}

std::string fullWidth(int v) { return toNarrowString(intToFullWidthWString(v)); }

// getSaveDataInfo(slot): map, chapter, level, the live heroine's next-level
// experience and hit points; five "-" for an empty slot. A map missing from
// the index shows by its raw name.
int getSaveDataInfo(lua_State* L) {
  const SaveData* data = SaveDataManager::getSaveData(argInt(L, 1));
  lua_settop(L, 0);
  if (!data) {
    for (int i = 0; i < 5; ++i) lua_pushstring(L, "-");
    return 5;
  }
  const MapData* map = SolidDataFacade::getInstance()->getMapData(data->getMapName());
  const std::string mapName = map ? toNarrowString(map->getDisplayName()) : data->getMapName();
  for (const std::string& text : {mapName, fullWidth(data->getChapter()), fullWidth(data->getLevel()),
                                  fullWidth(getPlayerNextLevelExp()), fullWidth(data->getHP())})
    lua_pushlstring(L, text.data(), text.size());
  return 5;
}

}  // namespace
