#include <gtest/gtest.h>

#include "data/ArchiveTestRecord.h"

// A damaged file must end in ArchiveError or a record, never in a crash,
// another exception or a huge allocation.
TEST(Archive32, DamagedBytesNeverCrash) {
  const std::string good = writeArchive(makeTestRecord());
  int errors = 0;
  for (std::size_t i = 0; i < good.size(); ++i) {
    for (unsigned char v : {0x00, 0x01, 0x02, 0x7F, 0x80, 0xFE, 0xFF}) {
      if (static_cast<unsigned char>(good[i]) == v) continue;
      std::string bad = good;
      bad[i] = static_cast<char>(v);
      TestRecord r;
      try {
        readArchive(bad, r);
      } catch (const ArchiveError&) {
        ++errors;
      }
    }
  }
  EXPECT_GT(errors, 0);
}
