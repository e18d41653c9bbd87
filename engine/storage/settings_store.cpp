#include "engine/storage/settings_store.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "engine/automation/trace.h"
#include "engine/base/value.h"

namespace wf::engine {

namespace {

const char* kSchema =
    "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, "
    "value)";

std::string sqliteMessage(sqlite3* db, int rc) {
  return db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
}

bool exec(sqlite3* db, const char* sql, std::string& error) {
  char* message = nullptr;
  int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
  if (rc == SQLITE_OK) return true;
  error = std::string(sql) + ": " + (message ? message : sqlite3_errstr(rc));
  sqlite3_free(message);
  return false;
}

// A single-text-result pragma such as journal_mode or quick_check.
bool pragmaText(sqlite3* db, const char* sql, std::string& out, std::string& error) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
  bool ok = rc == SQLITE_ROW;
  if (ok) {
    const unsigned char* text = sqlite3_column_text(stmt, 0);
    out = text ? reinterpret_cast<const char*>(text) : "";
  } else {
    error = std::string(sql) + ": " + sqliteMessage(db, rc);
  }
  sqlite3_finalize(stmt);
  return ok;
}

bool pathExists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

struct SettingsStore::Impl {
  sqlite3* db = nullptr;
  sqlite3_stmt* get = nullptr;
  sqlite3_stmt* put = nullptr;
  // True when the store lives only in memory: values last for the run but never reach a disk.
  bool inMemory = false;

  ~Impl() { close(); }

  void close() {
    sqlite3_finalize(get);
    sqlite3_finalize(put);
    get = put = nullptr;
    if (db && sqlite3_close(db) != SQLITE_OK) {
      std::fprintf(stderr, "settings: the store did not close cleanly: %s\n", sqlite3_errmsg(db));
    }
    db = nullptr;
  }

  // Opens the file and proves it is a usable settings store: readable, writable, intact, and
  // holding our table. Anything less closes it again.
  bool openFile(const std::string& path, int flags, std::string& error) {
    int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
      error = "cannot open " + path + ": " + sqliteMessage(db, rc);
      close();
      return false;
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 2000);
    if (!prepare(path, flags, error)) {
      close();
      return false;
    }
    return true;
  }

  bool prepare(const std::string& path, int flags, std::string& error) {
    const bool memory = (flags & SQLITE_OPEN_MEMORY) != 0;
    if (!memory && sqlite3_db_readonly(db, "main") == 1) {
      error = path + " is read-only";
      return false;
    }
    std::string text;
    if (!pragmaText(db, "PRAGMA quick_check", text, error)) return false;
    if (text != "ok") {
      error = path + " failed its integrity check: " + text;
      return false;
    }
    if (!memory) {
      if (!pragmaText(db, "PRAGMA journal_mode=WAL", text, error)) return false;
      if (text != "wal") {
        error = path + " refused the write-ahead log (journal mode " + text + ")";
        return false;
      }
    }
    if (!exec(db, "PRAGMA synchronous=FULL", error)) return false;
    if (!exec(db, kSchema, error)) return false;
    int rc = sqlite3_prepare_v2(db, "SELECT type, value FROM settings WHERE key = ?1", -1, &get,
                                nullptr);
    if (rc == SQLITE_OK) {
      rc = sqlite3_prepare_v2(
          db, "INSERT OR REPLACE INTO settings (key, type, value) VALUES (?1, ?2, ?3)", -1, &put,
          nullptr);
    }
    if (rc != SQLITE_OK) {
      error = path + " does not hold a settings table: " + sqlite3_errmsg(db);
      return false;
    }
    return true;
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

std::unique_ptr<SettingsStore> SettingsStore::open(const std::string& path, std::string& error) {
  std::unique_ptr<SettingsStore> store(new SettingsStore());
  store->impl_ = std::make_unique<Impl>();
  Impl& impl = *store->impl_;
  const int fileFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW;

  std::string why;
  if (impl.openFile(path, fileFlags, why)) return store;

  std::string aside;
  std::string moveError;
  if (pathExists(path)) {
    if (moveAside(path, aside, moveError)) {
      std::fprintf(stderr, "settings: the store %s was unusable (%s); moved aside to %s\n",
                   path.c_str(), why.c_str(), aside.c_str());
      std::string again;
      if (impl.openFile(path, fileFlags, again)) return store;
      why += "; a fresh store failed too: " + again;
    } else {
      why += "; " + moveError;
    }
  }

  error = why + "; settings are kept in memory for this run only";
  std::fprintf(stderr, "settings: %s\n", error.c_str());
  std::string memoryError;
  if (impl.openFile(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY, memoryError)) {
    impl.inMemory = true;
  } else {
    error += "; no in-memory store either: " + memoryError;
  }
  return store;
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
  if (trace_) trace_->record("setting", {{"key", Value(key)}, {"value", value}});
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
