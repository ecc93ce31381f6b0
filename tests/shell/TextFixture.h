// A recording platform, a fresh data facade and fresh drawing singletons for
// the text, number, log and shape tests, with the records they put in the
// facade. The records are made in TextRecords.cpp: their headers bring their
// own point types, which the shell's geometry also defines.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/recording/RecordingPlatform.h"

class ImageData;

void addFontRecord(const std::string& key, int spacex, int spacey, int maxCols, int maxRows, int alignment,
                   int fontSize);
void addSheetRecord(const std::string& dir, const std::string& name, const std::vector<std::string>& rows,
                    int totalNum, int w, int h);
// Loads a sheet record; its glyph table, and whether it loaded now.
const std::map<std::string, int>& loadSheetRecord(const std::string& dir, const std::string& name,
                                                  bool& loadedNow);
// A one-frame picture record whose load makes its picture on the platform.
ImageData& addImageRecord(const std::string& dir, const std::string& file);
int useCountOf(const ImageData& data);
void setConstant(const std::string& name, double value);

class TextFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::shared_ptr<platform::recording::RecordingPlatform> rec;
  platform::LogCapture log;
};
