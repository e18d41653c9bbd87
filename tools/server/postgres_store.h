#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "tools/server/request_store.h"

struct pg_conn;

namespace wf::server {

// The store on a PostgreSQL server, which several server processes may share. Each request is
// one transaction on a connection of a small pool, through statements prepared once per
// connection; a connection that broke is reset before its next use.
class PostgresRequestStore : public RequestStore {
 public:
  PostgresRequestStore() = default;
  ~PostgresRequestStore() override;
  PostgresRequestStore(const PostgresRequestStore&) = delete;
  PostgresRequestStore& operator=(const PostgresRequestStore&) = delete;

  // Connects once to create the schema (if missing) and to check the address.
  bool open(const std::string& address, std::string& error, std::size_t poolSize = 8);
  bool record(const std::string& kind, const FormFields& fields, std::string& error) override;
  bool close(std::string& error) override;

 private:
  pg_conn* acquire(std::string& error);
  void release(pg_conn* conn);

  std::string address_;
  std::size_t poolSize_ = 0;
  std::mutex mutex_;
  std::condition_variable freed_;
  std::vector<pg_conn*> idle_;
  std::size_t opened_ = 0;
  bool closed_ = true;
};

}  // namespace wf::server
