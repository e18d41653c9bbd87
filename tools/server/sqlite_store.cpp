/*
 * Keeps each accepted post in a SQLite file as one request row plus one row per form field,
 * written in a single transaction so that neither exists without the other. Opening the database
 * also creates the schema and upgrades an older file, and must succeed before anything can be
 * recorded. Recording and closing take the same mutex, since they share the one connection.
 * Failures come back as false with a text in the error argument.
 */
#include "tools/server/sqlite_store.h"

#include <sqlite3.h>

namespace wf::server {

namespace {

// Binds a text or, when absent, NULL.
int bindText(sqlite3_stmt* st, int index, const std::string* text) {
  // A null pointer becomes NULL while an empty string stays an empty text, so an absent field and
  // a blank one remain distinct. SQLITE_TRANSIENT makes SQLite copy the bytes, so the string need
  // not outlive the call.
  if (text == nullptr) return sqlite3_bind_null(st, index);
  return sqlite3_bind_text(st, index, text->data(), static_cast<int>(text->size()),
                           SQLITE_TRANSIENT);
}

// Finalizes on every way out of a scope; finalizing a null statement does nothing, so a failed
// prepare is fine.
struct Statement {
  sqlite3_stmt* st = nullptr;
  ~Statement() { sqlite3_finalize(st); }
};

}  // namespace

// A destructor can't report, so the error is dropped. After an explicit close this does nothing.
SqliteRequestStore::~SqliteRequestStore() {
  std::string ignored;
  close(ignored);
}

// Takes no lock, so it must finish before other threads use the store.
bool SqliteRequestStore::open(const std::string& path, std::string& error) {
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
      SQLITE_OK) {
    // A failed open usually still yields a handle, which holds the message and has to be closed
    // after it is read.
    error = "can not open database " + path + ": " + (db_ ? sqlite3_errmsg(db_) : "no memory");
    sqlite3_close(db_);
    db_ = nullptr;
    return false;
  }
  // Waits up to 5000 ms for another connection's lock before giving up as busy.
  sqlite3_busy_timeout(db_, 5000);
  // A post answered 200 is on disk: full sync, and a rollback journal so the file stands alone.
  if (!exec("PRAGMA synchronous=FULL;", error) ||
      !exec(schemaSql("INTEGER PRIMARY KEY", "INTEGER").c_str(), error) ||
      !addPostIdColumn(error) || !exec(kPostIdIndexSql, error)) {
    std::string ignored;
    close(ignored);
    return false;
  }
  return true;
}

bool SqliteRequestStore::addPostIdColumn(std::string& error) {
  Statement info;
  // A count gives one row even when nothing matches, so anything but SQLITE_ROW is an error. The
  // result is 0 when the column is missing and 1 when it is there.
  if (sqlite3_prepare_v2(db_,
                         "SELECT count(*) FROM pragma_table_info('requests') "
                         "WHERE name = 'postid';",
                         -1, &info.st, nullptr) != SQLITE_OK ||
      sqlite3_step(info.st) != SQLITE_ROW) {
    error = std::string("database: ") + sqlite3_errmsg(db_);
    return false;
  }
  // A file made before posts carried a postid gains the column; its old rows have none.
  if (sqlite3_column_int(info.st, 0) > 0) return true;
  return exec("ALTER TABLE requests ADD COLUMN postid TEXT;", error);
}

// Doesn't lock: record calls it with the mutex held, and locking that mutex again would deadlock.
bool SqliteRequestStore::exec(const char* sql, std::string& error) {
  char* message = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
    error = std::string("database: ") + (message ? message : sqlite3_errmsg(db_));
    // The message is allocated by SQLite and must be released with its own free, after the text is
    // copied.
    sqlite3_free(message);
    return false;
  }
  return true;
}

bool SqliteRequestStore::record(const std::string& kind, const FormFields& fields,
                                std::string& error) {
  std::lock_guard lock(mutex_);
  if (db_ == nullptr) {
    error = "database is not open";
    return false;
  }
  // Takes the write lock at once, so a busy database shows up here and not halfway through the
  // inserts.
  if (!exec("BEGIN IMMEDIATE;", error)) return false;
  auto fail = [&](const char* what) {
    // The message is copied first because the ROLLBACK would replace it.
    error = std::string(what) + ": " + sqlite3_errmsg(db_);
    std::string ignored;
    exec("ROLLBACK;", ignored);
    return false;
  };
  RequestRow row = requestRow(kind, fields);
  {
    Statement ins;
    // The conflict clause needs a unique index on postid, or the prepare fails. NULLs don't
    // conflict with each other, so posts without a postid are each stored.
    if (sqlite3_prepare_v2(db_,
                           "INSERT INTO requests(received_at, kind, packge, userid, comment, "
                           "status, postid) VALUES(?, ?, ?, ?, ?, ?, ?) "
                           "ON CONFLICT(postid) DO NOTHING;",
                           -1, &ins.st, nullptr) != SQLITE_OK ||
        bindText(ins.st, 1, &row.receivedAt) != SQLITE_OK ||
        bindText(ins.st, 2, &kind) != SQLITE_OK || bindText(ins.st, 3, row.packge) != SQLITE_OK ||
        bindText(ins.st, 4, row.userid) != SQLITE_OK ||
        bindText(ins.st, 5, row.comment) != SQLITE_OK ||
        bindText(ins.st, 6, &row.status) != SQLITE_OK ||
        bindText(ins.st, 7, row.postid) != SQLITE_OK || sqlite3_step(ins.st) != SQLITE_DONE) {
      return fail("can not store the request");
    }
  }
  // A retry of a post stored before: acknowledged again, nothing added.
  if (sqlite3_changes(db_) == 0) return exec("COMMIT;", error);
  // Read before the field inserts, which can change the connection's last row id.
  sqlite3_int64 id = sqlite3_last_insert_rowid(db_);
  Statement f;
  if (sqlite3_prepare_v2(db_,
                         "INSERT INTO request_fields(request_id, position, name, value) "
                         "VALUES(?, ?, ?, ?);",
                         -1, &f.st, nullptr) != SQLITE_OK) {
    return fail("can not store the fields");
  }
  for (std::size_t i = 0; i < fields.size(); ++i) {
    // A stepped statement must be reset before it can be bound again. Positions start at 1, so the
    // first field is stored as 1, and order and repeated names survive.
    if (sqlite3_reset(f.st) != SQLITE_OK || sqlite3_bind_int64(f.st, 1, id) != SQLITE_OK ||
        sqlite3_bind_int64(f.st, 2, static_cast<sqlite3_int64>(i + 1)) != SQLITE_OK ||
        bindText(f.st, 3, &fields[i].first) != SQLITE_OK ||
        bindText(f.st, 4, &fields[i].second) != SQLITE_OK || sqlite3_step(f.st) != SQLITE_DONE) {
      return fail("can not store the fields");
    }
  }
  // A failed commit can leave the transaction open, which would make the next BEGIN fail.
  if (!exec("COMMIT;", error)) {
    std::string ignored;
    exec("ROLLBACK;", ignored);
    return false;
  }
  return true;
}

// Waits for a record in progress. The handle is cleared whatever the result, so later records
// report that the database is not open and a second close returns true.
bool SqliteRequestStore::close(std::string& error) {
  std::lock_guard lock(mutex_);
  if (db_ == nullptr) return true;
  int rc = sqlite3_close(db_);
  db_ = nullptr;
  if (rc != SQLITE_OK) {
    error = "can not close the database cleanly";
    return false;
  }
  return true;
}

}  // namespace wf::server
