/*
 * Opens a fresh read-only connection for each call, vets the SQL before stepping it, steps once,
 * and closes the connection on every return path.
 */
#include "engine/storage/row_query.h"

#include <sqlite3.h>

namespace wf::engine {

namespace {
// The app may be writing at that moment: wait for its lock as its own store does.
constexpr int kBusyWaitMs = 5000;
}  // namespace

RowQueryResult queryFirstCell(const std::string& databasePath, const std::string& sql) {
  RowQueryResult result;
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(databasePath.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW,
                           nullptr);
  // The message is copied before the close because it belongs to the connection, which a failed
  // open can still leave allocated.
  auto failed = [&](const std::string& what) {
    result.error = what + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    sqlite3_close(db);
    return result;
  };
  if (rc != SQLITE_OK) return failed("cannot open " + databasePath);
  sqlite3_busy_timeout(db, kBusyWaitMs);
  sqlite3_stmt* stmt = nullptr;
  const char* tail = nullptr;
  rc = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size() + 1), &stmt, &tail);
  if (rc != SQLITE_OK) return failed("cannot prepare the query");
  if (stmt == nullptr) return failed("the query is empty");
  auto refuse = [&](const std::string& why) {
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    result.error = why;
    return result;
  };
  // `tail` points just past the first statement: "SELECT 1; ;" passes, while "SELECT 1; SELECT 2"
  // and even a trailing comment are refused.
  for (const char* p = tail; p && *p; ++p) {
    if (*p != ' ' && *p != '\t' && *p != '\n' && *p != '\r' && *p != ';')
      return refuse("one statement only");
  }
  if (!sqlite3_stmt_readonly(stmt)) return refuse("the query would write");
  rc = sqlite3_step(stmt);
  if (rc == SQLITE_ROW) {
    // A NULL cell leaves `value` unset with `noRow` false, which tells it apart from an empty
    // result.
    if (sqlite3_column_type(stmt, 0) != SQLITE_NULL) {
      const unsigned char* text = sqlite3_column_text(stmt, 0);
      // Asked after the text conversion, so the length is that of the UTF-8 form and embedded NULs
      // survive.
      int bytes = sqlite3_column_bytes(stmt, 0);
      result.value =
          text ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(bytes))
               : std::string();
    }
  } else if (rc == SQLITE_DONE) {
    result.noRow = true;
  } else {
    // Finalized first, since sqlite3_close refuses a connection with a live statement.
    sqlite3_finalize(stmt);
    return failed("the query failed");
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  result.ok = true;
  return result;
}

}  // namespace wf::engine
