// Items on the recording platform with the game's item presenter, and
// builders of their table records.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/records/ItemRecords.h"
#include "data/records/Items.h"
#include "platform/Log.h"
#include "platform/recording/RecordingPlatform.h"

class WindowImage;

class ItemFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Records entered in the facade's tables (and its item table).
  SwordData& sword(const std::string& name, int atk = 10, int max = 10);
  StarData& star(const std::string& name);
  AcceData& accessory(const std::string& name);
  EtcData& etc(const std::string& name, const std::string& explanation = "よくある実");
  ImportantData& important(const std::string& name);
  ConsumeData& consume(const std::string& name, const std::string& script);
  // Enters the item table again after records changed.
  void refreshItemTable();

  // A window's rows as text: text elements' lines joined by "\n", an icon
  // as "[icon]", an empty row as "".
  static std::vector<std::wstring> rowsOf(const WindowImage& window);
  // The colour of the text element of row i.
  static int colourOf(const WindowImage& window, std::size_t i);
  // Sound files played since the last call.
  std::vector<std::string> takePlayed();

  std::shared_ptr<platform::recording::RecordingPlatform> rp;
  platform::LogCapture log;
  std::size_t playedSeen = 0;
};
