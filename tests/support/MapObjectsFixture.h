// A clean game for the map tests: the recording platform, fresh singletons,
// a playing data, and builders for picture and map records.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/records/MapRecords.h"
#include "platform/Log.h"
#include "services/graphics/Image.h"
#include "platform/recording/RecordingPlatform.h"
#include "support/Records.h"

class Enemy;
class Event;
class Player;

// A map record entered in the map index, its full data counted as read.
MapData& addFullMap(const std::string& name);
PortalData portalTo(const std::string& nextMap, int nextIndex, int x, int y);
// An enemy record driven by the AI script `aiName` (its step function
// `aiFunc`), with 30 HP and one attack skill on X, `skill`, whose script is
// "skill/" + `skillScript` + ".lua".
void addScriptedEnemy(const std::string& name, const std::string& aiName, const std::string& aiFunc,
                      const std::string& skill, const std::string& skillScript);

class MapTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A live hub of the map with a player at (x, y).
  std::shared_ptr<Player> startHub(const std::string& mapName, double x, double y);
  // A file of the scratch game folder.
  void writeFile(const std::string& path, const std::string& text);
  // A script of the game data, stored under its scrambled name.
  void writeScript(const std::string& stored, const std::string& text);
  // Event 1 of a map character "mura", running the script "event/NAME.lua"
  // written from `text`.
  std::shared_ptr<Event> startScriptEvent(const std::string& name, const std::string& text);
  // An enemy `enemy` at (600, 300) whose AI script is "game/world/ai/NAME.lua" (its
  // step function NAMEai) and whose skill (NAMEskill) runs "skill/NAME.lua".
  std::shared_ptr<Enemy> makeScriptedEnemy(const std::string& enemy, const std::string& name,
                                           const std::string& aiScript, const std::string& skillScript);

  std::shared_ptr<platform::recording::RecordingPlatform> rec;
  platform::LogCapture log;
  std::string root;
  std::string previousDir;
};
