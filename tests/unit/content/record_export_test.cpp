#include "content/record_export.h"

#include <gtest/gtest.h>

#include "support/scoped_time_zone.h"

namespace wf {
namespace {

// 2026-06-10 10:04:30 UTC: 18:04 in Shanghai.
constexpr double kAnswered = 1781085870;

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
  EXPECT_EQ(csvLine({"a", "b,c", ""}), "a,\"b,c\",\r\n");
}

TEST(RecordExport, CellsReadAsAParentReadsThem) {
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

}  // namespace
}  // namespace wf
