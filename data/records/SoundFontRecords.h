// Music, sound-effect and font records.
#pragma once

#include <boost/serialization/export.hpp>
#include <boost/serialization/string.hpp>
#include <string>

#include "data/records/RecordBasics.h"

class BGMData : public ReleasableData {
 public:
  std::string directory;
  std::string fileName;
  int loopStartTime = 0;
  double masterVol = 1.0;
  // Not stored.
  int handle = -1;
  bool loaded = false;

  // Loads the music once (three play buffers); a failed load stays marked
  // loaded so that it is not tried again.
  bool load() override;
  bool release() override;
  std::string getPath() const override { return directory + fileName; }

  template <class Ar>
  void serialize(Ar& ar, const unsigned int) {
    using boost::serialization::make_nvp;
    ar& make_nvp("directory", directory);
    ar& make_nvp("fileName", fileName);
    ar& make_nvp("loopStartTime", loopStartTime);
    ar& make_nvp("masterVol", masterVol);
  }
};

struct SEData {
  std::string directory;
  std::string secondName;
  std::string fileName;
  double masterVol = 1.0;

  template <class Ar>
  void serialize(Ar& ar, const unsigned int) {
    using boost::serialization::make_nvp;
    ar& make_nvp("directory", directory);
    ar& make_nvp("secondName", secondName);
    ar& make_nvp("fileName", fileName);
    ar& make_nvp("masterVol", masterVol);
  }
};

struct FontData {
  std::string name;
  std::string faceName;
  int fontSize = -1;
  int alignment = 1;  // 0 left, 1 centre, 2 right
  int thick = 1;
  int fontType = -1;
  int spacex = 0;
  int spacey = 0;
  int maxCols = 100;
  int maxRows = 100;
  int R = 255;
  int G = 255;
  int B = 255;
  // Not stored.
  int handle = -1;
  int color = -1;  // the library's colour of R, G, B; set after reading
  bool loaded = false;

  // The library's colour value of R, G, B.
  int computeColor() const;
  // Creates the font once; a failure is reported and not tried again.
  void load();

  template <class Ar>
  void serialize(Ar& ar, const unsigned int) {
    using boost::serialization::make_nvp;
    ar& make_nvp("name", name);
    ar& make_nvp("faceName", faceName);
    ar& make_nvp("fontSize", fontSize);
    ar& make_nvp("alignment", alignment);
    ar& make_nvp("thick", thick);
    ar& make_nvp("fontType", fontType);
    ar& make_nvp("spacex", spacex);
    ar& make_nvp("spacey", spacey);
    ar& make_nvp("maxCols", maxCols);
    ar& make_nvp("maxRows", maxRows);
    ar& make_nvp("R", R);
    ar& make_nvp("G", G);
    ar& make_nvp("B", B);
    if constexpr (Ar::is_loading::value) color = computeColor();
  }
};

// Stored by value only (see MapRecords.h).
BOOST_CLASS_EXPORT_KEY2(BGMData, "BGMData")
