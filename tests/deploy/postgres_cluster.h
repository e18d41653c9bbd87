#pragma once

#include <string>
#include <vector>

namespace wf::test {

// A throw-away PostgreSQL cluster: initdb into a fresh folder under the temp folder, started on
// a socket in that folder only (no TCP), stopped and removed on destruction. PostgreSQL refuses
// to run as root, so under root (as in CI) it runs as the "postgres" user.
class PostgresCluster {
 public:
  PostgresCluster() = default;
  ~PostgresCluster();
  PostgresCluster(const PostgresCluster&) = delete;
  PostgresCluster& operator=(const PostgresCluster&) = delete;

  // Creates, starts and makes the database "wordfinch"; false (error set) on any failure.
  bool start(std::string& error);
  // A libpq address of the database, as wordfinch-server --db takes it.
  const std::string& address() const { return address_; }
  // The rows a query gives, columns joined by "|", NULL shown as "<null>".
  std::vector<std::string> rows(const std::string& sql, std::string& error) const;

 private:
  int run(const std::vector<std::string>& argv, std::string* output) const;

  std::string dir_, bin_, address_;
  bool asPostgres_ = false;
  bool started_ = false;
};

}  // namespace wf::test
