#include "tools/server/postgres_store.h"

#include <libpq-fe.h>

#include <memory>

namespace wf::server {

namespace {

// Two processes starting at once must not both create the tables: the schema is made under
// a transaction-wide advisory lock (the number only has to be the same in every process).
std::string schemaScript() {
  // A table made before posts carried a postid gains the column; its old rows have none.
  return "BEGIN; SELECT pg_advisory_xact_lock(8737001);" +
         schemaSql("BIGSERIAL PRIMARY KEY", "BIGINT") +
         "ALTER TABLE requests ADD COLUMN IF NOT EXISTS postid TEXT;" + kPostIdIndexSql + "COMMIT;";
}

constexpr const char* kInsertRequest = "wf_insert_request";
constexpr const char* kInsertField = "wf_insert_field";

using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

Result run(PGconn* conn, const char* sql) {
  return Result(PQexec(conn, sql), PQclear);
}

bool ok(const Result& r, ExecStatusType want = PGRES_COMMAND_OK) {
  return r != nullptr && PQresultStatus(r.get()) == want;
}

std::string message(PGconn* conn) {
  std::string text = PQerrorMessage(conn);
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

bool prepare(PGconn* conn, std::string& error) {
  Result a(PQprepare(conn, kInsertRequest,
                     "INSERT INTO requests(received_at, kind, packge, userid, comment, status, "
                     "postid) VALUES($1, $2, $3, $4, $5, $6, $7) "
                     "ON CONFLICT (postid) DO NOTHING RETURNING id",
                     7, nullptr),
           PQclear);
  Result b(PQprepare(conn, kInsertField,
                     "INSERT INTO request_fields(request_id, position, name, value) "
                     "VALUES($1, $2, $3, $4)",
                     4, nullptr),
           PQclear);
  if (!ok(a) || !ok(b)) {
    error = "database: can not prepare the statements: " + message(conn);
    return false;
  }
  return true;
}

PGconn* connect(const std::string& address, std::string& error) {
  PGconn* conn = PQconnectdb(address.c_str());
  if (conn == nullptr || PQstatus(conn) != CONNECTION_OK ||
      PQsetClientEncoding(conn, "UTF8") != 0) {
    error =
        "can not connect to " + displayName(address) + ": " + (conn ? message(conn) : "no memory");
    PQfinish(conn);
    return nullptr;
  }
  if (!prepare(conn, error)) {
    PQfinish(conn);
    return nullptr;
  }
  return conn;
}

const char* text(const std::string* s) {
  return s != nullptr ? s->c_str() : nullptr;
}

}  // namespace

PostgresRequestStore::~PostgresRequestStore() {
  std::string ignored;
  close(ignored);
}

bool PostgresRequestStore::open(const std::string& address, std::string& error,
                                std::size_t poolSize) {
  address_ = address;
  poolSize_ = poolSize > 0 ? poolSize : 1;
  PGconn* conn = PQconnectdb(address.c_str());
  if (conn == nullptr || PQstatus(conn) != CONNECTION_OK) {
    error =
        "can not connect to " + displayName(address) + ": " + (conn ? message(conn) : "no memory");
    PQfinish(conn);
    return false;
  }
  Result schema = run(conn, schemaScript().c_str());
  if (!ok(schema)) {
    error = "database: can not create the tables: " + message(conn);
    run(conn, "ROLLBACK");
    PQfinish(conn);
    return false;
  }
  bool prepared = prepare(conn, error) && PQsetClientEncoding(conn, "UTF8") == 0;
  if (!prepared) {
    PQfinish(conn);
    return false;
  }
  std::lock_guard lock(mutex_);
  idle_.push_back(conn);
  opened_ = 1;
  closed_ = false;
  return true;
}

pg_conn* PostgresRequestStore::acquire(std::string& error) {
  PGconn* conn = nullptr;
  {
    std::unique_lock lock(mutex_);
    freed_.wait(lock, [this] { return closed_ || !idle_.empty() || opened_ < poolSize_; });
    if (closed_) {
      error = "database is not open";
      return nullptr;
    }
    if (!idle_.empty()) {
      conn = idle_.back();
      idle_.pop_back();
    } else {
      ++opened_;
    }
  }
  if (conn != nullptr && PQstatus(conn) != CONNECTION_OK) {
    // The server restarted or the link broke: reconnect, and prepare again.
    PQreset(conn);
    if (PQstatus(conn) != CONNECTION_OK || PQsetClientEncoding(conn, "UTF8") != 0 ||
        !prepare(conn, error)) {
      if (error.empty()) error = "database: " + message(conn);
      PQfinish(conn);
      conn = nullptr;
    }
  } else if (conn == nullptr) {
    conn = connect(address_, error);
  }
  if (conn == nullptr) {
    std::lock_guard lock(mutex_);
    --opened_;
    freed_.notify_one();
  }
  return conn;
}

void PostgresRequestStore::release(pg_conn* conn) {
  std::lock_guard lock(mutex_);
  if (closed_) {
    PQfinish(conn);
    --opened_;
  } else {
    idle_.push_back(conn);
  }
  freed_.notify_one();
}

bool PostgresRequestStore::record(const std::string& kind, const FormFields& fields,
                                  std::string& error) {
  PGconn* conn = acquire(error);
  if (conn == nullptr) return false;
  RequestRow row = requestRow(kind, fields);
  auto fail = [&](const char* what) {
    error = std::string(what) + ": " + message(conn);
    run(conn, "ROLLBACK");
    release(conn);
    return false;
  };
  if (!ok(run(conn, "BEGIN"))) return fail("can not store the request");
  const char* values[7] = {row.receivedAt.c_str(), kind.c_str(),      text(row.packge),
                           text(row.userid),       text(row.comment), row.status.c_str(),
                           text(row.postid)};
  Result inserted(PQexecPrepared(conn, kInsertRequest, 7, values, nullptr, nullptr, 0), PQclear);
  if (!ok(inserted, PGRES_TUPLES_OK) || PQntuples(inserted.get()) > 1) {
    return fail("can not store the request");
  }
  if (PQntuples(inserted.get()) == 0) {
    // A retry of a post stored before: acknowledged again, nothing added.
    if (!ok(run(conn, "COMMIT"))) return fail("can not commit the request");
    release(conn);
    return true;
  }
  std::string id = PQgetvalue(inserted.get(), 0, 0);
  for (std::size_t i = 0; i < fields.size(); ++i) {
    std::string position = std::to_string(i + 1);
    const char* f[4] = {id.c_str(), position.c_str(), fields[i].first.c_str(),
                        fields[i].second.c_str()};
    if (!ok(Result(PQexecPrepared(conn, kInsertField, 4, f, nullptr, nullptr, 0), PQclear))) {
      return fail("can not store the fields");
    }
  }
  if (!ok(run(conn, "COMMIT"))) return fail("can not commit the request");
  release(conn);
  return true;
}

bool PostgresRequestStore::close(std::string&) {
  std::lock_guard lock(mutex_);
  if (closed_) return true;
  closed_ = true;
  for (PGconn* conn : idle_) PQfinish(conn);
  opened_ -= idle_.size();
  idle_.clear();
  freed_.notify_all();
  return true;
}

}  // namespace wf::server
