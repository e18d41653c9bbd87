/*
 * Checks how records leave the program as CSV: stored values become cell text, cells become quoted
 * fields and lines, and finished files land in a folder whose path can also be given as a file
 * URL. The text tests run tables of inputs and expected outputs. The last test works on scratch
 * folders: it plants a link or pipe in the export's way, runs the export, then inspects both the
 * result and the folder the links pointed to.
 */
#include "content/record_export.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/fifo_watchdog.h"
#include "support/scoped_time_zone.h"
#include "support/scratch_dir.h"

namespace wf {
namespace {

// 2026-06-10 10:04:30 UTC: 18:04 in Shanghai.
constexpr double kAnswered = 1781085870;

// A comma, a quote or a line break puts the field in quotes, with inner quotes doubled; spaces and
// Chinese text alone do not.
TEST(RecordExport, FieldsAreQuotedOnlyWhenTheyMustBe) {
  struct Case {
    const char* text;
    const char* field;
  } cases[] = {{"cat", "cat"},
               {"", ""},
               {"ice cream", "ice cream"},
               {"a,b", "\"a,b\""},
               {"say \"hi\"", "\"say \"\"hi\"\"\""},
               {"two\nlines", "\"two\nlines\""},
               {"它是", "它是"}};
  for (const Case& c : cases) EXPECT_EQ(csvField(c.text), c.field) << c.text;
  // The empty last field keeps its comma, so a reader still counts three columns.
  EXPECT_EQ(csvLine({"a", "b,c", ""}), "a,\"b,c\",\r\n");
}

// Null gives an empty cell. A code without a label passes through as itself: test type 7 reads "7"
// and source "later" reads "later".
TEST(RecordExport, CellsReadAsAParentReadsThem) {
  // The expected texts hold only in this zone: 1781085870 is 65070 seconds past Shanghai's
  // midnight, 18:04:30, and the seconds are dropped.
  test::ScopedTimeZone zone("Asia/Shanghai");
  using engine::SqlValue;
  struct Case {
    ExportCell cell;
    SqlValue value;
    const char* text;
  } cases[] = {
      {ExportCell::DateTime, SqlValue(kAnswered), "2026-06-10 18:04"},
      {ExportCell::DateTime, SqlValue(1781085870LL), "2026-06-10 18:04"},
      {ExportCell::DateTime, SqlValue(nullptr), ""},
      // The local midnight a notebook entry is due from, and a day of use.
      {ExportCell::Date, SqlValue(1781020800LL), "2026-06-10"},
      {ExportCell::Date, SqlValue(1781020799LL), "2026-06-09"},
      {ExportCell::TestType, SqlValue(1LL), "看中文写单词"},
      {ExportCell::TestType, SqlValue(2LL), "听发音写单词"},
      {ExportCell::TestType, SqlValue(7LL), "7"},
      {ExportCell::Source, SqlValue(std::string("test")), "单元测试"},
      {ExportCell::Source, SqlValue(std::string("review")), "错题复习"},
      {ExportCell::Source, SqlValue(std::string("again")), "再练一次"},
      {ExportCell::Source, SqlValue(std::string("lesson")), "今日学习"},
      {ExportCell::Source, SqlValue(std::string("later")), "later"},
      {ExportCell::RightWrong, SqlValue(1LL), "对"},
      {ExportCell::RightWrong, SqlValue(0LL), "错"},
      {ExportCell::RightWrong, SqlValue(nullptr), ""},
      {ExportCell::Plain, SqlValue(61.5), "61.5"},
      {ExportCell::Plain, SqlValue(std::string("it's")), "it's"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(exportCellText(c.cell, c.value), c.text) << static_cast<int>(c.cell) << " " << c.text;
}

// The address ends in exactly one slash, whether or not the folder did. Escaping goes by UTF-8
// byte, so one Chinese character becomes three escapes, and a literal % must become %25 or it
// would read as the start of an escape.
TEST(RecordExport, AFolderBecomesAFileAddressTheOpenerTakes) {
  struct Case {
    const char* folder;
    const char* url;
  } cases[] = {{"/home/ann/.local/share/wordfinch/export",
                "file:///home/ann/.local/share/wordfinch/export/"},
               {"/tmp/a b/export/", "file:///tmp/a%20b/export/"},
               {"/home/李/export", "file:///home/%E6%9D%8E/export/"},
               {"/x/%#?", "file:///x/%25%23%3F/"}};
  for (const Case& c : cases) EXPECT_EQ(folderFileUrl(c.folder), c.url) << c.folder;
}

// Whatever is planted where the export writes (the export folder, its staging and aside
// folders, a file of the last export) is replaced, never followed or opened: the new export is
// whole, nothing outside changes and nothing blocks.
TEST(RecordExport, LinksAndPipesWhereTheExportWritesAreReplacedNotFollowed) {
  namespace fs = std::filesystem;
  // The trace prints these as numbers, so "export.new 2" is a pipe at the staging folder.
  enum class Plant { LinkToFolder, LinkToFile, Fifo };
  const std::vector<ExportFile> files = {{"words.csv", "w", 0},
                                         {"rounds.csv", "r", 0},
                                         {"days.csv", "d", 0},
                                         {"notebook.csv", "n", 0}};
  for (const char* place :
       {"export", "export.new", "export.old", "export/words.csv", "export.new/words.csv.part"}) {
    for (Plant what : {Plant::LinkToFolder, Plant::LinkToFile, Plant::Fifo}) {
      SCOPED_TRACE(std::string(place) + " " + std::to_string(static_cast<int>(what)));
      // Fresh folders for each combination, so nothing left by one can hide a failure in the next.
      test::ScratchDir root, outside;
      const std::string kept = outside.write("kept.txt", "outside");
      const std::string at = root.file(place);
      // A plant inside export or export.new needs that folder to exist first.
      fs::create_directories(fs::path(at).parent_path());
      if (what == Plant::LinkToFolder) fs::create_directory_symlink(outside.path(), at);
      if (what == Plant::LinkToFile) fs::create_symlink(kept, at);
      if (what == Plant::Fifo) {
        ASSERT_TRUE(test::FifoWatchdog::plant(at));
      }
      // Opening a pipe with nobody at the other end can block forever, so the watchdog has to be
      // running before the export starts.
      test::FifoWatchdog watchdog({at}, 10);
      std::string error;
      ASSERT_TRUE(writeRecordExport(files, root.file("export"), error)) << error;
      EXPECT_FALSE(watchdog.fired()) << "the export blocked on a pipe";
      // symlink_status looks at the entry itself; a plain is_directory would follow a surviving
      // link and pass.
      EXPECT_TRUE(fs::is_directory(fs::symlink_status(root.file("export"))));
      for (const ExportFile& f : files)
        EXPECT_EQ(test::readFileBytes(root.file("export/" + f.name)), f.text) << f.name;
      // Only kept.txt belongs here, so a file written through a folder link makes the count 2.
      int entries = 0;
      for ([[maybe_unused]] const auto& e : fs::recursive_directory_iterator(outside.path()))
        ++entries;
      EXPECT_EQ(entries, 1) << "written outside";
      // Writing through a file link would leave the count at 1, so the content is compared too.
      EXPECT_EQ(test::readFileBytes(kept), "outside");
    }
  }
}

}  // namespace
}  // namespace wf
