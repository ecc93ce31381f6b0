// The record kinds: the seventeen tables, the map index, a map file and the
// save file.
#include "data/records/GameDataFiles.h"
#include "tools/gdtool/Kinds.h"

namespace gdtool {

void registerRecordKinds() {
  // Files are read and written as stored: no constants behind sentinels, no
  // table refresh of items, nothing loaded.
  recordHooks() = RecordHooks{};
  forEachTable([]<class Table>(const char* logicalName) {
    if (!findKind(logicalName)) registerKind(archiveKind<Table>(logicalName, logicalName));
  });
  registerKind(archiveKind<AllMapData>("mapdata", kMapIndexLogicalName));
  registerKind(archiveKind<MapFileData>("map", kMapFileLogicalPrefix, true));
  // Not under GameData: dumped (and built for tests) by kind name only.
  registerKind(archiveKind<AllSaveData>("save", ""));
}

}  // namespace gdtool
