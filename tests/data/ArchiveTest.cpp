/*
 * Pins down the 32-bit binary archive format and how its reader behaves on bad data. Stored
 * fixtures and literal byte strings fix the exact layout, while round trips of a filled TestRecord
 * show that the fields survive writing and reading. Derived record types write older or newer
 * class versions, and patched, truncated or miscounted archives must raise ArchiveError. Several
 * of those tests put marker values in the target first, to see that a failed read leaves it as it
 * was.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "data/ArchiveTestRecord.h"
#include "support/BuildPaths.h"

namespace {

// Binary mode keeps the bytes exactly as stored. A file that can't be opened is reported as a
// failure and gives an empty string, so the caller goes on and fails in its own checks.
std::string fixture(const std::string& name) {
  std::ifstream in(std::string(LAKESONG_FIXTURES) + "/archive32/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Floating-point fields are compared exactly, since the archive stores their bytes rather than
// text. sameShared is not compared here; the round-trip test checks its identity with shared.
void expectSameRecord(const TestRecord& a, const TestRecord& b) {
  EXPECT_EQ(a.baseValue, b.baseValue);
  EXPECT_EQ(a.name, b.name);
  EXPECT_EQ(a.caption, b.caption);
  EXPECT_EQ(a.flag, b.flag);
  EXPECT_EQ(a.level, b.level);
  EXPECT_EQ(a.rate, b.rate);
  EXPECT_EQ(a.scale, b.scale);
  EXPECT_EQ(a.part, b.part);
  EXPECT_EQ(a.numbers, b.numbers);
  EXPECT_EQ(a.parts, b.parts);
  EXPECT_EQ(a.words, b.words);
  EXPECT_EQ(a.byName, b.byName);
  EXPECT_EQ(a.byId, b.byId);
  EXPECT_EQ(a.named, b.named);
  // ASSERT leaves this helper when only one side has a part, so the dereference below never meets
  // a null pointer. The calling test carries on.
  ASSERT_EQ(bool(a.shared), bool(b.shared));
  if (a.shared) {
    EXPECT_EQ(*a.shared, *b.shared);
  }
  EXPECT_EQ(a.none, nullptr);
  EXPECT_EQ(b.none, nullptr);
  EXPECT_EQ(a.added, b.added);
}

// The bytes after the 36-byte header.
std::string body(const std::string& archive) { return archive.substr(36); }

}  // namespace

TEST(Archive32, ReadsAndRewritesTheFixturesByteForByte) {
  const std::string constBytes = fixture("const-table.bin");
  std::map<std::string, double> constants;
  readArchive(constBytes, constants);
  const std::map<std::string, double> expectedConstants = {
      {"GRAVITY", 0.5}, {"HP_FIRST", 120.0}, {"JUMP_COF", -3.25}, {"SKIP_SPEED", 4.0}};
  EXPECT_EQ(constants, expectedConstants);
  // Writes the map typed in above, not the loaded one, so a mistake that reader and writer have in
  // common can't cancel itself out.
  EXPECT_EQ(writeArchive(expectedConstants), constBytes);

  const std::string expBytes = fixture("exp-table.bin");
  std::map<int, int> exp;
  readArchive(expBytes, exp);
  const std::map<int, int> expectedExp = {{2, 10}, {3, 30}, {4, 65}, {100, 999999}};
  EXPECT_EQ(exp, expectedExp);
  EXPECT_EQ(writeArchive(expectedExp), expBytes);
}

// The expected strings are given explicit lengths because they contain NUL bytes: 4 + 2 * 4 = 12
// for the ints, 4 + 2 = 6 for the string and 4 + 3 * 2 = 10 for the wide one, where 'A' is one
// unit and U+1F30A the two units D83C and DF0A.
TEST(Archive32, CountsLengthsAndWideStringsAreThirtyTwoBit) {
  // A vector of a primitive has no class information: 4-byte count, then the
  // ints as one block with no item version.
  EXPECT_EQ(body(writeArchive(std::vector<int>{1, 2})), std::string("\2\0\0\0"
                                                                    "\1\0\0\0"
                                                                    "\2\0\0\0",
                                                                    12));
  // A string is primitive: 4-byte length and the bytes.
  EXPECT_EQ(body(writeArchive(std::string("ab"))), std::string("\2\0\0\0ab", 6));
  // A wide string counts UTF-16 units: U+1F30A is a surrogate pair.
  EXPECT_EQ(body(writeArchive(std::wstring(L"A\U0001F30A"))), std::string("\3\0\0\0"
                                                                          "A\0"
                                                                          "\x3C\xD8"
                                                                          "\x0A\xDF",
                                                                          10));
}

TEST(Archive32, RecordRoundTripKeepsEveryFieldAndSharedPointers) {
  const TestRecord original = makeTestRecord();
  const std::string bytes = writeArchive(original);
  TestRecord loaded;
  readArchive(bytes, loaded);
  expectSameRecord(original, loaded);
  EXPECT_EQ(loaded.shared, loaded.sameShared);  // tracked: one object again
  EXPECT_EQ(writeArchive(loaded), bytes);

  const TestRecord empty;
  TestRecord loadedEmpty;
  // The stored level is 1, the constructor's value. Starting from 99 shows that it was really read
  // and not just left alone.
  loadedEmpty.level = 99;
  readArchive(writeArchive(empty), loadedEmpty);
  expectSameRecord(empty, loadedEmpty);
}

TEST(Archive32, FileFormsReplaceTheFileAndNameItInErrors) {
  const auto dir = std::filesystem::path(LAKESONG_BINARY_DIR) / "archive32-test";
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "record.bin").string();
  // A different, smaller object is written first, so the second write has an existing file to
  // replace.
  writeArchiveFile(path, std::map<int, int>{{1, 1}});
  writeArchiveFile(path, makeTestRecord());
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
  TestRecord loaded;
  readArchiveFile(path, loaded);
  expectSameRecord(makeTestRecord(), loaded);

  // Neither a missing file nor a folder is read; both are named.
  for (const std::string& bad : {(dir / "missing.bin").string(), dir.string()}) {
    try {
      readArchiveFile(bad, loaded);
      ADD_FAILURE() << bad << ": no error";
    } catch (const ArchiveError& e) {
      // rfind() with position 0 can only match at the start, so this tests that the message begins
      // with the path and a colon.
      EXPECT_EQ(std::string(e.what()).rfind(bad + ": ", 0), 0u) << e.what();
    }
  }
  // Nor is a link where the temporary file is made written through.
  const std::string outside = (dir / "outside").string();
  // The unnamed stream is closed at the end of the statement, so "kept" is on disk before the link
  // is made.
  std::ofstream(outside) << "kept";
  std::filesystem::create_symlink(outside, path + ".tmp");
  writeArchiveFile(path, makeTestRecord());
  std::ifstream in(outside);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "kept");
  std::filesystem::remove_all(dir);
}

// The same record before the newer field was added, and a future one.
struct TestRecordOld : TestRecord {
  // Without a BOOST_CLASS_VERSION of its own this type is stored as version 0, and passing 0 on
  // leaves out `added`. The bytes are therefore those of a version 0 TestRecord and can be read as
  // one.
  template <class Ar>
  void serialize(Ar& ar, const unsigned int) {
    TestRecord::serialize(ar, 0);
  }
};
// Stored as version 2 but with just the fields of version 1, so only the version number can make a
// reader of TestRecord refuse it.
struct TestRecordFuture : TestRecord {
  TestRecordFuture() : TestRecord(makeTestRecord()) {}
  template <class Ar>
  void serialize(Ar& ar, const unsigned int) {
    TestRecord::serialize(ar, 1);
  }
};
BOOST_CLASS_VERSION(TestRecordFuture, 2)

TEST(Archive32, OlderClassVersionLacksTheNewerField) {
  TestRecordOld old;
  // Only the base part is assigned, as makeTestRecord() returns a plain TestRecord. Its `added` of
  // 77 must not turn up in the loaded record.
  static_cast<TestRecord&>(old) = makeTestRecord();
  TestRecord loaded;
  readArchive(writeArchive(old), loaded);
  EXPECT_EQ(loaded.added, -1);  // constructor value
  EXPECT_EQ(loaded.parts, makeTestRecord().parts);
}

// A part stored by a newer program, behind a pointer.
struct TestPartFuture : TestPart {
  // Writes the same two fields as TestPart, so the higher class version is the only difference a
  // reader can object to.
  template <class Ar>
  void serialize(Ar& ar, const unsigned int) {
    TestPart::serialize(ar, 0);
  }
};
BOOST_CLASS_VERSION(TestPartFuture, 1)

template <class P>
struct PointerHolder {
  // With the part behind a pointer, its class version is met while the pointer is loaded, a
  // separate path from that of a record read by value.
  std::shared_ptr<P> p;
  template <class Ar>
  void serialize(Ar& ar, const unsigned int) {
    ar& BOOST_SERIALIZATION_NVP(p);
  }
};

TEST(Archive32, BadInputRaisesOneErrorAndLeavesTheTargetAlone) {
  const std::string good = fixture("const-table.bin");
  // Overwrites bytes in place and keeps the length, so the offsets stay valid. The map's count is
  // at 41, after the 36-byte header and 5 bytes of class information; the first key's length is at
  // 54, after the count (4), the item version (4) and the pair's class information (5).
  auto patched = [&](std::size_t at, const std::string& bytes) {
    std::string s = good;
    s.replace(at, bytes.size(), bytes);
    return s;
  };
  PointerHolder<TestPartFuture> futurePart;
  futurePart.p = std::make_shared<TestPartFuture>();

  // Picks the target type by flag: with neither set, the bytes are read as the map of constants.
  struct Case {
    const char* what;
    std::string bytes;
    const char* message;     // a fragment of the error
    bool asRecord = false;   // read as TestRecord
    bool asPointer = false;  // read as PointerHolder<TestPart>
  };
  const std::vector<Case> cases = {
      {"empty file", "", "ends early"},
      {"wrong signature", patched(4, "X"), "signature"},
      {"wrong signature length", patched(0, "\x15"), "signature"},
      {"newer library version", patched(26, "\x0B"), "library version 11"},
      {"64-bit layout", patched(29, "\x08"), "32-bit"},
      {"big-endian", patched(32, std::string("\0\0\0\1", 4)), "32-bit"},
      {"huge map count", patched(41, "\xFF\xFF\xFF\xFF"), "collection count 4294967295"},
      {"huge string length", patched(54, "\xFF\xFF\xFF\x7F"), "string length"},
      {"bytes after the object", good + "x", "left over"},
      {"newer class version", writeArchive(TestRecordFuture{}), "stored class version 2", true},
      {"newer class version behind a pointer", writeArchive(futurePart), "stored class version 1", false,
       true},
  };
  for (const Case& c : cases) {
    // Fresh targets with recognisable contents for each case; all three are checked afterwards,
    // although only one is handed to the reader.
    std::map<std::string, double> out = {{"kept", 1.0}};
    TestRecord record;
    record.level = 99;
    PointerHolder<TestPart> holder;
    try {
      if (c.asRecord) {
        readArchive(c.bytes, record);
      } else if (c.asPointer) {
        readArchive(c.bytes, holder);
      } else {
        readArchive(c.bytes, out);
      }
      // Reached only when nothing was thrown. It records the failure without leaving the loop, so
      // the remaining cases still run.
      ADD_FAILURE() << c.what << ": no error";
    } catch (const ArchiveError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
    }
    EXPECT_EQ(out, (std::map<std::string, double>{{"kept", 1.0}})) << c.what;
    EXPECT_EQ(record.level, 99) << c.what;
    EXPECT_EQ(holder.p, nullptr) << c.what;
  }

  // A bool byte other than 0 or 1.
  std::string badFlag = writeArchive(true);
  // The bool is the last thing written, so its single byte is the last one of the archive.
  badFlag.back() = 2;
  bool flag = false;
  EXPECT_THROW(readArchive(badFlag, flag), ArchiveError);
}

TEST(Archive32, EveryTruncationIsAnError) {
  const std::vector<std::string> files = {fixture("const-table.bin"), fixture("exp-table.bin"),
                                          writeArchive(makeTestRecord())};
  for (std::size_t f = 0; f < files.size(); ++f) {
    // Tries every proper prefix, from no bytes at all up to one short of the whole file.
    for (std::size_t n = 0; n < files[f].size(); ++n) {
      TestRecord record;
      std::map<std::string, double> constants;
      std::map<int, int> exp;
      const std::string_view cut(files[f].data(), n);
      if (f == 0) {
        EXPECT_THROW(readArchive(cut, constants), ArchiveError) << n;
      }
      if (f == 1) {
        EXPECT_THROW(readArchive(cut, exp), ArchiveError) << n;
      }
      if (f == 2) {
        EXPECT_THROW(readArchive(cut, record), ArchiveError) << n;
        // Must hold even for cuts far behind the name, when the stored name has already been read.
        EXPECT_EQ(record.name, "default");
      }
    }
  }
}

namespace {

// An element that counts how many of its kind are alive at most.
struct CountedPart {
  static inline int alive = 0;
  // The highest `alive` has been since the last reset.
  static inline int peak = 0;
  int value = 0;
  CountedPart() { note(); }
  // Copies and moves count as well, since a growing vector builds its elements anew that way. A
  // moved-from element stays counted until its destructor runs.
  CountedPart(const CountedPart& o) : value(o.value) { note(); }
  CountedPart(CountedPart&& o) noexcept : value(o.value) { note(); }
  CountedPart& operator=(const CountedPart&) = default;
  ~CountedPart() { --alive; }
  static void note() { peak = std::max(peak, ++alive); }

  template <class Ar>
  void serialize(Ar& ar, const unsigned int) {
    ar& BOOST_SERIALIZATION_NVP(value);
  }
};

template <class Seq>
struct CountedHolder {
  // A template parameter, so the same test covers vector and list.
  Seq parts;
  template <class Ar>
  void serialize(Ar& ar, const unsigned int) {
    ar& BOOST_SERIALIZATION_NVP(parts);
  }
};

}  // namespace

// A damaged count that the bytes left could hold at one byte an element, in
// front of too few elements: only the elements actually read are ever built.
TEST(Archive32, DamagedCountsCostOnlyTheElementsRead) {
  constexpr std::uint32_t kClaimed = 100000;
  auto damaged = [&](auto holder) {
    // One element is needed so that the element's class information is written too.
    holder.parts.resize(1);
    std::string bytes = writeArchive(holder);
    // The count sits four bytes before the element's class information
    // (tracking, version), the item version and the first value.
    const std::size_t countAt = bytes.size() - 4 - 4 - 5 - 4;
    std::memcpy(bytes.data() + countAt, &kClaimed, 4);
    return bytes + std::string(kClaimed, '\0');  // 25,000 values of 4 bytes
  };
  auto check = [](auto holder, const std::string& bytes, const char* what) {
    // Reset after damaged() has built its own element, so only what the read builds is counted.
    CountedPart::peak = CountedPart::alive = 0;
    EXPECT_THROW(readArchive(bytes, holder), ArchiveError) << what;
    // The bytes hold 25,001 values at most; the bound of 50,000 leaves room for extra elements
    // alive while a container grows, yet is far below the 100,000 claimed.
    EXPECT_LT(CountedPart::peak, int(kClaimed / 2)) << what;
    // Zero also shows that the holder passed in is still empty.
    EXPECT_EQ(CountedPart::alive, 0) << what;
  };
  check(CountedHolder<std::vector<CountedPart>>{}, damaged(CountedHolder<std::vector<CountedPart>>{}), "vector");
  check(CountedHolder<std::list<CountedPart>>{}, damaged(CountedHolder<std::list<CountedPart>>{}), "list");

  // Plain values are stored at their own size: the count is refused at once.
  std::string ints = writeArchive(std::vector<int>{1});
  const std::uint32_t many = 3;
  // The count directly follows the header, as a vector of ints has no class information.
  std::memcpy(ints.data() + 36, &many, 4);
  std::vector<int> out;
  // Three ints are claimed, but with 4 added bytes only two are there; with 8 added bytes the
  // count fits and the extra values read as 0.
  EXPECT_THROW(readArchive(ints + std::string(4, '\0'), out), ArchiveError);
  EXPECT_NO_THROW(readArchive(ints + std::string(8, '\0'), out));
  EXPECT_EQ(out, (std::vector<int>{1, 0, 0}));

  // Undamaged sequences still read back whole.
  CountedHolder<std::vector<CountedPart>> v;
  v.parts.resize(3);
  // Differs from the default 0, so an element that was built but never filled would show.
  v.parts[2].value = 9;
  CountedHolder<std::vector<CountedPart>> back;
  readArchive(writeArchive(v), back);
  ASSERT_EQ(back.parts.size(), 3u);
  EXPECT_EQ(back.parts[2].value, 9);
}
