// Kept apart from the camera and bodies of ImageTestSupport.cpp: the record
// headers' geometry helpers clash with the shell's.
#include "ImageTestSupport.h"
#include "data/SolidDataFacade.h"
#include "data/records/SoundFontRecords.h"

namespace imagetest {

void addSound(const std::string& name) {
  SEData d;
  d.directory = "se/";
  d.fileName = name + ".ogg";
  SolidDataFacade::getInstance()->addSEData(name, d);
}

}  // namespace imagetest
