/*
 * Checks reading of zip archives from end to end: judging entry names, opening an archive from a
 * file or from bytes in memory, and reading an entry into a string or extracting it to a path. The
 * archives come from the zip program, from a fixture writer, or from hand-built entries whose
 * declared size and CRC need not match their data. Several tests damage one part of an archive and
 * leave the rest valid, so that opening succeeds and the fault has to be noticed when the entry is
 * read. A failure is checked through its message and, for some extractions, through its step and
 * code.
 */
#include "engine/storage/zip_archive.h"

#include <gtest/gtest.h>
#include <minizip/unzip.h>

#include <fstream>
#include <sstream>
#include <string>

#include "support/process.h"
#include "support/raw_zip.h"
#include "support/scratch_dir.h"
#include "support/zip_writer.h"

namespace wf::engine {
namespace {

struct NameCase {
  const char* name;
  std::size_t length;  // so that names with a NUL can be written
  bool safe;
};

// Two dots are refused only as a whole component: 105/sub/..x/a..b.mp3 passes, while 105/.. and
// 105/../../x do not. A backslash is refused by itself, so 105\a.jpg fails without any dots in it.
// A refusal must also give a reason.
TEST(ZipEntryName, SafeAndHostileNames) {
  const NameCase cases[] = {
      {"105/3.jpg", 9, true},
      {"105/", 4, true},
      {"105/sub/..x/a..b.mp3", 20, true},
      {"./105/a", 7, true},
      {"", 0, false},
      {"/etc/passwd", 11, false},
      {"../x", 4, false},
      {"105/../../x", 11, false},
      {"105/..", 6, false},
      {"..", 2, false},
      {"105\\..\\x", 8, false},
      {"105\\a.jpg", 9, false},
      {"C:/x", 4, false},
      {"c:x", 3, false},
      {"105/a\0.jpg", 10, false},
  };
  for (const NameCase& c : cases) {
    std::string why;
    // Built with the explicit length, because a view made from the bare pointer would end at the
    // NUL and judge 105/a in place of the full ten bytes.
    std::string_view name(c.name, c.length);
    EXPECT_EQ(isSafeEntryName(name, why), c.safe) << "name: " << std::string(name);
    if (!c.safe) {
      EXPECT_FALSE(why.empty()) << std::string(name);
    }
  }
}

class ZipArchiveTest : public ::testing::Test {
 protected:
  // Uses EXPECT because ASSERT returns without a value and does not compile in a function that
  // returns a string, so the path comes back even after a failed write. The path is the same on
  // each call.
  std::string make(const std::vector<test::ZipFixtureEntry>& entries) {
    std::string path = dir.file("a.zip");
    std::string error;
    EXPECT_TRUE(test::writeZip(path, entries, error)) << error;
    return path;
  }
  test::ScratchDir dir;
};

TEST_F(ZipArchiveTest, ListsAndReadsWhatTheZipToolWrote) {
  std::string big(100000, 'x');
  // Index 0 becomes a, 7 becomes h, 28 becomes c, and the bytes between stay x. The data still
  // compresses well, which the check on compressedSize needs.
  for (std::size_t i = 0; i < big.size(); i += 7) big[i] = static_cast<char>('a' + i % 26);
  ASSERT_EQ(test::runProgram({"mkdir", "-p", dir.file("src/105/sub")}), 0);
  dir.write("src/105/sub/big.bin", big);
  dir.write("src/105/3.jpg", "jpeg bytes");
  std::string zipPath = dir.file("tool.zip");
  std::string log;
  // Runs inside src, so the stored names begin with 105/ and not with the scratch path. The
  // recursive option stores folders as entries too, which is where 105/sub/ comes from.
  ASSERT_EQ(test::runProgram({"zip", "-qr", zipPath, "105"}, &log, dir.file("src")), 0) << log;

  ZipArchive zip;
  std::string error;
  ASSERT_TRUE(zip.open(zipPath, error)) << error;
  auto big_i = zip.find("105/sub/big.bin");
  auto dir_i = zip.find("105/sub/");
  auto jpg_i = zip.find("105/3.jpg");
  // Stops the test if a lookup came back empty, as the indexes are dereferenced from here on.
  ASSERT_TRUE(big_i && dir_i && jpg_i);
  EXPECT_TRUE(zip.entries()[*dir_i].isDirectory);
  EXPECT_FALSE(zip.entries()[*big_i].isDirectory);
  EXPECT_EQ(zip.entries()[*big_i].size, big.size());
  EXPECT_LT(zip.entries()[*big_i].compressedSize, big.size());

  std::string out;
  // The second argument is the most bytes the caller accepts: a limit of exactly the entry's size
  // passes, and one byte less is refused instead of giving a shortened result.
  ASSERT_TRUE(zip.readEntry(*big_i, big.size(), out, error)) << error;
  EXPECT_EQ(out, big);
  EXPECT_FALSE(zip.readEntry(*big_i, big.size() - 1, out, error));
  EXPECT_NE(error.find("larger"), std::string::npos) << error;

  ASSERT_TRUE(zip.extractEntry(*jpg_i, dir.file("out.jpg"), error)) << error;
  EXPECT_EQ(test::readFileBytes(dir.file("out.jpg")), "jpeg bytes");
  // A file where the destination's folder would be.
  EXPECT_FALSE(zip.extractEntry(*jpg_i, dir.file("out.jpg/inner/out.jpg"), error));
  EXPECT_FALSE(zip.find("105/missing").has_value());
}

TEST_F(ZipArchiveTest, MemoryArchiveReadsLikeAFile) {
  std::string path = make({{"7/strings.plist", "<plist/>"}, {"7/1.jpg", "one"}});
  ZipArchive zip;
  std::string error;
  // The string passed in is a temporary that is gone after this statement, so the reads below need
  // the archive to hold the bytes itself.
  ASSERT_TRUE(zip.openMemory(test::readFileBytes(path), error)) << error;
  ASSERT_EQ(zip.entries().size(), 2u);
  EXPECT_EQ(zip.entries()[1].name, "7/1.jpg");
  std::string out;
  // Entry 1 is read before entry 0, so a read has to go to its own entry and cannot just carry on
  // from the last one.
  ASSERT_TRUE(zip.readEntry(1, 100, out, error)) << error;
  EXPECT_EQ(out, "one");
  ASSERT_TRUE(zip.readEntry(0, 100, out, error)) << error;
  EXPECT_EQ(out, "<plist/>");
}

TEST_F(ZipArchiveTest, KeepsANulInAStoredNameSoItCanBeRefused) {
  // The question mark holds the place of the NUL, so the name lengths and offsets in the archive
  // stay right when it is swapped.
  std::string path = make({{"7/a?b.jpg", "x"}});
  std::string bytes = test::readFileBytes(path);
  // The name is stored twice, in the local header and in the central directory. Overwriting the
  // byte at offset 3 breaks the match just found, so searching again from the start reaches the
  // next copy, and the loop ends when none is left.
  for (std::size_t at = bytes.find("7/a?b"); at != std::string::npos; at = bytes.find("7/a?b"))
    bytes[at + 3] = '\0';
  ZipArchive zip;
  std::string error;
  ASSERT_TRUE(zip.openMemory(bytes, error)) << error;
  ASSERT_EQ(zip.entries().size(), 1u);
  EXPECT_EQ(zip.entries()[0].name, std::string("7/a\0b.jpg", 9));
  std::string why;
  EXPECT_FALSE(isSafeEntryName(zip.entries()[0].name, why));
}

TEST_F(ZipArchiveTest, RefusesWhatIsNotAnArchive) {
  // The same object goes through three failed opens and must afterwards count as closed and refuse
  // a read.
  ZipArchive zip;
  std::string error;
  EXPECT_FALSE(zip.open(dir.file("missing.zip"), error));
  EXPECT_FALSE(zip.open(dir.write("text.zip", "PK not really a zip"), error));
  EXPECT_FALSE(zip.openMemory("", error));
  EXPECT_FALSE(zip.isOpen());
  std::string out;
  EXPECT_FALSE(zip.readEntry(0, 10, out, error));
}

TEST_F(ZipArchiveTest, DamagedDataIsAnErrorNotAShortRead) {
  std::string payload(20000, '\0');
  // No value recurs within 251 bytes, so deflate cannot shrink the first stretch much and the
  // compressed data is long enough to cover the bytes flipped below.
  for (std::size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<char>(i * 31 % 251);
  std::string bytes = test::readFileBytes(make({{"7/1.jpg", payload}}));
  // Flip bytes in the middle of the compressed data (after the 30-byte local header + name).
  for (std::size_t i = 200; i < 240; ++i) bytes[i] = static_cast<char>(bytes[i] ^ 0x5a);
  ZipArchive zip;
  std::string error;
  // Opening still succeeds because the directory at the end of the archive was not touched; the
  // damage can show only when the data is read.
  ASSERT_TRUE(zip.openMemory(bytes, error)) << error;
  std::string out;
  EXPECT_FALSE(zip.readEntry(0, payload.size(), out, error));
  EXPECT_FALSE(error.empty());
}

TEST_F(ZipArchiveTest, AStreamShorterThanItsDeclaredSizeIsAnError) {
  std::string payload(20000, '\0');
  for (std::size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<char>(i * 31 % 251);
  std::string bytes = test::readFileBytes(make({{"7/1.jpg", payload}}));
  // Declare 30000 bytes in the local header (offset 22) and the central directory (offset 24):
  // the deflate stream ends intact after 20000, before the CRC would be checked.
  auto declare = [&](const char* signature, std::size_t offset) {
    // The count of 4 compares just the signature's bytes. With a single entry the first match is
    // the header wanted. A failed ASSERT here leaves the lambda, not the test.
    std::size_t at = bytes.find(signature, 0, 4);
    ASSERT_NE(at, std::string::npos);
    const unsigned char size[4] = {0x30, 0x75, 0, 0};  // 30000, little-endian
    for (int i = 0; i < 4; ++i) bytes[at + offset + i] = static_cast<char>(size[i]);
  };
  declare("PK\x03\x04", 22);
  declare("PK\x01\x02", 24);
  ZipArchive zip;
  std::string error;
  ASSERT_TRUE(zip.openMemory(bytes, error)) << error;
  ASSERT_EQ(zip.entries()[0].size, 30000u);
  std::string out;
  // The limit of 100000 lies above the declared 30000, so it cannot be the cause of the failure.
  EXPECT_FALSE(zip.readEntry(0, 100000, out, error));
  EXPECT_NE(error.find("ends after 20000 of its 30000 bytes"), std::string::npos) << error;
  std::string path = dir.file("short.jpg");
  EXPECT_FALSE(zip.extractEntry(0, path, error));
}

// One byte changed deep inside an entry of many chunks fails it at its CRC, however its bytes
// stream out: stored or deflated, its size read by minizip or only from a Zip64 field (where
// minizip's own check at the close does not run). The same entry unchanged reads whole.
TEST_F(ZipArchiveTest, AByteChangedDeepInALargeEntryFailsItsCrc) {
  std::string payload(5 * kZipChunkBytes + 123, '\0');
  for (std::size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<char>(i * 131 % 251);
  std::string changed = payload;
  // Lands in the fourth chunk, after three whole ones have streamed out. XOR with a non-zero mask
  // always gives a different byte.
  changed[3 * kZipChunkBytes + 17] = static_cast<char>(changed[3 * kZipChunkBytes + 17] ^ 0x40);
  struct Case {
    const char* what;
    std::uint16_t method;
    bool zip64;
  };
  const Case cases[] = {{"stored", 0, false},
                        {"deflated", 8, false},
                        {"stored, Zip64 size", 0, true},
                        {"deflated, Zip64 size", 8, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both entries declare the unchanged payload's size and CRC.
    auto entry = [&](const char* name, const std::string& data) {
      test::RawZipEntry e;
      e.name = name;
      // The changed data is deflated into a valid stream of its own, so it inflates to the full
      // size and only the CRC can tell it from the payload.
      e.data = c.method == 8 ? test::deflated(data) : data;
      e.method = c.method;
      e.crc = test::crcOf(payload);
      e.size = static_cast<std::int64_t>(payload.size());
      e.zip64 = c.zip64;
      return e;
    };
    ZipArchive zip;
    std::string error;
    ASSERT_TRUE(zip.openMemory(
        test::rawZip({entry("7/whole.bin", payload), entry("7/changed.bin", changed)}), error))
        << error;
    ASSERT_EQ(zip.entries()[1].size, payload.size());
    std::string out;
    EXPECT_FALSE(zip.readEntry(1, UINT64_MAX, out, error));
    EXPECT_EQ(error, "entry 7/changed.bin fails its CRC check");
    ExtractFault fault;
    EXPECT_FALSE(zip.extractEntry(1, dir.file("changed.bin"), error, &fault));
    EXPECT_EQ(fault.step, ExtractFault::Step::Read);
    EXPECT_EQ(fault.code, UNZ_CRCERROR);

    // Read after the failures and from the same archive, so a failed entry must not spoil a later
    // read.
    ASSERT_TRUE(zip.readEntry(0, UINT64_MAX, out, error)) << error;
    // Compared inside EXPECT_TRUE, so a mismatch does not print both payloads.
    EXPECT_TRUE(out == payload);
    ASSERT_TRUE(zip.extractEntry(0, dir.file("whole.bin"), error, &fault)) << error;
    EXPECT_TRUE(test::readFileBytes(dir.file("whole.bin")) == payload);
  }
}

// Stored entries are copied from the archive in blocks far larger than a chunk: read from a
// file or from memory, an entry of many blocks comes out whole, a byte changed in a later block
// fails its CRC, stored bytes shorter than the declared size fail it, and a stop request still
// ends it after the chunks asked about, leaving no file.
TEST_F(ZipArchiveTest, StoredEntriesOfManyBlocksAreCheckedWhole) {
  std::string payload(3 * 1024 * 1024 + 77, '\0');
  for (std::size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<char>(i * 167 % 253);
  std::string changed = payload;
  changed[payload.size() - 1000] = static_cast<char>(changed[payload.size() - 1000] ^ 0x01);
  auto entry = [&](const char* name, const std::string& data) {
    test::RawZipEntry e;
    e.name = name;
    e.data = data;
    e.crc = test::crcOf(payload);
    e.size = static_cast<std::int64_t>(payload.size());
    return e;
  };
  const std::string bytes =
      test::rawZip({entry("7/whole.bin", payload), entry("7/changed.bin", changed),
                    entry("7/short.bin", payload.substr(0, 300000))});
  for (const bool fromFile : {true, false}) {
    SCOPED_TRACE(fromFile ? "from a file" : "from memory");
    ZipArchive zip;
    std::string error;
    ASSERT_TRUE(fromFile ? zip.open(dir.write("stored.zip", bytes), error)
                         : zip.openMemory(bytes, error))
        << error;
    std::string out;
    ASSERT_TRUE(zip.readEntry(0, UINT64_MAX, out, error)) << error;
    EXPECT_TRUE(out == payload);
    ExtractFault fault;
    ASSERT_TRUE(zip.extractEntry(0, dir.file("whole.bin"), error, &fault)) << error;
    EXPECT_TRUE(test::readFileBytes(dir.file("whole.bin")) == payload);

    EXPECT_FALSE(zip.extractEntry(1, dir.file("changed.bin"), error, &fault));
    EXPECT_EQ(error, "entry 7/changed.bin fails its CRC check");
    EXPECT_EQ(fault.step, ExtractFault::Step::Read);
    EXPECT_EQ(fault.code, UNZ_CRCERROR);

    EXPECT_FALSE(zip.extractEntry(2, dir.file("short.bin"), error, &fault));
    EXPECT_EQ(error, "entry 7/short.bin ends after 300000 of its " +
                         std::to_string(payload.size()) + " bytes");
    EXPECT_EQ(fault.step, ExtractFault::Step::Read);

    // The counter already includes the reads above, so the stopped extraction is measured as a
    // difference.
    const std::uint64_t before = zip.inflatedBytes();
    int asks = 0;
    // The first 40 asks answer no and each lets one chunk through; the 41st answers yes. The entry
    // must be longer than that: with chunks of 64 KiB, 40 of them are 2.5 MiB out of a little over
    // 3 MiB.
    EXPECT_FALSE(
        zip.extractEntry(0, dir.file("stopped.bin"), error, &fault, [&] { return ++asks > 40; }));
    EXPECT_EQ(fault.step, ExtractFault::Step::Stopped);
    EXPECT_EQ(asks, 41);
    EXPECT_EQ(zip.inflatedBytes() - before, 40 * kZipChunkBytes);
    EXPECT_FALSE(std::ifstream(dir.file("stopped.bin")).good());
  }
}

}  // namespace
}  // namespace wf::engine
