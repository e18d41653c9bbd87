#pragma once

#include <string>
#include <vector>

#include "content/record_export_csv.h"

namespace wf {

// The learning record as CSV files for a parent: words.csv, rounds.csv, days.csv and
// notebook.csv, each UTF-8 with a byte-order mark, a header row in Chinese and one row per
// stored row (dates local, types and sources in words). The four are written into a staging
// folder that then takes the last export's place, so an export is whole or not made at all. The
// rows come from progress/export_rows.h.

struct ExportFile {
  std::string name;  // "words.csv"
  std::string text;  // the whole file
  int rows = 0;      // data rows, the header not counted
};

// Writes them into "<folder>.new" and renames that to `folder`; the last export is moved to
// "<folder>.old" for the rename and removed once the new one is in place. False with error when
// any write, close or rename fails: `folder` then holds the last export as it was.
[[nodiscard]] bool writeRecordExport(const std::vector<ExportFile>& files,
                                     const std::string& folder, std::string& error);

}  // namespace wf
