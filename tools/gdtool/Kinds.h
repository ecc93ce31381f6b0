// The kinds of data file gdtool knows: how to dump one as JSON and how to
// build one from a Lua data source. Every kind goes through the record's own
// serialize routine, so a kind is one line: archiveKind<StoredType>(...).
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "data/archive/ArchiveFiles.h"
#include "tools/gdtool/JsonOArchive.h"
#include "tools/gdtool/LuaIArchive.h"

namespace gdtool {

struct Kind {
  std::string name;         // as given to --as
  std::string logicalName;  // the name the game scrambles; empty when not under GameData
  bool isPrefix = false;    // logicalName is a folder ("MapData/"), one file per entry
  std::function<nlohmann::json(const std::string& path)> dump;
  // Reads the Lua value at `index` (`source` names it in errors) and writes
  // the archive to `outPath`.
  std::function<void(lua_State* L, int index, const std::string& source, const std::string& outPath)> build;
};

template <class T>
Kind archiveKind(std::string name, std::string logicalName, bool isPrefix = false) {
  Kind k;
  k.name = std::move(name);
  k.logicalName = std::move(logicalName);
  k.isPrefix = isPrefix;
  k.dump = [](const std::string& path) {
    T value{};
    readArchiveFile(path, value);
    return JsonOArchive::toJson(value);
  };
  k.build = [](lua_State* L, int index, const std::string& source, const std::string& outPath) {
    T value{};
    LuaIArchive ar(L, index, source);
    ar >> value;
    writeArchiveFile(outPath, value);
  };
  return k;
}

void registerKind(Kind kind);
const std::vector<Kind>& kinds();
const Kind* findKind(const std::string& name);
// The kind whose file a logical name is: an exact table name or inside a
// folder kind.
const Kind* kindForLogicalName(const std::string& logicalName);

// Registers every kind of the game's data files (KindList.h).
void registerDataKinds();

}  // namespace gdtool
