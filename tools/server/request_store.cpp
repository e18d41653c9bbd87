#include "tools/server/request_store.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "tools/server/postgres_store.h"
#include "tools/server/sqlite_store.h"

namespace wf::server {

namespace {

std::string utcNow() {
  auto now = std::chrono::system_clock::now();
  std::time_t secs = std::chrono::system_clock::to_time_t(now);
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()) % 1000;
  std::tm tm{};
  gmtime_r(&secs, &tm);
  char buf[80];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900,
                tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                static_cast<int>(ms.count()));
  return buf;
}

const std::string* field(const FormFields& fields, const char* name) {
  for (const auto& [n, v] : fields) {
    if (n == name) return &v;
  }
  return nullptr;
}

bool isPostgres(const std::string& db) {
  return db.rfind("postgresql://", 0) == 0 || db.rfind("postgres://", 0) == 0;
}

}  // namespace

RequestRow requestRow(const std::string& kind, const FormFields& fields) {
  const std::string* postid = field(fields, "postid");
  if (postid != nullptr && postid->empty()) postid = nullptr;
  return RequestRow{utcNow(),
                    kind == "delAccount" ? "pending" : "received",
                    field(fields, "packge"),
                    field(fields, "userid"),
                    field(fields, "comment"),
                    postid};
}

std::string schemaSql(const char* idColumn, const char* idReference) {
  return std::string("CREATE TABLE IF NOT EXISTS requests (id ") + idColumn +
         ", received_at TEXT NOT NULL, kind TEXT NOT NULL, packge TEXT, userid TEXT,"
         " comment TEXT, status TEXT NOT NULL, postid TEXT);"
         "CREATE TABLE IF NOT EXISTS request_fields (request_id " +
         idReference +
         " NOT NULL REFERENCES requests(id), position INTEGER NOT NULL, name TEXT NOT NULL,"
         " value TEXT NOT NULL);";
}

std::string displayName(const std::string& db) {
  if (!isPostgres(db)) return db;
  std::string out = db;
  // "scheme://user:password@host...": the password goes.
  std::size_t begin = out.find("://") + 3;
  std::size_t at = out.find('@', begin);
  std::size_t slash = out.find('/', begin);
  if (at != std::string::npos && (slash == std::string::npos || at < slash)) {
    std::size_t colon = out.find(':', begin);
    if (colon != std::string::npos && colon < at) out.replace(colon + 1, at - colon - 1, "***");
  }
  // "...?password=secret&...": so does this one.
  for (std::size_t p = out.find("password="); p != std::string::npos;
       p = out.find("password=", p + 1)) {
    std::size_t value = p + 9;
    std::size_t end = out.find('&', value);
    out.replace(value, (end == std::string::npos ? out.size() : end) - value, "***");
  }
  return out;
}

std::unique_ptr<RequestStore> openRequestStore(const std::string& db, std::string& error) {
  if (isPostgres(db)) {
    auto store = std::make_unique<PostgresRequestStore>();
    if (!store->open(db, error)) return nullptr;
    return store;
  }
  auto store = std::make_unique<SqliteRequestStore>();
  if (!store->open(db, error)) return nullptr;
  return store;
}

}  // namespace wf::server
