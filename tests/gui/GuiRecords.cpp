// Records for the GUI tests, kept apart from the shell's geometry types.
#include <boost/serialization/library_version_type.hpp>

#include "GuiFixture.h"
#include "data/SolidDataTables.h"
#include "data/records/ImageRecords.h"
#include "data/records/RecordBasics.h"
#include "data/records/SoundFontRecords.h"

namespace {
SolidDataFacade::Tables& tables() { return SolidDataFacade::getInstance()->tables(); }
}  // namespace

void addFontRecord(const std::string& key, int spacex, int spacey, int alignment, int fontSize) {
  FontData f;
  f.name = key;
  f.faceName = "face";
  f.spacex = spacex;
  f.spacey = spacey;
  f.alignment = alignment;
  f.fontSize = fontSize;
  tables().fontData[key] = f;
}

ImageData& addImageRecord(const std::string& dir, const std::string& file, int w, int h) {
  recordHooks().loadImage = [](ImageData& d) {
    if (d.loaded) return false;
    d.loaded = true;
    d.frames.resize(1);
    d.frames[0].handle = platform::graphics().loadPicture(d.getPath());
    return true;
  };
  ImageData& d = tables().imageData[dir][file];
  d.directory = dir;
  d.fileName = file;
  d.totalNum = 1;
  d.xSize = w;
  d.ySize = h;
  return d;
}

void clearRecordHooks() { recordHooks().loadImage = nullptr; }
