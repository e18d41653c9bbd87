#pragma once

#include <mutex>
#include <string>

#include "tools/server/form_body.h"

struct sqlite3;

namespace wf::server {

// The account service's record of every form post, in SQLite. A request row holds the time
// received, the kind and the well-known fields; every field as sent is kept beside it.
class RequestStore {
 public:
  RequestStore() = default;
  ~RequestStore();
  RequestStore(const RequestStore&) = delete;
  RequestStore& operator=(const RequestStore&) = delete;

  bool open(const std::string& path, std::string& error);
  // Stores one post in a single transaction; a deletion is stored with status "pending", to
  // be processed by people: the user id alone proves nothing.
  bool record(const std::string& kind, const FormFields& fields, std::string& error);
  // Closes the database; false when SQLite could not close it cleanly.
  bool close(std::string& error);

 private:
  bool exec(const char* sql, std::string& error);

  std::mutex mutex_;
  sqlite3* db_ = nullptr;
};

}  // namespace wf::server
