#pragma once

#include <optional>
#include <string>

namespace wf::engine {

struct RowQueryResult {
  bool ok = false;
  // The first column of the first row as text; empty when there is no row or it is NULL.
  std::optional<std::string> value;
  bool noRow = false;
  std::string error;
};

// Runs one statement that only reads on the database file, opened read-only, and returns the
// first column of its first row. A statement that would write, more than one statement, or a
// file that is not there fail (error set) without touching the file.
[[nodiscard]] RowQueryResult queryFirstCell(const std::string& databasePath,
                                            const std::string& sql);

}  // namespace wf::engine
