// A title screen over the recording platform, with the title pictures and
// the "GUI" font in the data tables.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "game/screens/title/HomeMenu.h"
#include "platform/recording/RecordingPlatform.h"

// Whether a title picture is registered for drawing.
bool shown(const std::shared_ptr<GUIImage>& image);

class TitleTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // One title update with a left click (or none) in it; input flags are
  // cleared afterwards, as the next frame's refresh would.
  void step(bool click = false);
  void steps(int n) {
    for (int i = 0; i < n; ++i) step();
  }

  std::shared_ptr<platform::recording::RecordingPlatform> rp;
  std::shared_ptr<HomeMenu> home;
};
