// A clean game for loop, state and sound tests: the recording platform, fresh
// singletons and a fresh GameMain, with small sound tables.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/SaveDataManager.h"
#include "data/SolidDataFacade.h"
#include "data/SolidDataLoader.h"
#include "title/HomeMenu.h"
#include "hud/PGauge.h"
#include "menu/GameMenu.h"
#include "platform/Log.h"
#include "platform/recording/RecordingPlatform.h"
#include "graphics/Camera.h"
#include "graphics/Drawed.h"
#include "graphics/Drawer.h"
#include "core/FrameClock.h"
#include "game/GameMain.h"
#include "game/GameState.h"
#include "input/Keyboard.h"
#include "graphics/Logger.h"
#include "input/Mouse.h"
#include "audio/SoundControler.h"

// Runs a function on every Drawer pass (drawn or advance-only).
class PassHook : public Drawed<PassHook> {
 public:
  explicit PassHook(std::function<void()> f) : f(std::move(f)) {}
  void draw() override {}
  void update() override { f(); }
  double getDepth() const override { return 1.0; }
  int getLayer() const override { return 0; }
  bool isScreenSpace() const override { return true; }
  std::function<void()> f;
};

// A state that notes the displayed frame of each of its steps.
class ProbeState : public GameState {
 public:
  void update() override { stepFrames.push_back(gameMain.frameCount); }
  void enter() override { ++enters; }
  void leave() override { ++leaves; }
  bool wantsFastForward() override { return hurry; }

  std::vector<unsigned> stepFrames;
  int enters = 0;
  int leaves = 0;
  bool hurry = false;
};

// Records for the sound tables.
void addSE(const std::string& key, const std::string& file, double masterVol = 1.0,
           const std::string& secondName = "");
void addBGM(const std::string& key, const std::string& file, double masterVol = 1.0);
void addMapBGM(const std::string& mapName, const std::string& bgmName);
// A one-frame picture record.
void addPicture(const std::string& directory, const std::string& file, int width, int height);
// The facade's picture and sound tables and map index as the game folder's data files
// (every other table empty), so that the real loader reads them back.
void writeGameDataFiles();

class GameShellTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs the loop until `frames` frames have been shown. On the first frame's
  // drawing the probe becomes the current state with `kind` (the loop always
  // starts in the start-up state), unless `kind` is -1. `each` runs on every
  // pass.
  int runFrames(unsigned frames, int kind, std::function<void()> each = {});

  // The configuration of the play in progress; a default play (scene kept)
  // is started when there is none.
  SaveData::ConfigData& playingConfig();

  // A scratch game folder ("GameData/", "SaveData/"), the working directory
  // while the test runs.
  std::filesystem::path root;
  std::filesystem::path previousDir;

  std::shared_ptr<platform::recording::RecordingPlatform> rec;
  std::shared_ptr<ProbeState> probe = std::make_shared<ProbeState>();
  platform::LogCapture log;
  // Drawer passes per displayed frame (index = frameCount).
  std::vector<int> passes;
};
