#include "engine/storage/settings_store.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/base/value.h"

namespace wf::engine {

namespace {

constexpr const char* kDailySuffix = ".daily";

const char* kSchema =
    "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, "
    "value)";

std::string sqliteMessage(sqlite3* db, int rc) {
  return db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
}

// SQLITE_OK, or the failing result code with error set.
int exec(sqlite3* db, const char* sql, std::string& error) {
  char* message = nullptr;
  int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
  if (rc == SQLITE_OK) return rc;
  error = std::string(sql) + ": " + (message ? message : sqlite3_errstr(rc));
  sqlite3_free(message);
  return rc;
}

// A single-text-result pragma such as journal_mode or quick_check; SQLITE_OK or the failing code.
int pragmaText(sqlite3* db, const char* sql, std::string& out, std::string& error) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
  if (rc == SQLITE_ROW) {
    const unsigned char* text = sqlite3_column_text(stmt, 0);
    out = text ? reinterpret_cast<const char*>(text) : "";
    rc = SQLITE_OK;
  } else {
    error = std::string(sql) + ": " + sqliteMessage(db, rc);
  }
  sqlite3_finalize(stmt);
  return rc;
}

bool pathExists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

bool hasContent(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && (!S_ISREG(st.st_mode) || st.st_size > 0);
}

bool isRegularFile(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// How an open failed decides what may be done to the file. Only bytes SQLite calls corrupt or
// not a database (or a database without our table) are not a settings store; anything else
// (busy, locked, full disk, read-only) may be a valid store that must not be replaced.
enum class OpenFailure { None, NotASettingsStore, Unwritable };

OpenFailure classify(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT ? OpenFailure::NotASettingsStore
                                                               : OpenFailure::Unwritable;
}

// A file: URI for sqlite3_open_v2; characters with a meaning in URIs are escaped.
std::string fileUri(const std::string& path, const char* query) {
  std::string uri = "file:";
  for (unsigned char c : path) {
    if (std::isalnum(c) || std::strchr("/._-~", c) != nullptr) {
      uri += static_cast<char>(c);
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", c);
      uri += escaped;
    }
  }
  return uri + "?" + query;
}

}  // namespace

struct SettingsStore::Impl {
  sqlite3* db = nullptr;
  sqlite3_stmt* get = nullptr;
  sqlite3_stmt* put = nullptr;
  // True when the store lives only in memory: values last for the run but never reach a disk.
  bool inMemory = false;

  // The app's own tables are written with the same few statement texts over and over (one
  // event each); preparing them anew every time cost more than the write itself.
  std::unordered_map<std::string, sqlite3_stmt*> prepared;
  static constexpr std::size_t kMostPrepared = 64;

  ~Impl() { close(); }

  // The statement for `sql`, prepared on first use and kept; null with `rc` set when it does
  // not prepare. The caller resets it after use.
  sqlite3_stmt* statement(const std::string& sql, int& rc) {
    if (auto it = prepared.find(sql); it != prepared.end()) {
      rc = SQLITE_OK;
      return it->second;
    }
    if (prepared.size() >= kMostPrepared) forgetPrepared();
    sqlite3_stmt* stmt = nullptr;
    rc = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &stmt, nullptr);
    if (rc != SQLITE_OK) {
      sqlite3_finalize(stmt);
      return nullptr;
    }
    prepared.emplace(sql, stmt);
    return stmt;
  }

  // Runs one statement through the kept ones; SQLITE_OK or the failing code.
  int runStatement(const SqlStatement& s, std::vector<SqlRow>* rows, std::string& error);

  void forgetPrepared() {
    for (auto& [sql, stmt] : prepared) sqlite3_finalize(stmt);
    prepared.clear();
  }

  void close() {
    forgetPrepared();
    sqlite3_finalize(get);
    sqlite3_finalize(put);
    get = put = nullptr;
    if (db && sqlite3_close(db) != SQLITE_OK) {
      std::fprintf(stderr, "settings: the store did not close cleanly: %s\n", sqlite3_errmsg(db));
    }
    db = nullptr;
  }

  // Opens the file and proves it is a usable settings store: readable, writable, intact, and
  // holding our table. Anything less closes it again and says what kind of failure it was.
  OpenFailure openFile(const std::string& path, int busyWaitMs, std::string& error) {
    // A clean close checkpoints the write-ahead log and removes it: a log left with frames in
    // it means the last run ended without closing (killed, crashed, power lost), the one case
    // worth reading the whole file for. A store closed cleanly opens without that read, so
    // start-up does not grow with the record.
    const bool closedCleanly = !hasContent(path + "-wal");
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW;
    int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
      error = "cannot open: " + sqliteMessage(db, rc);
      close();
      return OpenFailure::Unwritable;
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, busyWaitMs);
    OpenFailure failure = prepareFile(!closedCleanly, error);
    if (failure != OpenFailure::None) close();
    return failure;
  }

  OpenFailure prepareFile(bool check, std::string& error) {
    if (sqlite3_db_readonly(db, "main") == 1) {
      error = "read-only";
      return OpenFailure::Unwritable;
    }
    std::string text;
    if (check) {
      if (int rc = pragmaText(db, "PRAGMA quick_check", text, error)) return classify(rc);
      if (text != "ok") {
        error = "failed its integrity check: " + text;
        return OpenFailure::NotASettingsStore;
      }
    }
    if (int rc = pragmaText(db, "PRAGMA journal_mode=WAL", text, error)) return classify(rc);
    if (text != "wal") {
      error = "refused the write-ahead log (journal mode " + text + ")";
      return OpenFailure::Unwritable;
    }
    if (int rc = exec(db, "PRAGMA synchronous=FULL", error)) return classify(rc);
    // Up to 16 MB of pages kept between reads (the default is 2 MB): the screens look words up
    // along the tables' keys on every entry, and an oversized record (a damaged or old store)
    // would otherwise read its index pages from the file each time. Only pages read take memory.
    if (int rc = exec(db, "PRAGMA cache_size=-16000", error)) return classify(rc);
    if (int rc = exec(db, kSchema, error)) return classify(rc);
    if (!prepareStatements(error)) return OpenFailure::NotASettingsStore;
    // Taking the write lock once proves this run can write; a store another process keeps
    // locked past the wait is read but not written.
    if (int rc = exec(db, "BEGIN IMMEDIATE", error)) return classify(rc);
    if (int rc = exec(db, "COMMIT", error)) return classify(rc);
    return OpenFailure::None;
  }

  // A store in memory only: values last for this run.
  bool openMemory(std::string& error) {
    int rc = sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY, nullptr);
    if (rc == SQLITE_OK) rc = exec(db, kSchema, error);
    if (rc != SQLITE_OK || !prepareStatements(error)) {
      if (error.empty()) error = sqliteMessage(db, rc);
      close();
      return false;
    }
    inMemory = true;
    return true;
  }

  bool prepareStatements(std::string& error) {
    int rc = sqlite3_prepare_v2(db, "SELECT type, value FROM settings WHERE key = ?1", -1, &get,
                                nullptr);
    if (rc == SQLITE_OK) {
      rc = sqlite3_prepare_v2(
          db, "INSERT OR REPLACE INTO settings (key, type, value) VALUES (?1, ?2, ?3)", -1, &put,
          nullptr);
    }
    if (rc != SQLITE_OK) {
      error = std::string("does not hold a settings table: ") + sqlite3_errmsg(db);
      return false;
    }
    return true;
  }

  // Copies every stored value of the file at path into this (memory) store without writing to
  // the file: read-only, and when even that needs a lock or a -shm file it cannot have, as an
  // immutable file (its last checkpointed state).
  bool copyFrom(const std::string& path, std::string& error) {
    for (const char* query : {"mode=ro", "immutable=1"}) {
      sqlite3* source = nullptr;
      const std::string uri = fileUri(path, query);
      int rc =
          sqlite3_open_v2(uri.c_str(), &source,
                          SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOFOLLOW, nullptr);
      std::string text;
      if (rc == SQLITE_OK) rc = pragmaText(source, "PRAGMA quick_check", text, error);
      if (rc == SQLITE_OK && text != "ok") rc = SQLITE_CORRUPT;
      if (rc == SQLITE_OK) rc = copyRows(source);
      if (rc != SQLITE_OK) error = std::string(query) + ": " + sqliteMessage(source, rc);
      sqlite3_close(source);
      if (rc == SQLITE_OK) return true;
    }
    return false;
  }

  int copyRows(sqlite3* source) {
    sqlite3_stmt* rows = nullptr;
    int rc =
        sqlite3_prepare_v2(source, "SELECT key, type, value FROM settings", -1, &rows, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(rows)) == SQLITE_ROW) {
      for (int column = 0; column < 3 && rc == SQLITE_ROW; ++column) {
        if (sqlite3_bind_value(put, column + 1, sqlite3_column_value(rows, column)) != SQLITE_OK)
          rc = SQLITE_NOMEM;
      }
      if (rc == SQLITE_ROW) rc = sqlite3_step(put) == SQLITE_DONE ? SQLITE_OK : SQLITE_ERROR;
      sqlite3_reset(put);
      sqlite3_clear_bindings(put);
    }
    sqlite3_finalize(rows);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
  }

  // Copies every table and row of the damaged database at `path` that can still be read into
  // this (fresh) one: the settings first, then the other tables (outbox last), each table's rows
  // read forward until a damaged page and then backward from its end to that point, so only
  // the rows on damaged pages are lost. Indexes are made after the rows and the schema version
  // comes along. Returns the rows copied; error says what could not be read.
  long long salvage(const std::string& path, bool& listed, std::string& error) {
    listed = false;
    // Read-only first; where even that needs a lock or a -shm file it cannot have, as an
    // immutable file.
    for (const char* query : {"mode=ro", "immutable=1"}) {
      sqlite3* source = nullptr;
      const std::string uri = fileUri(path, query);
      int rc =
          sqlite3_open_v2(uri.c_str(), &source,
                          SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOFOLLOW, nullptr);
      if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(source, 1);
        std::string why;
        long long copied = 0;
        listed = salvageFrom(source, copied, why);
        sqlite3_close(source);
        error = why;
        if (listed) return copied;
      } else {
        error = "cannot open: " + sqliteMessage(source, rc);
        sqlite3_close(source);
      }
    }
    return 0;
  }

  // False when not even the list of tables could be read (nothing was written then).
  bool salvageFrom(sqlite3* source, long long& copied, std::string& error) {
    copied = 0;
    int rc = SQLITE_OK;
    std::vector<std::pair<std::string, std::string>> tables;
    std::vector<std::string> indexes;
    int version = 0;
    {
      sqlite3_stmt* list = nullptr;
      rc = sqlite3_prepare_v2(
          source,
          "SELECT type, name, sql FROM sqlite_master WHERE sql IS NOT NULL "
          "AND name NOT LIKE 'sqlite_%' ORDER BY CASE WHEN name = 'settings' THEN 0 "
          "WHEN name LIKE 'record_%' THEN 1 WHEN name = 'notebook' THEN 2 "
          "WHEN name = 'outbox' THEN 4 ELSE 3 END, name",
          -1, &list, nullptr);
      while (rc == SQLITE_OK && sqlite3_step(list) == SQLITE_ROW) {
        const auto text = [&](int i) {
          const unsigned char* t = sqlite3_column_text(list, i);
          return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
        };
        if (text(0) == "table")
          tables.emplace_back(text(1), text(2));
        else if (text(0) == "index")
          indexes.push_back(text(2));
      }
      sqlite3_finalize(list);
      std::string versionText;
      std::string ignored;
      if (pragmaText(source, "PRAGMA user_version", versionText, ignored) == SQLITE_OK)
        version = std::atoi(versionText.c_str());
    }
    if (tables.empty()) {
      error = "no table can be read: " + sqliteMessage(source, rc);
      return false;
    }
    std::string why;
    exec(db, "BEGIN IMMEDIATE", why);
    for (const auto& [name, create] : tables) {
      if (name != "settings" && exec(db, create.c_str(), why) != SQLITE_OK) {
        error += (error.empty() ? "" : "; ") + why;
        continue;
      }
      copied += copyTable(source, name, error);
    }
    for (const std::string& index : indexes) {
      if (exec(db, index.c_str(), why) != SQLITE_OK) error += (error.empty() ? "" : "; ") + why;
    }
    const std::string setVersion = "PRAGMA user_version = " + std::to_string(version);
    exec(db, setVersion.c_str(), why);
    if (exec(db, "COMMIT", why) != SQLITE_OK) {
      std::string ignored;
      exec(db, "ROLLBACK", ignored);
      error += (error.empty() ? "" : "; ") + why;
      copied = 0;
    }
    return true;
  }

  // The readable rows of one table; see salvage.
  long long copyTable(sqlite3* source, const std::string& name, std::string& error) {
    std::string quoted = "\"";
    for (char c : name) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    quoted += '"';
    long long copied = 0;
    long long lastForward = LLONG_MIN;
    bool damaged = false;
    for (const bool forward : {true, false}) {
      if (!forward && !damaged) break;
      const std::string sql =
          "SELECT rowid, * FROM " + quoted +
          (forward ? " ORDER BY rowid" : " WHERE rowid > ?1 ORDER BY rowid DESC");
      sqlite3_stmt* rows = nullptr;
      int rc = sqlite3_prepare_v2(source, sql.c_str(), -1, &rows, nullptr);
      if (rc != SQLITE_OK) {
        error += (error.empty() ? "" : "; ") + name + ": " + sqliteMessage(source, rc);
        sqlite3_finalize(rows);
        return copied;
      }
      if (!forward) sqlite3_bind_int64(rows, 1, lastForward);
      const int columns = sqlite3_column_count(rows) - 1;
      std::string insert = "INSERT OR IGNORE INTO " + quoted + " VALUES (";
      for (int c = 0; c < columns; ++c) insert += c ? ",?" : "?";
      insert += ")";
      sqlite3_stmt* insertRow = nullptr;
      if (sqlite3_prepare_v2(db, insert.c_str(), -1, &insertRow, nullptr) != SQLITE_OK) {
        error += (error.empty() ? "" : "; ") + name + ": " + sqlite3_errmsg(db);
        sqlite3_finalize(rows);
        sqlite3_finalize(insertRow);
        return copied;
      }
      while ((rc = sqlite3_step(rows)) == SQLITE_ROW) {
        if (forward) lastForward = sqlite3_column_int64(rows, 0);
        for (int c = 0; c < columns; ++c)
          sqlite3_bind_value(insertRow, c + 1, sqlite3_column_value(rows, c + 1));
        if (sqlite3_step(insertRow) == SQLITE_DONE && sqlite3_changes(db) > 0) ++copied;
        sqlite3_reset(insertRow);
        sqlite3_clear_bindings(insertRow);
      }
      if (rc != SQLITE_DONE) {
        damaged = true;
        error += (error.empty() ? "" : "; ") + name + ": " + sqliteMessage(source, rc);
      }
      sqlite3_finalize(rows);
      sqlite3_finalize(insertRow);
    }
    return copied;
  }

  // The stored value with its type, or Null when absent or unreadable.
  Value read(const std::string& key) const {
    Value out;
    if (!get) return out;
    if (sqlite3_bind_text(get, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT) ==
            SQLITE_OK &&
        sqlite3_step(get) == SQLITE_ROW) {
      const unsigned char* type = sqlite3_column_text(get, 0);
      std::string t = type ? reinterpret_cast<const char*>(type) : "";
      if (t == "int") {
        sqlite3_int64 v = sqlite3_column_int64(get, 1);
        out = Value(static_cast<int>(v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : v));
      } else if (t == "bool") {
        out = Value(sqlite3_column_int64(get, 1) != 0);
      } else if (t == "string") {
        const unsigned char* text = sqlite3_column_text(get, 1);
        int n = sqlite3_column_bytes(get, 1);
        out = Value(text ? std::string(reinterpret_cast<const char*>(text), n) : std::string());
      }
    }
    sqlite3_reset(get);
    sqlite3_clear_bindings(get);
    return out;
  }

  bool write(const std::string& key, const Value& value) {
    if (!put) return false;
    int rc = sqlite3_bind_text(put, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    const char* type = value.type() == Value::Type::Bool  ? "bool"
                       : value.type() == Value::Type::Int ? "int"
                                                          : "string";
    if (rc == SQLITE_OK) rc = sqlite3_bind_text(put, 2, type, -1, SQLITE_STATIC);
    if (rc == SQLITE_OK) {
      if (value.type() == Value::Type::String) {
        std::string s = value.asString();
        rc = sqlite3_bind_text(put, 3, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
      } else {
        rc = sqlite3_bind_int64(put, 3, value.asInt());
      }
    }
    if (rc == SQLITE_OK) rc = sqlite3_step(put);
    const bool ok = rc == SQLITE_DONE;
    if (!ok) {
      std::fprintf(stderr, "settings: \"%s\" was not stored: %s\n", key.c_str(),
                   sqlite3_errmsg(db));
    }
    sqlite3_reset(put);
    sqlite3_clear_bindings(put);
    return ok;
  }
};

namespace {

// Renames path (and its write-ahead log files) to path.corrupt-<epoch>[-n], keeping the bytes
// for inspection. False when the rename did not happen.
bool moveAside(const std::string& path, std::string& aside, std::string& error) {
  std::string base =
      path + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
  aside = base;
  for (int n = 1; pathExists(aside); ++n) aside = base + "-" + std::to_string(n);
  if (std::rename(path.c_str(), aside.c_str()) != 0) {
    error = "cannot move " + path + " aside: " + std::strerror(errno);
    return false;
  }
  // A stale log beside a fresh file would be replayed into it, so it goes with the old file.
  for (const char* suffix : {"-wal", "-shm"}) {
    std::string from = path + suffix;
    if (pathExists(from) && std::rename(from.c_str(), (aside + suffix).c_str()) != 0) {
      error = "cannot move " + from + " aside: " + std::strerror(errno);
      return false;
    }
  }
  return true;
}

}  // namespace

SettingsStore::~SettingsStore() = default;

std::unique_ptr<SettingsStore> SettingsStore::open(const std::string& path, std::string& error,
                                                   int busyWaitMs) {
  std::unique_ptr<SettingsStore> store(new SettingsStore());
  store->impl_ = std::make_unique<Impl>();
  Impl& impl = *store->impl_;

  std::string why;
  OpenFailure failure = impl.openFile(path, busyWaitMs, why);
  if (failure == OpenFailure::None) {
    store->path_ = path;
    return store;
  }

  // A folder or link in the store's place holds no settings; moving it aside loses nothing.
  const bool somethingElse = pathExists(path) && !isRegularFile(path);
  if (failure == OpenFailure::NotASettingsStore || somethingElse) {
    std::string aside;
    std::string moveError;
    if (moveAside(path, aside, moveError)) {
      std::fprintf(stderr, "settings: the store %s was unusable (%s); moved aside to %s\n",
                   path.c_str(), why.c_str(), aside.c_str());
      std::string again;
      if (impl.openFile(path, busyWaitMs, again) == OpenFailure::None) {
        store->path_ = path;
        // What can still be read of the damaged file comes along; the file stays beside.
        store->damaged_ = true;
        if (isRegularFile(aside)) {
          std::string salvageError;
          bool listed = false;
          store->recovered_ = impl.salvage(aside, listed, salvageError);
          // Nothing of the file can be read: the last good daily copy is what there is.
          const std::string daily = path + kDailySuffix;
          if (!listed && isRegularFile(daily)) {
            std::string dailyError;
            store->recovered_ = impl.salvage(daily, listed, dailyError);
            salvageError += "; from the daily copy " + daily + ": " +
                            (dailyError.empty() ? std::string("all read") : dailyError);
          }
          if (!salvageError.empty())
            std::fprintf(stderr, "settings: recovering %s: %s\n", aside.c_str(),
                         salvageError.c_str());
          std::fprintf(stderr, "settings: %lld rows recovered from %s\n",
                       static_cast<long long>(store->recovered_), aside.c_str());
        }
        return store;
      }
      why += "; a fresh store failed too: " + again;
    } else {
      why += "; " + moveError;
    }
  } else if (isRegularFile(path)) {
    // Busy, full disk, read-only: the file may well hold this installation's values (its user
    // id above all), so they are used and the file is left exactly as it is.
    std::string memoryError;
    std::string copyError;
    if (impl.openMemory(memoryError) && impl.copyFrom(path, copyError)) {
      error = "settings store " + path + ": " + why +
              "; running on with the values it holds, and this run's changes in memory only";
      return store;
    }
    impl.close();
    why += "; its values cannot be read either (" + copyError + memoryError + ")";
  }

  error = "settings store " + path + ": " + why +
          "; settings start from their defaults and are kept in memory for this run only";
  std::string memoryError;
  if (!impl.openMemory(memoryError)) error += "; no in-memory store either: " + memoryError;
  return store;
}

long long sqlInt(const SqlValue& v) {
  if (const auto* i = std::get_if<long long>(&v)) return *i;
  if (const auto* d = std::get_if<double>(&v)) return static_cast<long long>(*d);
  return 0;
}

std::string sqlText(const SqlValue& v) {
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  if (const auto* i = std::get_if<long long>(&v)) return std::to_string(*i);
  if (const auto* d = std::get_if<double>(&v)) return Value(*d).asString();
  return {};
}

namespace {

int bindAll(sqlite3_stmt* stmt, const std::vector<SqlValue>& params) {
  int rc = SQLITE_OK;
  for (std::size_t i = 0; i < params.size() && rc == SQLITE_OK; ++i) {
    const int at = static_cast<int>(i) + 1;
    const SqlValue& v = params[i];
    if (const auto* n = std::get_if<long long>(&v)) {
      rc = sqlite3_bind_int64(stmt, at, *n);
    } else if (const auto* d = std::get_if<double>(&v)) {
      rc = sqlite3_bind_double(stmt, at, *d);
    } else if (const auto* t = std::get_if<std::string>(&v)) {
      rc = sqlite3_bind_text(stmt, at, t->data(), static_cast<int>(t->size()), SQLITE_TRANSIENT);
    } else {
      rc = sqlite3_bind_null(stmt, at);
    }
  }
  return rc;
}

SqlValue column(sqlite3_stmt* stmt, int i) {
  switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER:
      return static_cast<long long>(sqlite3_column_int64(stmt, i));
    case SQLITE_FLOAT:
      return sqlite3_column_double(stmt, i);
    case SQLITE_NULL:
      return nullptr;
    default: {
      const unsigned char* text = sqlite3_column_text(stmt, i);
      const int n = sqlite3_column_bytes(stmt, i);
      return text ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(n))
                  : std::string();
    }
  }
}

// Steps a prepared statement to its end, collecting rows when asked, and leaves it reset for
// its next use; SQLITE_OK or the failing code.
int stepStatement(sqlite3* db, sqlite3_stmt* stmt, const SqlStatement& s, std::vector<SqlRow>* rows,
                  std::string& error) {
  int rc = bindAll(stmt, s.params);
  while (rc == SQLITE_OK || rc == SQLITE_ROW) {
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW && rows) {
      SqlRow row;
      const int n = sqlite3_column_count(stmt);
      for (int i = 0; i < n; ++i) row.push_back(column(stmt, i));
      rows->push_back(std::move(row));
    }
    if (rc == SQLITE_ROW) continue;
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
    break;
  }
  if (rc != SQLITE_OK) error = s.sql + ": " + sqliteMessage(db, rc);
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  return rc;
}

}  // namespace

int SettingsStore::Impl::runStatement(const SqlStatement& s, std::vector<SqlRow>* rows,
                                      std::string& error) {
  int rc = SQLITE_OK;
  sqlite3_stmt* stmt = statement(s.sql, rc);
  if (!stmt) {
    error = s.sql + ": " + sqliteMessage(db, rc);
    return rc;
  }
  return stepStatement(db, stmt, s, rows, error);
}

int SettingsStore::schemaVersion() const {
  std::vector<SqlRow> rows;
  std::string error;
  if (!impl_->db || impl_->runStatement({"PRAGMA user_version", {}}, &rows, error) ||
      rows.empty() || rows[0].empty())
    return 0;
  return static_cast<int>(sqlInt(rows[0][0]));
}

int SettingsStore::migrate(const std::vector<Migration>& steps, std::string& error) {
  int version = schemaVersion();
  sqlite3* db = impl_->db;
  if (!db) {
    error = "no database";
    return version;
  }
  for (const Migration& step : steps) {
    if (step.version <= version) continue;
    // The step and the version that records it commit together, so a kill between them
    // cannot leave a step applied but unrecorded.
    std::string why;
    int rc = exec(db, "BEGIN IMMEDIATE", why);
    if (rc == SQLITE_OK) rc = exec(db, step.sql.c_str(), why);
    const std::string setVersion = "PRAGMA user_version = " + std::to_string(step.version);
    if (rc == SQLITE_OK) rc = exec(db, setVersion.c_str(), why);
    if (rc == SQLITE_OK) rc = exec(db, "COMMIT", why);
    if (rc != SQLITE_OK) {
      std::string ignored;
      if (sqlite3_get_autocommit(db) == 0) exec(db, "ROLLBACK", ignored);
      error = "schema step " + std::to_string(step.version) + ": " + why;
      return version;
    }
    version = step.version;
  }
  return version;
}

bool SettingsStore::run(const std::vector<SqlStatement>& statements, std::string& error) {
  if (!begin(error)) return false;
  for (const SqlStatement& statement : statements) {
    if (!execute(statement, nullptr, error)) {
      rollback();
      return false;
    }
  }
  return commit(error);
}

bool SettingsStore::query(const SqlStatement& statement, std::vector<SqlRow>& rows,
                          std::string& error) const {
  rows.clear();
  if (!impl_->db) {
    error = "no database";
    return false;
  }
  if (impl_->runStatement(statement, &rows, error) != SQLITE_OK) {
    rows.clear();
    return false;
  }
  return true;
}

bool SettingsStore::begin(std::string& error) {
  if (!impl_->db) {
    error = "no database";
    return false;
  }
  return impl_->runStatement({"BEGIN IMMEDIATE", {}}, nullptr, error) == SQLITE_OK;
}

bool SettingsStore::execute(const SqlStatement& statement, std::vector<SqlRow>* rows,
                            std::string& error) {
  if (rows) rows->clear();
  if (!impl_->db) {
    error = "no database";
    return false;
  }
  if (impl_->runStatement(statement, rows, error) != SQLITE_OK) {
    if (rows) rows->clear();
    return false;
  }
  return true;
}

bool SettingsStore::commit(std::string& error) {
  sqlite3* db = impl_->db;
  if (!db) {
    error = "no database";
    return false;
  }
  if (impl_->runStatement({"COMMIT", {}}, nullptr, error) != SQLITE_OK) {
    rollback();
    return false;
  }
  if (impl_->inMemory) {
    error = "kept in memory only: the settings store could not be written";
    return false;
  }
  return true;
}

void SettingsStore::rollback() {
  sqlite3* db = impl_->db;
  std::string ignored;
  if (db && sqlite3_get_autocommit(db) == 0) exec(db, "ROLLBACK", ignored);
}

bool SettingsStore::inTransaction() const {
  return impl_->db && sqlite3_get_autocommit(impl_->db) == 0;
}

bool SettingsStore::copyTo(const std::string& target, std::string& error) const {
  if (!impl_->db) {
    error = "no database";
    return false;
  }
  if (pathExists(target)) {
    error = target + " exists already";
    return false;
  }
  sqlite3* copy = nullptr;
  int rc =
      sqlite3_open_v2(target.c_str(), &copy,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_backup* backup = sqlite3_backup_init(copy, "main", impl_->db, "main");
    if (!backup) {
      rc = sqlite3_errcode(copy);
    } else {
      rc = sqlite3_backup_step(backup, -1);
      const int finished = sqlite3_backup_finish(backup);
      if (rc == SQLITE_DONE) rc = finished;
    }
  }
  if (rc != SQLITE_OK)
    error = "cannot copy the store to " + target + ": " + sqliteMessage(copy, rc);
  if (sqlite3_close(copy) != SQLITE_OK && rc == SQLITE_OK) {
    rc = SQLITE_ERROR;
    error = "cannot close the copy " + target;
  }
  if (rc != SQLITE_OK) std::remove(target.c_str());
  return rc == SQLITE_OK;
}

bool SettingsStore::keepDailyCopy(std::string& error) {
  if (path_.empty() || damaged_ || impl_->inMemory) return true;
  const std::string daily = path_ + kDailySuffix;
  struct stat st;
  if (::lstat(daily.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    const std::time_t now = std::time(nullptr);
    std::tm made{};
    std::tm today{};
    localtime_r(&st.st_mtime, &made);
    localtime_r(&now, &today);
    if (made.tm_year == today.tm_year && made.tm_yday == today.tm_yday) return true;
  }
  const std::string part = daily + ".part";
  if (pathExists(part) && std::remove(part.c_str()) != 0) {
    error = "cannot remove " + part + ": " + std::strerror(errno);
    return false;
  }
  if (!copyTo(part, error)) return false;
  if (std::rename(part.c_str(), daily.c_str()) != 0) {
    error = "cannot rename " + part + ": " + std::strerror(errno);
    std::remove(part.c_str());
    return false;
  }
  return true;
}

bool SettingsStore::isPersistent() const {
  return impl_->db && !impl_->inMemory;
}

bool SettingsStore::getBool(const std::string& key, bool defaultValue) const {
  Value v = impl_->read(key);
  return v.isNull() ? defaultValue : v.asBool();
}

int SettingsStore::getInt(const std::string& key, int defaultValue) const {
  Value v = impl_->read(key);
  return v.isNull() ? defaultValue : v.asInt();
}

std::string SettingsStore::getString(const std::string& key,
                                     const std::string& defaultValue) const {
  Value v = impl_->read(key);
  return v.isNull() ? defaultValue : v.asString();
}

bool SettingsStore::set(const std::string& key, const Value& value) {
  if (!impl_->write(key, value)) return false;
  // In memory the value lasts for this run, but it did not reach the disk.
  if (impl_->inMemory) return false;
  if (stored_) stored_(key, value);
  return true;
}

bool SettingsStore::setBool(const std::string& key, bool value) {
  return set(key, Value(value));
}
bool SettingsStore::setInt(const std::string& key, int value) {
  return set(key, Value(value));
}
bool SettingsStore::setString(const std::string& key, const std::string& value) {
  return set(key, Value(value));
}

}  // namespace wf::engine
