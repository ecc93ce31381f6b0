// A clean game for the map tests: the recording platform, fresh singletons,
// a playing data, and builders for picture and map records.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/records/MapRecords.h"
#include "platform/Log.h"
#include "graphics/Image.h"
#include "platform/recording/RecordingPlatform.h"
#include "support/Records.h"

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

  std::shared_ptr<platform::recording::RecordingPlatform> rec;
  platform::LogCapture log;
  std::string root;
  std::string previousDir;
};
