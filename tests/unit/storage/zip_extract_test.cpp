#include "engine/storage/zip_extract.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/scratch_dir.h"
#include "support/zip_writer.h"

namespace wf::engine {
namespace {

namespace fs = std::filesystem;

// Bytes that deflate poorly, so an entry of them is many chunks in the archive as well.
std::string noise(std::size_t n) {
  std::string s(n, '\0');
  std::uint32_t x = 2463534242u;
  for (auto& c : s) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    c = static_cast<char>(x);
  }
  return s;
}

class ZipExtractTest : public ::testing::Test {
 protected:
  void make(const std::vector<test::ZipFixtureEntry>& entries) {
    std::string error;
    ASSERT_TRUE(test::writeZip(zipPath, entries, error)) << error;
  }

  test::ScratchDir dir;
  std::string zipPath = dir.file("package.zip");
  std::string folder = dir.file("book/");
};

TEST_F(ZipExtractTest, WritesEveryEntryAndReportsEachBeforeItIsWritten) {
  ASSERT_NO_FATAL_FAILURE(make({{"7/strings.plist", "<plist/>"}, {"7/pages/1.jpg", "one"}}));
  std::vector<float> percents;
  std::string error;
  ASSERT_TRUE(extractArchive(
      zipPath, folder, [&](float p) { percents.push_back(p); }, error))
      << error;
  EXPECT_EQ(test::readFileBytes(folder + "7/strings.plist"), "<plist/>");
  EXPECT_EQ(test::readFileBytes(folder + "7/pages/1.jpg"), "one");
  EXPECT_EQ(percents, (std::vector<float>{0, 50, 100}));
}

// Folders are made once per run and remembered: entries that go back and forth between
// folders, deeper and shallower, all land in theirs.
TEST_F(ZipExtractTest, EntriesMovingBetweenFoldersEachLandInTheirOwn) {
  const std::vector<test::ZipFixtureEntry> entries = {
      {"7/a/1.jpg", "a1"},  {"7/b/1.jpg", "b1"}, {"7/a/2.jpg", "a2"},  {"7/top.jpg", "top"},
      {"7/a/c/d.jpg", "d"}, {"7/a/3.jpg", "a3"}, {"8/x/y/z.jpg", "z"}, {"root.jpg", "root"}};
  ASSERT_NO_FATAL_FAILURE(make(entries));
  std::string error;
  ASSERT_TRUE(extractArchive(zipPath, folder, nullptr, error)) << error;
  for (const test::ZipFixtureEntry& e : entries) {
    EXPECT_EQ(test::readFileBytes(folder + e.name), e.bytes) << e.name;
  }
}

// The stop request is asked between chunks: a large entry stops within one chunk of the
// request, and its unfinished file is not left to pass for the entry.
TEST_F(ZipExtractTest, AStopRequestInsideALargeEntryEndsWithinOneChunk) {
  const std::string big = noise(2 * 1024 * 1024);
  ASSERT_NO_FATAL_FAILURE(make({{"7/small.txt", "small"}, {"7/big.bin", big}}));
  struct Case {
    const char* what;
    int stopAtAsk;  // the ask that answers yes, counted from 1
  };
  // Asks: 1 before the first entry, 2 and 3 around its one chunk, 4 before the big entry, then
  // one before each of its chunks.
  const Case cases[] = {
      {"before the big entry", 4}, {"after its first chunk", 6}, {"deep inside it", 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(folder);
    int asks = 0;
    std::string error;
    EXPECT_FALSE(
        extractArchive(zipPath, folder, nullptr, error, [&] { return ++asks >= c.stopAtAsk; }));
    EXPECT_EQ(error, kExtractStoppedMessage);
    // Nothing more was asked, nor written, once it said yes.
    EXPECT_EQ(asks, c.stopAtAsk);
    EXPECT_EQ(test::readFileBytes(folder + "7/small.txt"), "small");
    EXPECT_FALSE(fs::exists(folder + "7/big.bin"));
  }
}

TEST_F(ZipExtractTest, AStoppedEntryInflatedNoMoreThanTheChunksBeforeTheRequest) {
  const std::string big = noise(1024 * 1024);
  ASSERT_NO_FATAL_FAILURE(make({{"big.bin", big}}));
  ZipArchive zip;
  std::string error;
  ASSERT_TRUE(zip.open(zipPath, error)) << error;
  int asks = 0;
  ExtractFault fault;
  fs::create_directories(folder);
  EXPECT_FALSE(zip.extractEntry(0, folder + "big.bin", error, &fault, [&] { return ++asks > 3; }));
  EXPECT_EQ(fault.step, ExtractFault::Step::Stopped);
  EXPECT_EQ(zip.inflatedBytes(), 3 * kZipChunkBytes);
  EXPECT_LE(kZipChunkBytes, 64u * 1024);
  EXPECT_FALSE(fs::exists(folder + "big.bin"));
  // The archive stays usable: the same entry extracts whole afterwards.
  ASSERT_TRUE(zip.extractEntry(0, folder + "big.bin", error)) << error;
  EXPECT_TRUE(test::readFileBytes(folder + "big.bin") == big);
}

}  // namespace
}  // namespace wf::engine
