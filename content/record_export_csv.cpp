/*
 * Turns stored rows into CSV text that a parent can read. The caller's column list drives the
 * work: each column names its header and the kind of cell, and that kind picks how the stored
 * value is worded, as a local date, a caption or plain text. Each finished cell then passes
 * through the quoting step before it joins its line. A separate helper makes a file URL from a
 * folder path.
 */
#include "content/record_export_csv.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <variant>

#include "engine/base/float_chars.h"

namespace wf {

namespace {

// Non-finite times are refused first, because converting them to an integer is undefined. Floor
// keeps times before 1970 in their own second: -0.5 becomes -1, where a plain cast would give 0.
bool localTime(double t, std::tm& tm) {
  if (!std::isfinite(t)) return false;
  const std::time_t tt = static_cast<std::time_t>(std::floor(t));
  return localtime_r(&tt, &tm) != nullptr;
}

std::string plainText(const engine::SqlValue& v) {
  if (std::holds_alternative<std::nullptr_t>(v)) return "";
  if (const double* d = std::get_if<double>(&v)) {
    return engine::doubleText(*d, engine::FloatStyle::Fixed);
  }
  return engine::sqlText(v);
}

// A double keeps its fraction here; rounding down is left to the callers.
double secondsOf(const engine::SqlValue& v) {
  if (const double* d = std::get_if<double>(&v)) return *d;
  return static_cast<double>(engine::sqlInt(v));
}

}  // namespace

std::string localDateText(long long t) {
  std::tm tm{};
  if (!localTime(static_cast<double>(t), tm)) return "";
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
  return buf;
}

std::string localDateTimeText(double t) {
  std::tm tm{};
  if (!localTime(t, tm)) return "";
  // Five ints of at most 11 characters, four separators and the terminator need 60 bytes, so
  // nothing is cut off.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1,
                tm.tm_mday, tm.tm_hour, tm.tm_min);
  return buf;
}

// Line breaks inside a field are kept, which is why they force quotes: bare ones would end the
// row.
std::string csvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

std::string csvLine(const std::vector<std::string>& fields) {
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += ',';
    line += csvField(fields[i]);
  }
  line += "\r\n";
  return line;
}

// An unknown type shows as its number, so 3 gives "3" and the row still tells what was stored.
std::string testTypeCaption(long long type) {
  if (type == 1) return "看中文写单词";
  if (type == 2) return "听发音写单词";
  return std::to_string(type);
}

std::string answerSourceCaption(std::string_view stored) {
  if (stored == "test") return "单元测试";
  if (stored == "review") return "错题复习";
  if (stored == "again") return "再练一次";
  if (stored == "lesson") return "今日学习";
  return std::string(stored);
}

std::string exportCellText(ExportCell cell, const engine::SqlValue& value) {
  // Tested before the kind of cell, or a null answer could be worded as a wrong one.
  if (std::holds_alternative<std::nullptr_t>(value)) return "";
  switch (cell) {
    case ExportCell::DateTime:
      return localDateTimeText(secondsOf(value));
    case ExportCell::Date:
      return localDateText(static_cast<long long>(std::floor(secondsOf(value))));
    case ExportCell::TestType:
      return testTypeCaption(engine::sqlInt(value));
    case ExportCell::Source:
      return answerSourceCaption(engine::sqlText(value));
    case ExportCell::RightWrong:
      return engine::sqlInt(value) != 0 ? "对" : "错";
    case ExportCell::Plain:
      break;
  }
  return plainText(value);
}

// Every line has as many cells as there are columns: a shorter row is filled up with empty cells,
// and values beyond the last column are left out.
std::string exportCsvText(const std::vector<ExportColumn>& columns,
                          const std::vector<engine::SqlRow>& rows) {
  // The mark has to be the very first bytes of the text to count as a byte-order mark.
  std::string text(kCsvByteOrderMark);
  std::vector<std::string> fields;
  for (const ExportColumn& c : columns) fields.emplace_back(c.header);
  text += csvLine(fields);
  for (const engine::SqlRow& row : rows) {
    fields.clear();
    for (std::size_t i = 0; i < columns.size(); ++i)
      fields.push_back(i < row.size() ? exportCellText(columns[i].cell, row[i]) : std::string());
    text += csvLine(fields);
  }
  return text;
}

std::string folderFileUrl(const std::string& folder) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string url = "file://";
  // Unsigned, so that bytes above 127 in UTF-8 names index kHex with 0 to 15; a signed char could
  // give a negative index.
  for (unsigned char c : folder) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
    if (plain) {
      url += static_cast<char>(c);
    } else {
      url += '%';
      url += kHex[c >> 4];
      url += kHex[c & 0xF];
    }
  }
  if (url.back() != '/') url += '/';
  return url;
}

}  // namespace wf
