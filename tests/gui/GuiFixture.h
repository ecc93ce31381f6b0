// A recording platform and a fresh game state, and helpers that set the
// keyboard and mouse state of one update step directly.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/recording/RecordingPlatform.h"
#include "support/Records.h"
#include "support/Sounds.h"

class GuiFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Clears every key and mouse button (held and released counts 0).
  void clearInput();
  // The key was pressed this update (held 1) or released this update.
  void press(int code);
  void release(int code);
  void holdKey(int code, int frames);
  void pointer(int x, int y);
  // Left button: pressed this update, held for `frames`, released this update.
  void leftDown();
  void leftHeld(double frames);
  void leftUp();
  void rightDown();
  // Sound files played since the last call.
  std::vector<std::string> takePlayed() { return takePlayedSounds(*rp, playedSeen); }

  std::shared_ptr<platform::recording::RecordingPlatform> rp;
  std::size_t playedSeen = 0;
};
