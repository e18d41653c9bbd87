#pragma once

#include <string>
#include <vector>

#include "content/record_export.h"
#include "engine/storage/settings_store.h"

namespace wf {

// The four export files' text (words.csv, rounds.csv, days.csv, notebook.csv) from the stored
// tables, each read in its key's order; false with error when a table cannot be read (no files
// then, so nothing is written).
[[nodiscard]] bool buildRecordExport(const engine::SettingsStore& store,
                                     std::vector<ExportFile>& files, std::string& error);

}  // namespace wf
