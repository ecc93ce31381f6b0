// The records of the text tests, kept apart from the shell's geometry.
#include <boost/serialization/library_version_type.hpp>

#include "TextFixture.h"
#include "data/SolidDataTables.h"
#include "data/records/ImageRecords.h"
#include "data/records/RecordBasics.h"
#include "data/records/SoundFontRecords.h"
#include "graphics/Text.h"

namespace {
SolidDataFacade::Tables& tables() { return SolidDataFacade::getInstance()->tables(); }
}  // namespace

void addFontRecord(const std::string& key, int spacex, int spacey, int maxCols, int maxRows, int alignment,
                   int fontSize) {
  FontData f;
  f.name = key;
  f.faceName = "face";
  f.spacex = spacex;
  f.spacey = spacey;
  f.maxCols = maxCols;
  f.maxRows = maxRows;
  f.alignment = alignment;
  f.fontSize = fontSize;
  f.R = 10;
  f.G = 20;
  f.B = 30;
  // A later record under the same key replaces this one whole.
  tables().fontData[key] = f;
}

void addSheetRecord(const std::string& dir, const std::string& name, const std::vector<std::string>& rows,
                    int totalNum, int w, int h) {
  ImageTextData d;
  d.directory = dir;
  d.fileName = name;
  d.totalNum = totalNum;
  // The frames lie in one row: a totalNum of 10 makes a 10 by 1 split.
  d.xSplit = totalNum;
  d.ySplit = 1;
  d.xSize = w;
  d.ySize = h;
  d.rows = rows;
  tables().imageTextData[dir][name] = d;
}

const std::map<std::string, int>& loadSheetRecord(const std::string& dir, const std::string& name,
                                                  bool& loadedNow) {
  // The returned index is a reference into the facade's table, so it must not be used after the
  // facade is reset. An unknown name makes an empty record here.
  ImageTextData& d = tables().imageTextData[dir][name];
  loadedNow = loadImageTextData(d);
  return d.glyphIndex;
}

ImageData& addImageRecord(const std::string& dir, const std::string& file) {
  // The hook captures nothing and serves each picture record, not just this one. The loaded flag
  // makes a second load return false without asking the platform for another picture.
  recordHooks().loadImage = [](ImageData& d) {
    if (d.loaded) return false;
    d.loaded = true;
    d.frames.resize(1);
    d.frames[0].handle = platform::graphics().loadPicture(d.getPath());
    return true;
  };
  // An existing entry is updated in place, so its loaded flag and frames survive a second call.
  ImageData& d = tables().imageData[dir][file];
  d.directory = dir;
  d.fileName = file;
  return d;
}

int useCountOf(const ImageData& data) { return data.useCount; }
