// Every kind of data file gdtool knows, as its stored type: calls
// f.template operator()<StoredType>(kindName, logicalName, isPrefix). The
// tool registers its kinds from this list, and the archive fuzzer reads
// every kind from it without the tool's JSON and Lua archives.
#pragma once

#include <string>

#include "data/records/GameDataFiles.h"

namespace gdtool {

template <class F>
void forEachKind(F&& f) {
  forEachTable([&]<class Table>(const char* logicalName) {
    f.template operator()<Table>(logicalName, std::string(logicalName), false);
  });
  f.template operator()<GameInfo>("GameInfo", std::string(kGameInfoLogicalName), false);
  f.template operator()<AllMapData>("mapdata", std::string(kMapIndexLogicalName), false);
  f.template operator()<MapFileData>("map", kMapFileLogicalPrefix, true);
  // Not under GameData: dumped (and built for tests) by kind name only.
  f.template operator()<AllSaveData>("save", std::string(), false);
}

}  // namespace gdtool
