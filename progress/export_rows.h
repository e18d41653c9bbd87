#pragma once

#include <string>
#include <vector>

#include "content/record_export.h"
#include "engine/storage/settings_store.h"

namespace wf {

// The four export files' text (words.csv, rounds.csv, days.csv, notebook.csv) from the stored
// tables, each read in its key's order; false with error when a table cannot be read or the
// store runs in memory only (its rows would not be the child's record): nothing is to be
// written then.
[[nodiscard]] bool buildRecordExport(const engine::SettingsStore& store,
                                     std::vector<ExportFile>& files, std::string& error);

}  // namespace wf
