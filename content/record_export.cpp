/*
 * Exports the learning record in two steps that share a list of files held in memory. Building
 * runs one fixed query per table and turns its header and rows into CSV text; writing then puts
 * each text into a folder under its table's file name. Building touches no file, so a query that
 * fails does so before anything is written.
 */
#include "content/record_export.h"
#include "engine/base/float_chars.h"

#include <charconv>
#include <cstdio>
#include <ctime>

#include "engine/storage/file_utils.h"

namespace wf {

namespace {

// A null becomes an empty cell. Doubles are picked out first to fix their notation; the other
// kinds go through sqlText.
std::string fieldText(const engine::SqlValue& v) {
  if (std::holds_alternative<std::nullptr_t>(v)) return "";
  if (const double* d = std::get_if<double>(&v)) {
    return engine::doubleText(*d, engine::FloatStyle::Fixed);
  }
  return engine::sqlText(v);
}

}  // namespace

// Gives empty text when the system cannot convert the time.
std::string localDateText(long long t) {
  std::time_t tt = static_cast<std::time_t>(t);
  std::tm tm{};
  if (localtime_r(&tt, &tm) == nullptr) return "";
  char buf[48];
  // tm counts years from 1900 and months from 0, so 124 and 0 print as 2024-01.
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
  return buf;
}

namespace {

// Header names pair with the SELECT's columns by position, so a change to one needs the same
// change in the other.
struct Table {
  const char* file;
  std::vector<std::string> header;
  const char* sql;
  // Extra leading column made from the first stored column (the day's date), or none.
  bool datedFirst = false;
};

const std::vector<Table>& tables() {
  static const std::vector<Table> t = {
      {"words.csv",
       {"book", "unit", "word", "seen", "heard", "answered", "last_right", "wrong"},
       "SELECT book, unit, word, seen, heard, answered, last_right, wrong FROM record_words "
       "ORDER BY book, unit, word"},
      {"rounds.csv",
       {"round", "book", "units", "type", "source", "questions", "right", "started", "ended"},
       "SELECT seq, book, units, type, source, questions, right_answers, started, ended "
       "FROM record_rounds ORDER BY seq"},
      {"days.csv",
       {"date", "day", "seconds"},
       "SELECT day, seconds FROM record_days ORDER BY day",
       true},
      {"notebook.csv",
       {"book", "unit", "word", "box", "due", "wrong", "typed"},
       "SELECT book, unit, word, box, due, wrong, typed FROM notebook ORDER BY book, unit, word"},
  };
  return t;
}

}  // namespace

// Quotes a field only if it holds a comma, quote or line break, and doubles inner quotes: a "b"
// becomes "a ""b""".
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

// A failed query empties the list, so the caller never gets a partial set.
bool buildRecordExport(const engine::SettingsStore& store, std::vector<ExportFile>& files,
                       std::string& error) {
  files.clear();
  for (const Table& t : tables()) {
    std::vector<engine::SqlRow> rows;
    if (!store.query({t.sql, {}}, rows, error)) {
      files.clear();
      return false;
    }
    ExportFile file{t.file, csvLine(t.header), 0};
    for (const engine::SqlRow& row : rows) {
      std::vector<std::string> fields;
      // The date is added before the stored cells, not in place of one: a row of day and seconds
      // gives three cells, matching the three header names.
      if (t.datedFirst && !row.empty()) fields.push_back(localDateText(engine::sqlInt(row[0])));
      for (const engine::SqlValue& v : row) fields.push_back(fieldText(v));
      file.text += csvLine(fields);
      ++file.rows;
    }
    files.push_back(std::move(file));
  }
  return true;
}

bool writeRecordExport(const std::vector<ExportFile>& files, const std::string& folder,
                       std::string& error) {
  if (!engine::FileUtils::isDirectoryExist(folder) && !engine::FileUtils::createDirectory(folder)) {
    error = "cannot create " + folder;
    return false;
  }
  std::string dir = folder;
  // Both "out" and "out/" lead to "out/words.csv".
  if (!dir.empty() && dir.back() != '/') dir += '/';
  for (const ExportFile& f : files)
    if (!engine::writeFileReplacing(dir + f.name, f.text, error)) return false;
  return true;
}

}  // namespace wf
