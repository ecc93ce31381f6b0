// libFuzzer target: any byte string read as every kind of data file gdtool
// knows (the tables, the map index, a map, the save). Whatever reads must
// write again, and what it writes must read back and write to the same
// bytes. Run with an allocation limit, a damaged count that makes the reader
// allocate far beyond the file is a finding too.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "data/archive/Archive32.h"
#include "tools/gdtool/KindList.h"

namespace {

struct Kind {
  const char* name;
  // The bytes read as this kind and written again; ArchiveError when they
  // do not read.
  std::function<std::string(std::string_view)> rewrite;
};
std::vector<Kind> kinds;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Read as stored, as gdtool does: nothing loaded, no table lookups.
  recordHooks() = RecordHooks{};
  gdtool::forEachKind([]<class T>(const char* name, const std::string&, bool) {
    kinds.push_back({name, [](std::string_view bytes) {
                       T value{};
                       readArchive(bytes, value);
                       return writeArchive(value);
                     }});
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (const Kind& kind : kinds) {
    std::string once;
    try {
      once = kind.rewrite(bytes);
    } catch (const ArchiveError&) {
      continue;  // not this kind, or damaged: refused cleanly
    }
    // From here on nothing may fail: the bytes are our own writing.
    const std::string twice = kind.rewrite(once);
    if (twice != once) {
      std::fprintf(stderr, "%s: written again, the bytes differ (%zu, then %zu bytes)\n", kind.name, once.size(),
                   twice.size());
      std::abort();
    }
  }
  return 0;
}
