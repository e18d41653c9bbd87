#pragma once

#include <mutex>
#include <string>

#include "tools/server/request_store.h"

struct sqlite3;

namespace wf::server {

// The embedded store: one SQLite file, one connection, writes one at a time.
class SqliteRequestStore : public RequestStore {
 public:
  SqliteRequestStore() = default;
  ~SqliteRequestStore() override;
  SqliteRequestStore(const SqliteRequestStore&) = delete;
  SqliteRequestStore& operator=(const SqliteRequestStore&) = delete;

  bool open(const std::string& path, std::string& error);
  bool record(const std::string& kind, const FormFields& fields, std::string& error) override;
  bool close(std::string& error) override;

 private:
  bool exec(const char* sql, std::string& error);
  bool addPostIdColumn(std::string& error);

  std::mutex mutex_;
  sqlite3* db_ = nullptr;
};

}  // namespace wf::server
