/*
 * Runs a private PostgreSQL server for tests through its command line programs and queries it with
 * libpq. start() settles the folder and the user first, because run() reads both for initdb and
 * pg_ctl. rows() connects to the address start() sets, and the destructor undoes as much of
 * start() as was done.
 */
#include "deploy/postgres_cluster.h"

#include <libpq-fe.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "support/process.h"

namespace wf::test {

namespace {

namespace fs = std::filesystem;

// Debian keeps the server programs out of PATH, one folder per major version.
std::string serverBinDir() {
  std::string best;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator("/usr/lib/postgresql", ec)) {
    std::string bin = e.path().string() + "/bin";
    if (fs::exists(bin + "/initdb") && (best.empty() || bin > best)) best = bin;
  }
  return best;
}

}  // namespace

int PostgresCluster::run(const std::vector<std::string>& argv, std::string* output) const {
  std::vector<std::string> full;
  if (asPostgres_) full = {"runuser", "-u", "postgres", "--"};
  full.insert(full.end(), argv.begin(), argv.end());
  return runProgram(full, output, dir_);
}

bool PostgresCluster::start(std::string& error) {
  bin_ = serverBinDir();
  if (bin_.empty()) {
    error = "no PostgreSQL server programs under /usr/lib/postgresql (scripts/setup)";
    return false;
  }
  std::string pattern = (fs::temp_directory_path() / "wf-pg-XXXXXX").string();
  // The unique name is written over the X's in place, so the buffer must be writable. dir_ is set
  // only on success, since the destructor deletes what it names.
  if (mkdtemp(pattern.data()) == nullptr) {
    error = "mkdtemp failed";
    return false;
  }
  dir_ = pattern;
  asPostgres_ = geteuid() == 0;
  // mkdtemp makes the folder with mode 0700 for root, so the postgres user could not enter it
  // without the chown.
  if (asPostgres_) {
    passwd* pw = getpwnam("postgres");
    if (pw == nullptr || chown(dir_.c_str(), pw->pw_uid, pw->pw_gid) != 0) {
      error = "running as root, and the folder can not be handed to the user postgres";
      return false;
    }
  }
  std::string out;
  if (run({bin_ + "/initdb", "-D", dir_ + "/data", "-U", "wordfinch", "-A", "trust", "-E", "UTF8",
           "--no-locale", "-N"},
          &out) != 0) {
    error = "initdb failed: " + out;
    return false;
  }
  // A socket in the folder and no TCP at all, so parallel clusters can not collide.
  if (run({bin_ + "/pg_ctl", "-D", dir_ + "/data", "-l", dir_ + "/server.log", "-w", "-t", "60",
           "-o", "-k " + dir_ + " -p 5432 -c listen_addresses='' -c fsync=off", "start"},
          &out) != 0) {
    error = "pg_ctl start failed: " + out;
    return false;
  }
  // Set before the database is made, so the destructor still stops the server if CREATE DATABASE
  // fails.
  started_ = true;
  std::string admin = "postgresql://wordfinch@/postgres?host=" + dir_ + "&port=5432";
  PGconn* conn = PQconnectdb(admin.c_str());
  // On a failed connection PQexec gives null, which PQresultStatus reports as a fatal error, so
  // one check covers both steps.
  PGresult* made = PQexec(conn, "CREATE DATABASE wordfinch ENCODING 'UTF8'");
  bool ok = PQresultStatus(made) == PGRES_COMMAND_OK;
  if (!ok) error = std::string("CREATE DATABASE failed: ") + PQerrorMessage(conn);
  PQclear(made);
  PQfinish(conn);
  address_ = "postgresql://wordfinch@/wordfinch?host=" + dir_ + "&port=5432";
  return ok;
}

// An empty result means no rows or a failure, and success leaves error untouched, so clear it
// before the call. A row of 7 and NULL becomes "7|<null>".
std::vector<std::string> PostgresCluster::rows(const std::string& sql, std::string& error) const {
  std::vector<std::string> out;
  PGconn* conn = PQconnectdb(address_.c_str());
  PGresult* r = PQexec(conn, sql.c_str());
  if (PQresultStatus(r) != PGRES_TUPLES_OK) {
    error = PQerrorMessage(conn);
  } else {
    for (int i = 0; i < PQntuples(r); ++i) {
      std::string row;
      for (int c = 0; c < PQnfields(r); ++c) {
        if (c > 0) row += "|";
        row += PQgetisnull(r, i, c) ? "<null>" : PQgetvalue(r, i, c);
      }
      out.push_back(row);
    }
  }
  PQclear(r);
  PQfinish(conn);
  return out;
}

PostgresCluster::~PostgresCluster() {
  if (started_) run({bin_ + "/pg_ctl", "-D", dir_ + "/data", "-m", "fast", "-w", "stop"}, nullptr);
  if (!dir_.empty()) {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
}

}  // namespace wf::test
