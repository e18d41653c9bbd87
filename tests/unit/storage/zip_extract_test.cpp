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

// The declared total is held against the byte cap and against the ratio to the archive's own
// size, before anything is written; at either bound exactly the archive unpacks.
TEST_F(ZipExtractTest, TheTotalAndRatioCapsRefuseBeforeWriting) {
  const std::string poor = noise(40000);  // deflates to about its own size
  const std::string rich(400000, 'a');    // deflates to a few hundred bytes
  ASSERT_NO_FATAL_FAILURE(make({{"a.bin", poor}, {"b.bin", poor}}));
  const std::uint64_t total = 2 * poor.size();
  const std::uint64_t archive = fs::file_size(zipPath);
  struct Case {
    const char* name;
    ExtractLimits limits;
    bool unpacks;
  };
  const Case cases[] = {
      {"total at the byte cap", {total, 0, 0}, true},
      {"total one byte over the byte cap", {total - 1, 0, 0}, false},
      {"ratio bound just holds", {UINT64_MAX, total / archive + 1, 0}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(folder);
    std::string error;
    ExtractFailure failure = ExtractFailure::None;
    const bool ok = extractArchive(zipPath, folder, {}, error, {}, c.limits, &failure);
    EXPECT_EQ(ok, c.unpacks) << error;
    if (c.unpacks) {
      EXPECT_TRUE(test::readFileBytes(folder + "b.bin") == poor);
    } else {
      EXPECT_EQ(failure, ExtractFailure::TooLarge);
      EXPECT_FALSE(fs::exists(folder + "a.bin"));
    }
  }

  // A bomb: a small archive whose entries inflate a thousand-fold passes the byte cap but not
  // the ratio.
  ASSERT_NO_FATAL_FAILURE(make({{"bomb.bin", rich}}));
  const std::uint64_t bombArchive = fs::file_size(zipPath);
  ASSERT_GT(rich.size(), 100 * bombArchive);
  for (std::uint64_t ratio : {std::uint64_t{8}, rich.size() / bombArchive + 1}) {
    SCOPED_TRACE(ratio);
    fs::remove_all(folder);
    std::string error;
    ExtractFailure failure = ExtractFailure::None;
    const bool ok =
        extractArchive(zipPath, folder, {}, error, {}, {UINT64_MAX, ratio, 0}, &failure);
    const bool withinRatio = rich.size() <= bombArchive * ratio;
    EXPECT_EQ(ok, withinRatio) << error;
    EXPECT_EQ(failure, withinRatio ? ExtractFailure::None : ExtractFailure::TooLarge);
    EXPECT_EQ(fs::exists(folder + "bomb.bin"), withinRatio);
  }
}

}  // namespace
}  // namespace wf::engine
