#include "progress/export_rows.h"

#include <charconv>

namespace wf {

namespace {

std::string fieldText(const engine::SqlValue& v) {
  if (std::holds_alternative<std::nullptr_t>(v)) return "";
  if (const double* d = std::get_if<double>(&v)) {
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, *d, std::chars_format::fixed);
    return std::string(buf, r.ptr);
  }
  return engine::sqlText(v);
}

}  // namespace

namespace {

struct Table {
  const char* file;
  std::vector<std::string> header;
  const char* sql;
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
      // The date as stored with the day, not as the zone of now would give it.
      {"days.csv",
       {"date", "day", "seconds"},
       "SELECT date, day, seconds FROM record_days ORDER BY day"},
      {"notebook.csv",
       {"book", "unit", "word", "box", "due", "wrong", "typed"},
       "SELECT book, unit, word, box, due, wrong, typed FROM notebook ORDER BY book, unit, word"},
  };
  return t;
}

}  // namespace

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
      for (const engine::SqlValue& v : row) fields.push_back(fieldText(v));
      file.text += csvLine(fields);
      ++file.rows;
    }
    files.push_back(std::move(file));
  }
  return true;
}

}  // namespace wf
