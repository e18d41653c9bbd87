#pragma once

#include <memory>
#include <string>

#include "tools/server/form_body.h"

namespace wf::server {

// The account service's record of every form post. A request row holds the time received, the
// kind and the well-known fields; every field as sent is kept beside it. The routes see only
// this interface; SQLite (a file) and PostgreSQL (a server) stand behind it.
class RequestStore {
 public:
  virtual ~RequestStore() = default;
  // Stores one post in a single transaction; a deletion is stored with status "pending", to
  // be processed by people: the user id alone proves nothing. A post whose "postid" is stored
  // already is a retry of one that arrived: it succeeds without a second row. Safe from several
  // threads.
  virtual bool record(const std::string& kind, const FormFields& fields, std::string& error) = 0;
  // Closes the store; false when it could not be closed cleanly.
  virtual bool close(std::string& error) = 0;
};

// "postgresql://..." (or "postgres://...") opens a PostgreSQL store, anything else names an
// SQLite file. Null, with `error` set, when the store can not be opened.
std::unique_ptr<RequestStore> openRequestStore(const std::string& db, std::string& error);

// The store's name for logs: a PostgreSQL address with any password masked.
std::string displayName(const std::string& db);

// The two tables, the same in every store but for the type of the row id and its references.
std::string schemaSql(const char* idColumn, const char* idReference);
// The unique key on the postid column, which a store adds to a table made before it existed.
inline constexpr const char* kPostIdIndexSql =
    "CREATE UNIQUE INDEX IF NOT EXISTS requests_postid ON requests(postid);";

// What a request row keeps beside the fields, the same in every store.
struct RequestRow {
  std::string receivedAt;  // UTC, to the millisecond
  std::string status;      // "pending" for deletions, else "received"
  const std::string* packge = nullptr;
  const std::string* userid = nullptr;
  const std::string* comment = nullptr;
  // Null for a post without one (or with an empty one), which is never taken for a retry.
  const std::string* postid = nullptr;
};
RequestRow requestRow(const std::string& kind, const FormFields& fields);

}  // namespace wf::server
