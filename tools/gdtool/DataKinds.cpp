#include <map>
#include <string>

#include "tools/gdtool/Kinds.h"

namespace gdtool {

void registerRecordKinds();  // RecordKinds.cpp

// One line per data file kind; tables are named by their logical name.
void registerDataKinds() {
  registerKind(archiveKind<std::map<std::string, double>>("ConstData", "ConstData"));
  registerKind(archiveKind<std::map<int, int>>("ExpData", "ExpData"));
  registerRecordKinds();
}

}  // namespace gdtool
