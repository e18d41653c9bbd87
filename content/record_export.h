#pragma once

#include <string>
#include <vector>

namespace wf {

// The learning record as CSV files for a parent: words.csv, rounds.csv, days.csv and
// notebook.csv, each a header row and one row per stored row, UTF-8, written whole to a
// temporary name and renamed over the last export. The rows come from progress/export_rows.h.

// The local date of `t` (seconds since 1970) as "2026-03-07": days.csv's first column.
std::string localDateText(long long t);

// One CSV field: quoted (with doubled quotes) when it holds a comma, quote or line break.
std::string csvField(const std::string& text);
// Fields joined by commas, ended by CRLF as the format asks.
std::string csvLine(const std::vector<std::string>& fields);

struct ExportFile {
  std::string name;  // "words.csv"
  std::string text;  // the whole file
  int rows = 0;      // data rows, the header not counted
};

// Writes them into `folder` (made when missing); false with error at the first file that could
// not be written, renamed or closed.
[[nodiscard]] bool writeRecordExport(const std::vector<ExportFile>& files,
                                     const std::string& folder, std::string& error);

}  // namespace wf
