// The recording platform and a fresh game state for the text, number, log
// and shape tests; records come from the shared builders.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/Log.h"
#include "platform/recording/RecordingPlatform.h"
#include "support/Records.h"

struct FontData;

// The font of the text tests: its colour (10, 20, 30) is no default, so the
// draws show that it is passed on.
FontData& addTextFont(const std::string& key, int spacex, int spacey, int maxCols, int maxRows, int alignment,
                      int fontSize);

class TextFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::shared_ptr<platform::recording::RecordingPlatform> rec;
  platform::LogCapture log;
};
