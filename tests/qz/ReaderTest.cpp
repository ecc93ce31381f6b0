/*
 * Builds small archives in a temporary working folder and reads them back through the platform's
 * asset calls, checking which source serves a path and what bytes, positions and log lines come
 * out. The fixture sets the reader's process-wide switches (archive use, extension, key string)
 * before each test and turns archive use off afterwards. Most tests follow one path: a tree is
 * packed with a key, written beside a folder of the same name, and opened by a path inside that
 * folder. Where both an archive and a plain file could answer, their contents differ, so the bytes
 * show which one did.
 */
#include <fcntl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "BuildSettings.h"
#include "QzTestTree.h"
#include "data/qz/QzArchive.h"
#include "data/qz/QzMessages.h"
#include "data/qz/QzReader.h"
#include "platform/AssetFile.h"
#include "platform/Log.h"

using namespace qztest;

namespace {

// Reads until a call returns 0, which is taken as the end. The chunk size sets how the stream is
// cut into reads, so a test can pick an awkward one.
Bytes readAll(platform::AssetStream& s, std::size_t chunk = 4096) {
  Bytes out;
  Bytes buf(chunk);
  while (std::size_t got = s.read(buf.data(), buf.size()))
    out.insert(out.end(), buf.begin(), buf.begin() + got);
  return out;
}

// A failed open and an empty file both give empty bytes here, so tests that must tell them apart
// call openAsset themselves.
Bytes openAndRead(const std::string& path) {
  auto s = platform::openAsset(path);
  return s ? readAll(*s) : Bytes{};
}

class QzReaderTest : public ::testing::Test {
 protected:
  // The reader's settings outlive a single test, so each one is set again here. A test that needs
  // another key, such as KeyStringAndSecondKey, can change it without restoring it.
  void SetUp() override {
    qz::releaseUnusedArchives();
    qz::setUseArchive(true);
    qz::setArchiveExtension("qz");
    qz::setArchiveKeyString(settings::QZ_KEY_STRING);
  }
  // Archives are released before root_ is destroyed and its folder deleted.
  void TearDown() override {
    qz::setUseArchive(false);
    qz::releaseUnusedArchives();
  }
  // Packs with the same key string that SetUp gives the reader, so archives built with these
  // options open unless a test changes one side.
  qz::PackOptions options(int version = 6) {
    qz::PackOptions o;
    o.version = version;
    o.key = qz::makeKey(settings::QZ_KEY_STRING);
    return o;
  }
  TempRoot root_;
};

// "skip.png" stands for the skip icon kept under image/UI.
qz::PackNode imageTree() {
  qz::PackNode r = dir("", {dir("UI", {file("skip.png", noise(3000, 1)), file("title.txt", lakeText(500))}),
                            file("top.bin", noise(10, 2))});
  return r;
}

}  // namespace

TEST_F(QzReaderTest, WithoutArchivesEveryOpenIsAPlainFile) {
  writeBytes("image/UI/skip.png", bytesOf("plain"));
  EXPECT_EQ(openAndRead("image/UI/skip.png"), bytesOf("plain"));
  // Backslashes separate folders for plain files too.
  EXPECT_EQ(openAndRead("image\\UI\\skip.png"), bytesOf("plain"));
  EXPECT_EQ(platform::openAsset("image/UI/none.png"), nullptr);
}

TEST_F(QzReaderTest, ArchiveServesItsFolderAndNothingElseOfIt) {
  // The archive's own name is matched without regard to case.
  writeBytes("IMAGE.QZ", build(imageTree(), options()));
  // These plain files sit in the folder the archive covers. The first shares its name with an
  // entry but not its bytes, and the second exists only on disk.
  writeBytes("image/UI/skip.png", bytesOf("plain"));
  writeBytes("image/UI/only-plain.png", bytesOf("plain"));
  writeBytes("other.txt", bytesOf("outside"));
  platform::LogCapture log;

  const Bytes icon = noise(3000, 1);
  // Other case, backslashes, dot segments and an absolute path must all lead to the same entry.
  for (const std::string& path :
       std::vector<std::string>{"image/UI/skip.png", "image\\ui\\SKIP.PNG", "./x/../image/UI/skip.png",
                                root_.path() + "/image/UI/skip.png", "image/UI/./skip.png"})
    EXPECT_EQ(openAndRead(path), icon) << path;
  EXPECT_EQ(openAndRead("image/ui/title.txt"), lakeText(500));
  EXPECT_EQ(openAndRead("image/top.bin"), noise(10, 2));
  EXPECT_TRUE(log.lines().empty());

  // Inside the archive's folder, a plain file never stands in.
  EXPECT_EQ(platform::openAsset("image/UI/only-plain.png"), nullptr);
  EXPECT_EQ(platform::openAsset("image/UI"), nullptr) << "a directory is not a file";
  EXPECT_EQ(platform::openAsset("image/nothing/skip.png"), nullptr);
  // One line for each of the three refused opens above; the successful ones logged nothing.
  EXPECT_EQ(log.lines().size(), 3u);
  EXPECT_TRUE(log.contains(qz::msg::kNotInArchive));
  // Outside it, plain files are served.
  EXPECT_EQ(openAndRead("other.txt"), bytesOf("outside"));
}

TEST_F(QzReaderTest, EveryVersionRoundTripsStoredAndCompressed) {
  // CP932 names, one with '\' (0x5C) as its second byte.
  const std::string lake = "みずうみ", hyo = "表.bin";
  // Four characters of two bytes each. Had the literals been encoded as UTF-8, the size would be
  // 12 and the backslash case below would test nothing.
  ASSERT_EQ(lake.size(), 8u);
  ASSERT_EQ(hyo[1], '\\');
  qz::PackNode tree = dir("", {dir(lake, {file(hyo, noise(20000, 3)), file("Text.TXT", lakeText(2000)),
                                          dir("empty", {}), file("zero", {})}),
                               file("a", bytesOf("x"))});
  for (int version = 1; version <= 6; ++version) {
    for (bool store : {false, true}) {
      SCOPED_TRACE("version " + std::to_string(version) + (store ? " stored" : " compressed"));
      qz::PackOptions opt = options(version);
      opt.store = store;
      // Each combination gets its own folder and archive name, such as "v4s", so no archive opened
      // in an earlier round can answer for it.
      std::string folder = "v" + std::to_string(version) + (store ? "s" : "c");
      Bytes archive = build(tree, opt);
      writeBytes(folder + ".qz", archive);

      // The text compresses unless storing is asked for or the version has
      // no compression.
      auto a = qz::Archive::open(::open((folder + ".qz").c_str(), O_RDONLY), folder,
                                 qz::makeKey(settings::QZ_KEY_STRING));
      ASSERT_TRUE(a);
      qz::Entry e;
      ASSERT_TRUE(a->findFile(lake + "/text.txt", e));
      EXPECT_EQ(e.compressed(), !store && version >= 2);

      const std::string base = folder + "/" + lake + "/";
      EXPECT_EQ(openAndRead(base + hyo), noise(20000, 3));
      EXPECT_EQ(openAndRead(base + "text.txt"), lakeText(2000));
      // Here backslashes are separators while the file name holds one as a second byte, so the
      // lookup must split at the former and not at the latter.
      EXPECT_EQ(openAndRead(folder + "\\" + lake + "\\" + hyo), noise(20000, 3));
      EXPECT_EQ(openAndRead(folder + "/A"), bytesOf("x"));
      auto zero = platform::openAsset(base + "zero");
      ASSERT_TRUE(zero);
      EXPECT_EQ(zero->size(), 0);

      // Pieces at arbitrary positions.
      auto s = platform::openAsset(base + "TEXT.txt");
      ASSERT_TRUE(s);
      const Bytes text = lakeText(2000);
      Bytes piece(50);
      EXPECT_EQ(s->seek(1234, SEEK_SET), 1234);
      ASSERT_EQ(s->read(piece.data(), 50), 50u);
      EXPECT_TRUE(std::equal(piece.begin(), piece.end(), text.begin() + 1234));
      // Ten bytes remain after this seek, so the next read asks for 50 and gets 10.
      EXPECT_EQ(s->seek(-10, SEEK_END), static_cast<std::int64_t>(text.size()) - 10);
      EXPECT_EQ(s->read(piece.data(), 50), 10u);
      // Seven shares no factor with the 12-byte key, so successive reads start at every phase of
      // the key.
      EXPECT_EQ(readAll(*platform::openAsset(base + hyo), 7), noise(20000, 3));
    }
  }
}

TEST_F(QzReaderTest, KeyPositionsOfTheInformationBlockAndTheData) {
  // Version 4 keys everything by file offset; version 5 keys the
  // information block from 0 and each file's bytes from its data size.
  const qz::Key key = qz::makeKey(settings::QZ_KEY_STRING);
  qz::PackNode tree = dir("", {file("f", noise(100, 9))});
  for (int version : {4, 5}) {
    qz::PackOptions opt = options(version);
    // Stored entries keep the file's own bytes, so the data can be compared directly once the key
    // is taken off.
    opt.store = true;
    Bytes b = build(tree, opt);
    Bytes head(b.begin(), b.begin() + 28);
    qz::applyKey(head.data(), head.size(), key, 0);
    qz::Header h = qz::parseHeader(head.data(), version);
    // Checked before the offsets are used, since a header un-keyed wrongly would give meaningless
    // positions to slice at.
    ASSERT_EQ(qz::getLE(head.data(), 2), qz::kMagic);

    // The root's name record opens the block: 1 unit, sum 0, four zeros.
    Bytes info(b.begin() + static_cast<long>(h.infoOffset), b.begin() + static_cast<long>(h.infoOffset) + 9);
    // The block is un-keyed by its file offset in version 4 and from 0 in version 5. The wrong
    // start would turn the expected small numbers into noise.
    qz::applyKey(info.data(), info.size(), key, version == 4 ? h.infoOffset : 0);
    EXPECT_EQ(info, (Bytes{1, 0, 0, 0, 0, 0, 0, 0, 0})) << version;

    Bytes data(b.begin() + static_cast<long>(h.dataOffset),
               b.begin() + static_cast<long>(h.dataOffset) + 100);
    // The file is 100 bytes long, so version 5 starts at position 100, which is byte 100 % 12 = 4
    // of the key.
    qz::applyKey(data.data(), data.size(), key, version == 4 ? h.dataOffset : 100);
    EXPECT_EQ(data, noise(100, 9)) << version;
  }
}

TEST_F(QzReaderTest, KeyStringAndSecondKey) {
  struct Case {
    const char* what;
    qz::Key packedWith;
    const char* readerKey;
    bool opens;
  };
  // The table pairs the key an archive was packed with and the key string the reader holds. The
  // second key opens under either reader setting, while an archive packed without a key is refused
  // by a reader that has one.
  const Case cases[] = {
      {"no key, reader without key", qz::makeKey(nullptr), nullptr, true},
      {"no key, reader with key", qz::makeKey(nullptr), settings::QZ_KEY_STRING, false},
      {"second key, reader with key", qz::secondKey(), settings::QZ_KEY_STRING, true},
      {"second key, reader without key", qz::secondKey(), "", true},
      {"game key, reader with game key", qz::makeKey(settings::QZ_KEY_STRING), settings::QZ_KEY_STRING, true},
      {"game key, reader with another key", qz::makeKey(settings::QZ_KEY_STRING), "otherword", false},
  };
  int n = 0;
  for (const Case& c : cases) {
    qz::setArchiveKeyString(c.readerKey);
    qz::PackOptions opt = options(5);
    opt.key = c.packedWith;
    // A fresh name per case keeps the outcome for one archive from being carried over to the next.
    std::string folder = "k" + std::to_string(n++);
    writeBytes(folder + ".qz", build(dir("", {file("f.txt", bytesOf("packed"))}), opt));
    writeBytes(folder + "/f.txt", bytesOf("plain"));
    platform::LogCapture log;
    // An archive that does not open leaves its folder to the plain files,
    // with one line however often it is tried.
    EXPECT_EQ(openAndRead(folder + "/f.txt"), bytesOf(c.opens ? "packed" : "plain")) << c.what;
    EXPECT_EQ(openAndRead(folder + "/f.txt"), bytesOf(c.opens ? "packed" : "plain")) << c.what;
    // Two opens were made, yet a refused archive adds a single line: the failure is reported on
    // the first try only.
    EXPECT_EQ(log.lines().size(), c.opens ? 0u : 1u) << c.what;
    if (!c.opens) {
      EXPECT_TRUE(log.contains(qz::msg::kBadArchive)) << c.what;
    }
  }
}

TEST_F(QzReaderTest, DamagedArchivesAndEntries) {
  // Not an archive at all, and a good one cut short before its information
  // block ends: both leave their folders to plain files.
  writeBytes("junk.qz", noise(500, 4));
  writeBytes("junk/f.txt", bytesOf("plain"));
  Bytes good = build(dir("", {file("f.txt", lakeText(300))}), options());
  // The information block ends the file, so dropping one byte is enough to cut it short.
  writeBytes("cut.qz", Bytes(good.begin(), good.end() - 1));
  writeBytes("cut/f.txt", bytesOf("plain"));
  // The first file's stored bytes start right after the 48-byte header with
  // the compressed header's decompressed size; one bit less there makes the
  // entry disagree with it.
  Bytes bad = good;
  // Keying is an exclusive-or, so flipping a bit of the keyed byte flips the same bit beneath it.
  // The text is 6190 bytes long, and the header now says 6191.
  bad[48] ^= 1;
  writeBytes("bad.qz", bad);
  writeBytes("bad/f.txt", bytesOf("plain"));

  platform::LogCapture log;
  EXPECT_EQ(openAndRead("junk/f.txt"), bytesOf("plain"));
  EXPECT_EQ(openAndRead("cut/f.txt"), bytesOf("plain"));
  EXPECT_EQ(log.lines().size(), 2u);
  log.clear();
  // This archive opens, so it keeps its folder: the damaged entry fails and the plain file of the
  // same name is not used instead. Only an archive that can't be opened at all gives way to plain
  // files.
  EXPECT_EQ(platform::openAsset("bad/f.txt"), nullptr);
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_TRUE(log.contains(qz::msg::kBadEntry));
  EXPECT_TRUE(log.contains("bad.qz/f.txt"));
}

// A stored entry bigger than the read-ahead window, read in pieces of every
// kind: small ones, ones across the window's edge, a large one that bypasses
// the window, and after seeks back and forth.
TEST_F(QzReaderTest, StoredEntriesReadInAnyPiecesGiveTheSameBytes) {
  const Bytes big = noise(300000, 9);
  qz::PackOptions opt = options();
  opt.store = true;
  writeBytes("pack.qz", build(dir("", {file("big.bin", big)}), opt));
  EXPECT_EQ(readAll(*platform::openAsset("pack/big.bin"), 1000), big);
  auto s = platform::openAsset("pack/big.bin");
  ASSERT_TRUE(s);
  Bytes got(big.size());
  std::size_t at = 0;
  // The running totals are 1, 4096, 69631, 69634, 139634, 139651, 159651 and 290723. The list then
  // starts again, and its third piece is cut from 65535 to the 5181 bytes left.
  const std::size_t pieces[] = {1, 4095, 65535, 3, 70000, 17, 20000, 131072};
  for (std::size_t i = 0; at < big.size(); ++i) {
    const std::size_t want = std::min(pieces[i % 8], big.size() - at);
    ASSERT_EQ(s->read(got.data() + at, want), want) << at;
    at += want;
  }
  EXPECT_EQ(got, big);
  // These go forward, a little back, near the start, across 65536 (65530 plus 20), and to where
  // only 10 of the 20 bytes remain.
  for (std::int64_t pos : {100000, 99990, 5, 65530, 299990}) {
    ASSERT_EQ(s->seek(pos, SEEK_SET), pos);
    Bytes piece(20);
    const std::size_t want = std::min<std::size_t>(20, big.size() - static_cast<std::size_t>(pos));
    ASSERT_EQ(s->read(piece.data(), 20), want);
    EXPECT_TRUE(
        std::equal(piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(want), big.begin() + pos))
        << pos;
  }
  // Window-sized and larger reads go straight into the caller's buffer: at
  // positions off the key's period, into destinations off any alignment,
  // from inside the window of an earlier small read and past the end; the
  // longest over more than one of the pieces a long read is keyed in.
  struct Case {
    // Where the long read starts; n is the length asked for, and offset is how far into the buffer
    // the destination lies.
    std::int64_t pos;
    std::size_t n, offset;
  };
  // The fifth case starts at 234463 and asks for 65545 bytes, 8 more than the file has left, so
  // 65537 are expected. The sixth and the last also run past the end.
  for (const Case& c : {Case{7, 65536, 1}, Case{65536 * 2 + 5, 70001, 3}, Case{11, 65535, 17},
                        Case{100, 65537, 31}, Case{299999 - 65536, 65536 + 9, 5}, Case{250001, 65536, 2},
                        Case{7, 290000, 3}, Case{13, 300000, 1}}) {
    Bytes small(10);
    // Reading 10 bytes from 5 before the position leaves the stream 5 past it, so the seek that
    // follows steps back into data just read. Every position in the table must be at least 5 and
    // leave room for this small read.
    ASSERT_EQ(s->seek(c.pos - 5, SEEK_SET), c.pos - 5);
    ASSERT_EQ(s->read(small.data(), small.size()), small.size());
    ASSERT_EQ(s->seek(c.pos, SEEK_SET), c.pos);
    Bytes buf(c.n + c.offset);
    const std::size_t want = std::min(c.n, big.size() - static_cast<std::size_t>(c.pos));
    ASSERT_EQ(s->read(buf.data() + c.offset, c.n), want) << c.pos;
    EXPECT_TRUE(std::equal(buf.begin() + static_cast<std::ptrdiff_t>(c.offset),
                           buf.begin() + static_cast<std::ptrdiff_t>(c.offset + want), big.begin() + c.pos))
        << c.pos;
  }
}

TEST_F(QzReaderTest, SeekIsClampedAndReadsAtTheEndGiveNothing) {
  writeBytes("image.qz", build(imageTree(), options()));
  // One entry is noise and the other is text that compresses, so the same limits are checked on
  // both kinds of content.
  for (const char* name : {"image/UI/skip.png", "image/UI/title.txt"}) {
    auto s = platform::openAsset(name);
    ASSERT_TRUE(s) << name;
    const std::int64_t size = s->size();
    EXPECT_EQ(s->seek(size + 100, SEEK_SET), size);
    char c;
    EXPECT_EQ(s->read(&c, 1), 0u);
    EXPECT_TRUE(s->eof());
    // Counts from the clamped position, not from the 100 bytes past the end that were asked for,
    // and moving back clears the end-of-file state.
    EXPECT_EQ(s->seek(-5, SEEK_CUR), size - 5);
    EXPECT_FALSE(s->eof());
    // The target would be -7, which is clamped to the start.
    EXPECT_EQ(s->seek(-size - 7, SEEK_END), 0);
    // The position is 0 after the seek above, so the largest possible offset is clamped to the
    // size.
    EXPECT_EQ(s->seek(INT64_MAX, SEEK_CUR), size);
    EXPECT_EQ(s->tell(), size);
  }
}

TEST_F(QzReaderTest, OpenFilesAreLimited) {
  writeBytes("image.qz", build(imageTree(), options()));
  // Holding the streams here keeps them open, and with them the places they take up.
  std::vector<std::unique_ptr<platform::AssetStream>> open;
  open.reserve(qz::kMaxOpenFiles);
  for (int i = 0; i < qz::kMaxOpenFiles; ++i) {
    open.push_back(platform::openAsset("image/top.bin"));
    ASSERT_TRUE(open.back()) << i;
  }
  platform::LogCapture log;
  EXPECT_EQ(platform::openAsset("image/top.bin"), nullptr);
  EXPECT_TRUE(log.contains(qz::msg::kTooManyFiles));
  writeBytes("plain.txt", bytesOf("p"));
  EXPECT_EQ(platform::openAsset("plain.txt"), nullptr) << "plain files count as well";
  // Destroying one stream frees its place, so the next open succeeds.
  open.pop_back();
  EXPECT_NE(platform::openAsset("image/top.bin"), nullptr);
}

TEST_F(QzReaderTest, ListingsInsideAndOutsideArchives) {
  writeBytes("image.qz", build(imageTree(), options()));
  writeBytes("plain/skip.png", bytesOf("p"));
  writeBytes("plain/sky.png", bytesOf("pp"));
  writeBytes("plain/top.bin", bytesOf("ppp"));
  auto names = [](const std::string& pattern) {
    std::vector<qz::FindResult> r;
    std::vector<std::string> n;
    if (!qz::findFiles(pattern, r)) return std::vector<std::string>{"<none>"};
    for (const auto& x : r) n.push_back(x.name + (x.directory ? "/" : ""));
    return n;
  };
  using V = std::vector<std::string>;
  // The top of an archive lists "./" but no "../"; folders below it list both, even when the
  // pattern doesn't match them.
  EXPECT_EQ(names("image/*"), (V{"./", "UI/", "top.bin"}));
  EXPECT_EQ(names("image/ui/*.PNG"), (V{"./", "../", "skip.png"}));
  EXPECT_EQ(names("image/UI/?itle.*"), (V{"./", "../", "title.txt"}));
  EXPECT_EQ(names("image/UI/s*"), (V{"./", "../", "skip.png"}));
  EXPECT_EQ(names("image/nothing/*"), (V{"<none>"}));
  // A plain folder gives the same form of listing, and "top.bin" is left out because it doesn't
  // match.
  EXPECT_EQ(names("plain/sk*.png"), (V{"./", "../", "skip.png", "sky.png"}));
  std::vector<qz::FindResult> r;
  ASSERT_TRUE(qz::findFiles("image/UI/skip.png", r));
  // The two dot entries come first, so the file itself is at index 2.
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[2].size, 3000u);
  EXPECT_EQ(r[2].written, 1700000000);
}
