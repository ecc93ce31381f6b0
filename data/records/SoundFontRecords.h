// Music, sound-effect and font records.
#pragma once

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
  void serialize(Ar& ar, unsigned int version);
};

struct SEData {
  std::string directory;
  std::string secondName;
  std::string fileName;
  double masterVol = 1.0;

  template <class Ar>
  void serialize(Ar& ar, unsigned int version);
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
  void serialize(Ar& ar, unsigned int version);
};
