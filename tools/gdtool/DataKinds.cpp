#include <string>

#include "data/records/GameDataFilesSerialization.h"
#include "tools/gdtool/KindList.h"
#include "tools/gdtool/Kinds.h"

namespace gdtool {

void registerDataKinds() {
  // Files are read and written as stored: no constants behind sentinels, no
  // table refresh of items, nothing loaded.
  recordHooks() = RecordHooks{};
  forEachKind([]<class T>(const char* name, const std::string& logicalName, bool isPrefix) {
    registerKind(archiveKind<T>(name, logicalName, isPrefix));
  });
}

}  // namespace gdtool
