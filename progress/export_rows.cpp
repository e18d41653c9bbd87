#include "progress/export_rows.h"

#include "content/record_export_csv.h"

namespace wf {

namespace {

struct Table {
  const char* file;
  std::vector<ExportColumn> columns;
  const char* sql;
};

// The columns' English names (README): words.csv book, unit, word, seen, heard, answered,
// last_right, wrong; rounds.csv round, book, units, type, source, questions, right, started,
// ended; days.csv date, seconds; notebook.csv book, unit, word, box, due, wrong, typed.
const std::vector<Table>& tables() {
  using C = ExportCell;
  static const std::vector<Table> t = {
      {"words.csv",
       {{"册", C::Plain},
        {"单元", C::Plain},
        {"单词", C::Plain},
        {"看过次数", C::Plain},
        {"听过次数", C::Plain},
        {"最近作答时间", C::DateTime},
        {"最近一次", C::RightWrong},
        {"写错次数", C::Plain}},
       "SELECT book, unit, word, seen, heard, answered, last_right, wrong FROM record_words "
       "ORDER BY book, unit, word"},
      {"rounds.csv",
       {{"次序", C::Plain},
        {"册", C::Plain},
        {"单元", C::Plain},
        {"题型", C::TestType},
        {"来源", C::Source},
        {"题数", C::Plain},
        {"答对", C::Plain},
        {"开始时间", C::DateTime},
        {"结束时间", C::DateTime}},
       "SELECT seq, book, units, type, source, questions, right_answers, started, ended "
       "FROM record_rounds ORDER BY seq"},
      // The date as stored with the day, not as the zone of now would give it.
      {"days.csv",
       {{"日期", C::Plain}, {"使用秒数", C::Plain}},
       "SELECT date, seconds FROM record_days ORDER BY day"},
      {"notebook.csv",
       {{"册", C::Plain},
        {"单元", C::Plain},
        {"单词", C::Plain},
        {"复习盒", C::Plain},
        {"下次复习日期", C::Date},
        {"写错次数", C::Plain},
        {"写成", C::Plain}},
       "SELECT book, unit, word, box, due, wrong, typed FROM notebook ORDER BY book, unit, word"},
  };
  return t;
}

}  // namespace

bool buildRecordExport(const engine::SettingsStore& store, std::vector<ExportFile>& files,
                       std::string& error) {
  files.clear();
  if (!store.isPersistent()) {
    error = "the learning record cannot be read from or written to its file";
    return false;
  }
  for (const Table& t : tables()) {
    std::vector<engine::SqlRow> rows;
    if (!store.query({t.sql, {}}, rows, error)) {
      files.clear();
      return false;
    }
    files.push_back({t.file, exportCsvText(t.columns, rows), static_cast<int>(rows.size())});
  }
  return true;
}

}  // namespace wf
