#include "content/record_export.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/storage/file_utils.h"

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
      {"days.csv",
       {{"日期", C::Date}, {"使用秒数", C::Plain}},
       "SELECT day, seconds FROM record_days ORDER BY day"},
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

// Anything at the path, a link included (not followed).
bool somethingAt(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

bool renamePath(const std::string& from, const std::string& to, std::string& error) {
  if (std::rename(from.c_str(), to.c_str()) == 0) return true;
  error = "cannot rename " + from + " to " + to + ": " + std::strerror(errno);
  return false;
}

// A failed export's staging folder goes; one that cannot is only in the way of the next export,
// which clears it first.
void dropStaging(const std::string& staging) {
  if (!engine::FileUtils::removeAll(staging))
    std::fprintf(stderr, "export: %s left behind\n", staging.c_str());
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

bool writeRecordExport(const std::vector<ExportFile>& files, const std::string& folder,
                       std::string& error) {
  std::string target = folder;
  while (target.size() > 1 && target.back() == '/') target.pop_back();
  const std::string staging = target + ".new";
  const std::string aside = target + ".old";
  // A run cut off between the two renames below left the last export aside: it comes back.
  if (!somethingAt(target) && engine::FileUtils::isDirectoryExist(aside) &&
      !renamePath(aside, target, error))
    return false;
  if (!engine::FileUtils::removeAll(staging) || !engine::FileUtils::createDirectory(staging)) {
    error = "cannot create " + staging;
    return false;
  }
  for (const ExportFile& f : files) {
    if (!engine::writeFileReplacing(staging + "/" + f.name, f.text, error)) {
      dropStaging(staging);
      return false;
    }
  }
  const bool hadExport = somethingAt(target);
  if (hadExport && !engine::FileUtils::removeAll(aside)) {
    error = "cannot clear " + aside;
    dropStaging(staging);
    return false;
  }
  if (hadExport && !renamePath(target, aside, error)) {
    dropStaging(staging);
    return false;
  }
  if (!renamePath(staging, target, error)) {
    std::string restoreError;
    if (hadExport && !renamePath(aside, target, restoreError)) error += "; " + restoreError;
    dropStaging(staging);
    return false;
  }
  // The new export is in place; the old one only takes room now.
  if (hadExport && !engine::FileUtils::removeAll(aside))
    std::fprintf(stderr, "export: the last export stays in %s\n", aside.c_str());
  return true;
}

}  // namespace wf
