#include <string>
#include <type_traits>

#include "data/records/GameDataFilesSerialization.h"
#include "tools/gdtool/KindList.h"
#include "tools/gdtool/Kinds.h"

namespace gdtool {

void registerDataKinds() {
  // Files are read and written as stored: no constants behind sentinels, no
  // table refresh of items, nothing loaded.
  recordHooks() = RecordHooks{};
  forEachKind([]<class T>(const char* name, const std::string& logicalName, bool isPrefix) {
    Kind kind = archiveKind<T>(name, logicalName, isPrefix);
    if constexpr (std::is_same_v<T, AllMapData>) {
      // The index's sources are commonly the maps' own, whole: each map is
      // checked in the full layout (every field known, every type right),
      // then the index is read in its summary layout, which passes over
      // what it does not hold.
      kind.build = [](lua_State* L, int index, const std::string& source, const std::string& outPath) {
        {
          FullMapLayout full;
          AllMapData whole;
          LuaIArchive(L, index, source) >> whole;
        }
        AllMapData summary{};
        LuaIArchive(L, index, source, false) >> summary;
        writeArchiveFile(outPath, summary);
      };
    }
    registerKind(std::move(kind));
  });
}

}  // namespace gdtool
