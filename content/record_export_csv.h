#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/storage/settings_store.h"

namespace wf {

// How the learning record's export reads in a spreadsheet: pure text rules, no files.

// Put before the first header so spreadsheet programs read the file as UTF-8 and show the
// Chinese headers and meanings instead of guessing a local code page.
inline constexpr std::string_view kCsvByteOrderMark = "\xEF\xBB\xBF";

// The local date of `t` (seconds since 1970) as "2026-03-07".
std::string localDateText(long long t);
// The local date and time of `t` to the minute: "2026-06-10 18:04".
std::string localDateTimeText(double t);

// One CSV field: quoted (with doubled quotes) when it holds a comma, quote or line break.
std::string csvField(const std::string& text);
// Fields joined by commas, ended by CRLF as the format asks.
std::string csvLine(const std::vector<std::string>& fields);

// A test's type as the test options name it: 1 "看中文写单词", 2 "听发音写单词"; another
// stored number is given as it is.
std::string testTypeCaption(long long type);
// A round's stored source ("test", "review", "again", "lesson") as the parent reads it:
// "单元测试", "错题复习", "再练一次", "今日学习"; another stored text is given as it is.
std::string answerSourceCaption(std::string_view stored);

// How one stored column is written.
enum class ExportCell {
  Plain,      // numbers in decimal, text as stored, null empty
  DateTime,   // seconds since 1970 as a local date and time; null empty
  Date,       // seconds since 1970 as a local date
  TestType,   // the test's type in words
  Source,     // where a round's questions came from, in words
  RightWrong  // 1 "对", 0 "错", null empty
};

struct ExportColumn {
  const char* header;  // the column's Chinese name in the header row
  ExportCell cell;
};

std::string exportCellText(ExportCell cell, const engine::SqlValue& value);

// A whole file: the byte-order mark, one header row of the columns' names, then one line per
// row (a row's cells beyond the columns are left out, missing ones are empty).
std::string exportCsvText(const std::vector<ExportColumn>& columns,
                          const std::vector<engine::SqlRow>& rows);

// The file: address of an absolute folder, its path percent-encoded byte by byte except for
// letters, digits, "-._~" and "/", ending with "/": what the system's opener is given.
std::string folderFileUrl(const std::string& folder);

}  // namespace wf
