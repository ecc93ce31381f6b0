// A clean game for loop, state and sound tests: a scratch game root, the
// recording platform and the whole game state reset, with the two music
// records the start-up state asks for.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "data/SaveDataManager.h"
#include "data/SolidDataFacade.h"
#include "game/GameMain.h"
#include "game/GameState.h"
#include "services/graphics/Drawed.h"
#include "platform/Log.h"
#include "platform/recording/RecordingPlatform.h"
#include "support/GameRoot.h"
#include "support/Records.h"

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
  void update() override { stepFrames.push_back(gameMain.getFrameCount()); }
  void enter() override { ++enters; }
  void leave() override { ++leaves; }
  bool wantsFastForward() override { return hurry; }

  std::vector<unsigned> stepFrames;
  int enters = 0;
  int leaves = 0;
  bool hurry = false;
};

class GameFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs the loop until `frames` frames have been shown. On the first frame's
  // drawing the probe becomes the current state with `kind` (the loop always
  // starts in the start-up state), unless `kind` is -1. `each` runs on every
  // pass. The start-up state's first step loads the tables written from the
  // facade (see writeGameDataFiles).
  int runFrames(unsigned frames, int kind, std::function<void()> each = {});

  // The configuration of the play in progress; a default play (scene kept)
  // is started when there is none.
  SaveData::ConfigData& playingConfig();

  // The working directory while the test runs.
  std::unique_ptr<ScratchGameRoot> root;
  std::shared_ptr<platform::recording::RecordingPlatform> rec;
  std::shared_ptr<ProbeState> probe = std::make_shared<ProbeState>();
  platform::LogCapture log;
  // Drawer passes per displayed frame (index = frameCount).
  std::vector<int> passes;
};
