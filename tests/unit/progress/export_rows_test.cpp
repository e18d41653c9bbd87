/*
 * Checks the record's way out of the store into CSV files, in two stages: buildRecordExport turns
 * the tables into named texts in memory, and writeRecordExport puts those texts into a folder. The
 * fixture fills a real store with a few chosen rows, and most cases there pass the built files on
 * to the writer. The writer is held to replacing a folder as a whole, so the cases look for the
 * staging names ".part", ".new" and ".old" as well as the contents. Two cases without the fixture
 * cover a folder that cannot be made and stores that must not be exported.
 */
#include "progress/export_rows.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "progress/record_store.h"
#include "progress/schema.h"
#include "support/scoped_time_zone.h"
#include "support/scratch_dir.h"

namespace wf {
namespace {

// 2026-06-10 10:04:30 UTC: 18:04 in Shanghai.
constexpr double kAnswered = 1781085870;

// Binary mode keeps the byte order mark and the \r\n line ends as they are on disk. A file that
// cannot be opened reads as an empty string, so a missing file shows up as a text mismatch.
std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string bom() {
  return std::string(kCsvByteOrderMark);
}

class RecordExportFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    store = engine::SettingsStore::open(dir.file("settings.sqlite"), error);
    ASSERT_TRUE(store);
    // migrate returns the schema version it reached. The record tables come with step 3, so a
    // lower version could not take the rows below.
    ASSERT_GT(store->migrate(progressSchema(), error), 2) << error;
  }
  // Each row is there for one formatting rule: a word with an apostrophe and a comma, a card with
  // no answer yet, a round over two units, and a day with a fraction of a second. The statements
  // are run directly, not through storeAnswer, so the wrong answer leaves no notebook row.
  std::vector<ExportFile> filled() {
    std::string error;
    EXPECT_TRUE(store->run(answerStatements({1, 2, "it's, ok"}, false, "its", kAnswered), error));
    EXPECT_TRUE(store->run(cardShownStatements({1, 1, "cat"}), error));
    EXPECT_TRUE(store->run(
        roundStatements({1, {1, 2}, 2, AnswerSource::Review, 5, 4, kAnswered, kAnswered + 100.5}),
        error));
    // 1781020800 is midnight of 2026-06-10 in Shanghai but 16:00 on 2026-06-09 in UTC, so a date
    // written in the wrong zone would be a day early.
    EXPECT_TRUE(store->run(useStatements(1781020800, 61.5), error));
    std::vector<ExportFile> files;
    EXPECT_TRUE(buildRecordExport(*store, files, error)) << error;
    return files;
  }

  // Members are built in this order and destroyed in reverse: the zone is set before the store
  // opens, and the store is closed before its folder goes.
  test::ScopedTimeZone zone{"Asia/Shanghai"};
  test::ScratchDir dir;
  std::unique_ptr<engine::SettingsStore> store;
};

TEST_F(RecordExportFiles, EveryTableBecomesAFileWithAMarkAChineseHeaderAndItsRowsInWords) {
  const std::vector<ExportFile> files = filled();
  ASSERT_EQ(files.size(), 4u);
  EXPECT_EQ(files[0].name, "words.csv");
  EXPECT_EQ(files[0].rows, 2);
  // "cat" was stored second but comes first, as rows follow book and unit, not the order of
  // writing. Its answer time and result stay empty because it was only shown. The other word is
  // quoted for its comma; the apostrophe needs nothing.
  EXPECT_EQ(files[0].text, bom() +
                               "册,单元,单词,看过次数,听过次数,最近作答时间,最近一次,写错次数\r\n"
                               "1,1,cat,1,0,,,0\r\n"
                               "1,2,\"it's, ok\",0,0,2026-06-10 18:04,错,1\r\n");
  EXPECT_EQ(files[1].name, "rounds.csv");
  // The unit list "1,2" holds a comma and so is quoted. Times are cut to the minute, not rounded:
  // 18:04:30 gives 18:04, and 100.5 seconds later, 18:06:10.5, gives 18:06.
  EXPECT_EQ(files[1].text, bom() +
                               "次序,册,单元,题型,来源,题数,答对,开始时间,结束时间\r\n"
                               "1,1,\"1,2\",听发音写单词,错题复习,5,4,2026-06-10 18:04,"
                               "2026-06-10 18:06\r\n");
  EXPECT_EQ(files[2].name, "days.csv");
  EXPECT_EQ(files[2].text, bom() + "日期,使用秒数\r\n2026-06-10,61.5\r\n");
  EXPECT_EQ(files[3].name, "notebook.csv");
  EXPECT_EQ(files[3].rows, 0);
  // A table without rows still gives a file, with the mark and the header.
  EXPECT_EQ(files[3].text, bom() + "册,单元,单词,复习盒,下次复习日期,写错次数,写成\r\n");
}

TEST_F(RecordExportFiles, ASecondExportReplacesTheFirstWholeAndLeavesNoStagingBehind) {
  std::vector<ExportFile> files = filled();
  std::string error;
  const std::string folder = dir.file("export");
  ASSERT_TRUE(writeRecordExport(files, folder, error)) << error;
  for (const ExportFile& f : files) EXPECT_EQ(readAll(folder + "/" + f.name), f.text) << f.name;
  // A file of the last export the new one does not have goes with it.
  std::ofstream(folder + "/stale.csv") << "x";
  // Shorter than the first text, so any tail left from the old file would show in the comparison.
  files[0].text = "book\r\n";
  ASSERT_TRUE(writeRecordExport(files, folder, error)) << error;
  EXPECT_EQ(readAll(folder + "/words.csv"), "book\r\n");
  EXPECT_FALSE(std::filesystem::exists(folder + "/stale.csv"));
  // The ".part" file would lie inside the folder; ".new" and ".old" would lie beside it, as they
  // are added to the folder's own name.
  for (const char* left : {"/words.csv.part", ".new", ".old"})
    EXPECT_FALSE(std::filesystem::exists(folder + left)) << left;
}

// A write that fails part way (as on a full disk: here the file size limit, which holds for
// every user) leaves the last export as it was and no new file beside it.
TEST_F(RecordExportFiles, AFailingWriteKeepsTheLastExportWhole) {
  const std::vector<ExportFile> first = filled();
  std::string error;
  const std::string folder = dir.file("export");
  ASSERT_TRUE(writeRecordExport(first, folder, error)) << error;
  std::vector<ExportFile> second = first;
  // The first three change; the last grows past the limit, so a file by file export would
  // leave a mix of the two.
  for (int i = 0; i < 3; ++i) second[static_cast<std::size_t>(i)].text += "1,1,new\r\n";
  // 4096 bytes is over the 2048 byte limit set below, while the other three texts stay well under
  // it, so the failure comes from this file alone.
  second[3].text += std::string(4096, 'x');

  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the write
  // fail with an error that the export can report.
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // Just the soft limit is lowered. The hard limit stays, so the test can raise the soft one again
  // without special rights.
  small.rlim_cur = 2048;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  // The result is kept and checked later because the limit holds for the whole process, including
  // whatever the test run itself writes to files.
  const bool written = writeRecordExport(second, folder, error);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_FALSE(written);
  EXPECT_FALSE(error.empty());
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  // Exactly the four exported names: a staging file left inside the folder would make a fifth.
  EXPECT_EQ(names.size(), 4u);
  for (const ExportFile& f : first) EXPECT_EQ(readAll(folder + "/" + f.name), f.text) << f.name;
  for (const char* left : {".new", ".old"})
    EXPECT_FALSE(std::filesystem::exists(folder + left)) << left;
}

TEST_F(RecordExportFiles, AnExportCutOffBetweenItsRenamesGetsTheLastOneBack) {
  const std::vector<ExportFile> files = filled();
  std::string error;
  const std::string folder = dir.file("export");
  ASSERT_TRUE(writeRecordExport(files, folder, error)) << error;
  // This is the state between the two renames: the last export has been moved aside and nothing
  // has taken its place. The next call must recover it even though that call fails too.
  std::filesystem::rename(folder, folder + ".old");
  std::vector<ExportFile> bad = files;
  bad[1].name = std::string(300, 'x') + ".csv";  // longer than a file name may be
  EXPECT_FALSE(writeRecordExport(bad, folder, error));
  EXPECT_EQ(readAll(folder + "/words.csv"), files[0].text);
}

TEST(RecordExport, AFolderThatCannotBeMadeFailsAndSaysSo) {
  test::ScratchDir dir;
  const std::string blocker = dir.write("file", "not a folder");
  std::string error;
  // The parent of the wanted folder is a plain file, so no directory can be created under it.
  EXPECT_FALSE(writeRecordExport({{"words.csv", "x", 0}}, blocker + "/export", error));
  EXPECT_NE(error.find("export"), std::string::npos) << error;
}

TEST(RecordExport, AStoreThatCannotBeReadOrWrittenExportsNothing) {
  test::ScratchDir dir;
  std::string error;
  // No tables: nothing to read.
  auto bare = engine::SettingsStore::open(dir.file("settings.sqlite"), error);
  ASSERT_TRUE(bare);
  std::vector<ExportFile> files;
  EXPECT_FALSE(buildRecordExport(*bare, files, error));
  EXPECT_TRUE(files.empty());
  EXPECT_FALSE(error.empty());
  // A store that fell back to memory holds this run's rows only, not the child's record.
  const std::string blocker = dir.write("blocker", "not a folder");
  // open still returns a store when the path cannot be used; isPersistent tells the difference.
  auto inMemory = engine::SettingsStore::open(blocker + "/settings.sqlite", error);
  ASSERT_TRUE(inMemory);
  ASSERT_FALSE(inMemory->isPersistent());
  // With the tables in place, the refusal below has to come from the store being in memory, not
  // from a failed query.
  ASSERT_GT(inMemory->migrate(progressSchema(), error), 2) << error;
  // Removes whatever open or migrate left, so that the text checked is the export's own.
  error.clear();
  EXPECT_FALSE(buildRecordExport(*inMemory, files, error));
  EXPECT_TRUE(files.empty());
  EXPECT_NE(error.find("cannot be read from or written"), std::string::npos) << error;
}

}  // namespace
}  // namespace wf
