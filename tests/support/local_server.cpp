/*
 * Runs the local server program as a child process and lets tests look at what it stored. Starting
 * it fixes the database and log paths, launches the program and reads the log until the listening
 * address appears, which becomes the base URL. The two row readers open the same database file
 * directly through SQLite, so they need a started server whose database is a file path. Two free
 * functions prepare content to serve and a URL that refuses connections.
 */
#include "support/local_server.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <regex>

#include "support/raw_http.h"

namespace wf::test {

bool LocalServer::start(const std::string& contentDir, std::string& error, const std::string& db,
                        int port, const std::string& webDir) {
  db_ = db.empty() ? dir_.file("server.db") : db;
  log_ = dir_.file("server.log");
  std::vector<std::string> args = {WF_TEST_BINARY_DIR "/wordfinch-server",
                                   "--port",
                                   std::to_string(port),
                                   "--content",
                                   contentDir,
                                   "--db",
                                   db_};
  if (!webDir.empty()) {
    args.push_back("--web");
    args.push_back(webDir);
  }
  if (!process_.start(args, log_)) {
    error = "the server did not start";
    return false;
  }
  // The server prints its address once it listens; poll the log for it.
  std::regex listening(R"(listening on http://127\.0\.0\.1:([0-9]+)/)");
  // At most 500 passes with 20 ms sleeps, so about ten seconds before giving up.
  for (int i = 0; i < 500; ++i) {
    std::smatch m;
    // The whole log is read again on each pass, so a line caught half written is matched later.
    // The pattern's closing slash keeps a partly written port, such as 80 of 8080, from being
    // accepted.
    std::string text = readFileBytes(log_);
    if (std::regex_search(text, m, listening)) {
      base_ = "http://127.0.0.1:" + m[1].str();
      return true;
    }
    usleep(20000);
  }
  error = "the server did not listen: " + readFileBytes(log_);
  return false;
}

std::vector<std::string> LocalServer::storedRequests() const {
  std::vector<std::string> rows;
  sqlite3* h = nullptr;
  EXPECT_EQ(sqlite3_open_v2(db_.c_str(), &h, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(h,
                               "SELECT kind, packge, userid, ifnull(comment, '<none>'), status "
                               "FROM requests ORDER BY id",
                               -1, &st, nullptr),
            SQLITE_OK);
  // The expectations above do not end the function: after a failed prepare the statement is still
  // null, the loop is skipped and an empty list is returned.
  while (st != nullptr && sqlite3_step(st) == SQLITE_ROW) {
    std::string row;
    for (int c = 0; c < 5; ++c) {
      if (c > 0) row += "|";
      row += reinterpret_cast<const char*>(sqlite3_column_text(st, c));
    }
    rows.push_back(row);
  }
  sqlite3_finalize(st);
  sqlite3_close(h);
  return rows;
}

std::vector<std::string> LocalServer::storedPostIds() const {
  std::vector<std::string> ids;
  sqlite3* h = nullptr;
  EXPECT_EQ(sqlite3_open_v2(db_.c_str(), &h, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  // SQLite returns a null pointer for a NULL column, from which no string can be built, hence the
  // ifnull.
  EXPECT_EQ(sqlite3_prepare_v2(h, "SELECT ifnull(postid, '<none>') FROM requests ORDER BY id", -1,
                               &st, nullptr),
            SQLITE_OK);
  while (st != nullptr && sqlite3_step(st) == SQLITE_ROW)
    ids.push_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
  sqlite3_finalize(st);
  sqlite3_close(h);
  return ids;
}

std::string writeServedContent(const ScratchDir& root) {
  std::filesystem::create_directories(root.file("content/book_kb"));
  std::filesystem::create_directories(root.file("content/html/yszc"));
  std::string package(3 << 20, '\0');
  // A fixed formula gives the same bytes on every run: index 0 gives 0, index 1 gives 187.
  for (std::size_t i = 0; i < package.size(); ++i) {
    package[i] = static_cast<char>((i * 2654435761u) >> 13);
  }
  root.write("content/book_kb/105.zip", package);
  root.write("content/html/yszc/yszc_wordfinch_v10.html", "<html><body>隐私政策</body></html>");
  root.write("secret.txt", "outside the content folder");
  return package;
}

std::string unusedLoopbackUrl() {
  int port = freeLoopbackPort();
  EXPECT_GT(port, 0) << "no loopback port to spare";
  return "http://127.0.0.1:" + std::to_string(port);
}

}  // namespace wf::test
