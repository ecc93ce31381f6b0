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
