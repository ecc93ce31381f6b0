// A recording platform, fresh input, sound and data singletons, and helpers
// that set the keyboard and mouse state of one update step directly.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/recording/RecordingPlatform.h"

class ImageData;

// Records in the facade's tables (made in GuiRecords.cpp).
void addFontRecord(const std::string& key, int spacex, int spacey, int alignment, int fontSize);
// A one-frame w x h picture record whose load makes its picture on the platform.
ImageData& addImageRecord(const std::string& dir, const std::string& file, int w, int h);
void clearRecordHooks();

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
  // Enters sound records for the names; the file is "se/" + name + ".ogg".
  void addSounds(const std::vector<std::string>& names);
  // Sound files played since the last call.
  std::vector<std::string> takePlayed();
  // A new update step for the sound controller's once-per-step rule.
  void nextStep();

  std::shared_ptr<platform::recording::RecordingPlatform> rp;
  std::size_t playedSeen = 0;
};
