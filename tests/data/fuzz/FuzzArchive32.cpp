// libFuzzer target: any byte string read as every kind of data file gdtool
// knows (the tables, the map index, a map, the save). Whatever reads must
// write again, and what it writes must read back and write to the same
// bytes. Run with an allocation limit, a damaged count that makes the reader
// allocate far beyond the file is a finding too.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tools/gdtool/Kinds.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gdtool::registerDataKinds();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (const gdtool::Kind& kind : gdtool::kinds()) {
    if (!kind.rewrite) continue;
    std::string once;
    try {
      once = kind.rewrite(bytes);
    } catch (const ArchiveError&) {
      continue;  // not this kind, or damaged: refused cleanly
    }
    // From here on nothing may fail: the bytes are our own writing.
    const std::string twice = kind.rewrite(once);
    if (twice != once) {
      std::fprintf(stderr, "%s: written again, the bytes differ (%zu, then %zu bytes)\n", kind.name.c_str(),
                   once.size(), twice.size());
      std::abort();
    }
  }
  return 0;
}
