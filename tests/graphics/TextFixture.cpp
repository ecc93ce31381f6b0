#include "TextFixture.h"

#include "data/records/SoundFontRecords.h"
#include "platform/Services.h"
#include "support/GameReset.h"

FontData& addTextFont(const std::string& key, int spacex, int spacey, int maxCols, int maxRows, int alignment,
                      int fontSize) {
  FontData& f = addFont(key, spacex, spacey, fontSize);
  f.maxCols = maxCols;
  f.maxRows = maxRows;
  f.alignment = alignment;
  f.R = 10;
  f.G = 20;
  f.B = 30;
  return f;
}

void TextFixture::SetUp() {
  rec = platform::recording::installRecording();
  resetGameState();
}

void TextFixture::TearDown() {
  resetGameState();
  platform::uninstall();
}
