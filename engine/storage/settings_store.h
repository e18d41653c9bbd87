#pragma once

#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/base/value.h"

namespace wf::engine {

// A value bound to or read from a statement of the app's own tables: parameters are always
// bound, never spliced into the SQL text.
using SqlValue = std::variant<std::nullptr_t, long long, double, std::string>;
using SqlRow = std::vector<SqlValue>;

struct SqlStatement {
  std::string sql;
  std::vector<SqlValue> params;
};

// One numbered step of the schema of the app's own tables. Steps only add: a database is moved
// forward step by step and never loses what it holds.
struct Migration {
  int version = 0;
  std::string sql;
};

// The integer of a column (0 for text or null); the text of a column (numbers in decimal).
long long sqlInt(const SqlValue& v);
std::string sqlText(const SqlValue& v);

// Stored settings: typed, persistent key-value pairs in an SQLite file (write-ahead log,
// synchronous FULL). A set is durable when it returns true. Only a file SQLite finds corrupt or
// not a database (or one without our table) is moved aside, and the store starts with what
// could still be read of it (recoveredRows). The
// whole file is checked (quick_check) only when the last run did not close it (its log left
// behind); otherwise damage shows as a failed read of what it touches. A file
// that can be read but not written (busy past the wait, full disk, read-only folder) is left
// untouched: its values are read and this run's sets are kept in memory.
class SettingsStore {
 public:
  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  // How long a file locked by another process is waited for, at open and at each set.
  static constexpr int kBusyWaitMs = 5000;

  // Opens (or creates) the store; when the file cannot be written the store still works in
  // memory, and error says why and what the run goes on with.
  [[nodiscard]] static std::unique_ptr<SettingsStore> open(const std::string& path,
                                                           std::string& error,
                                                           int busyWaitMs = kBusyWaitMs);

  // Called after each set that reached the disk, with the key and typed value: the engine
  // traces it. The store itself knows nothing of the trace.
  using StoredListener = std::function<void(const std::string& key, const Value& value)>;
  void setStoredListener(StoredListener listener) { stored_ = std::move(listener); }

  // Rows copied at open out of a damaged file (kept beside it, named .corrupt-<time>) into the
  // new store: every table and row that could still be read. 0 when the file was sound.
  long long recoveredRows() const { return recovered_; }

  // Keeps a copy of the whole database beside it (its name + ".daily"), made again at most
  // once a local day and only from a store that opened sound, so the last good copy stays: what
  // a damaged file falls back to when nothing of it can be read. True when there was nothing
  // to do; false with error when the copy could not be made (the old one is kept then).
  [[nodiscard]] bool keepDailyCopy(std::string& error);

  // False when the store fell back to memory: values then last for this run only.
  bool isPersistent() const;

  // A value stored under another type converts as catalogue values do: an int read as a string
  // is its decimal text, the string "12" read as an int is 12, a non-zero int read as a bool is
  // true. A key never written, or one that cannot be read, gives the default.

  bool getBool(const std::string& key, bool defaultValue) const;
  int getInt(const std::string& key, int defaultValue) const;
  std::string getString(const std::string& key, const std::string& defaultValue) const;

  // False when the value could not be stored durably; a value that did not reach the disk is
  // not passed on. After true, the stored listener hears of it.
  [[nodiscard]] bool setBool(const std::string& key, bool value);
  [[nodiscard]] bool setInt(const std::string& key, int value);
  [[nodiscard]] bool setString(const std::string& key, const std::string& value);

  // The app's own tables live in the same database as the settings (same durability). The
  // schema version is the database's user_version; each missing step runs in a transaction of
  // its own, in order. Returns the version reached; a failing step stops there, error says why,
  // and the settings are untouched. A database newer than every step is left as it is.
  int migrate(const std::vector<Migration>& steps, std::string& error);
  int schemaVersion() const;

  // Runs the statements in one transaction: all of them are stored or none. False with error
  // when they were not stored durably (also when the store runs in memory only: the rows then
  // last for this run).
  [[nodiscard]] bool run(const std::vector<SqlStatement>& statements, std::string& error);
  // The rows of one query; false with error (and no rows) when it cannot be read, e.g. a table
  // that is missing or damaged.
  [[nodiscard]] bool query(const SqlStatement& statement, std::vector<SqlRow>& rows,
                           std::string& error) const;

  // A transaction spread over several calls, for a caller that reads and writes in between
  // (progress/transaction.h wraps these). begin takes the write lock at once (BEGIN
  // IMMEDIATE); execute runs one statement inside it (rows when asked); commit is durable when
  // it returns true (false, as for run, when the store runs in memory only); rollback drops
  // whatever was written since begin. Not nested: a begin inside a transaction fails.
  [[nodiscard]] bool begin(std::string& error);
  [[nodiscard]] bool execute(const SqlStatement& statement, std::vector<SqlRow>* rows,
                             std::string& error);
  [[nodiscard]] bool commit(std::string& error);
  void rollback();
  bool inTransaction() const;

  // The file the store reads and writes; empty when it runs in memory.
  const std::string& path() const { return path_; }
  // Copies the whole database (settings and every table) into a new file at `target`,
  // consistent as of now (SQLite's online backup); false with error when it could not be
  // written whole. `target` must not exist.
  [[nodiscard]] bool copyTo(const std::string& target, std::string& error) const;

 private:
  SettingsStore() = default;
  [[nodiscard]] bool set(const std::string& key, const Value& value);
  struct Impl;
  std::unique_ptr<Impl> impl_;
  StoredListener stored_;
  long long recovered_ = 0;
  bool damaged_ = false;
  std::string path_;
};

}  // namespace wf::engine
