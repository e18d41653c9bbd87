#pragma once

#include <string>
#include <vector>

#include "support/process.h"
#include "support/scratch_dir.h"

namespace wf::test {

// The real local server (tools/server) on 127.0.0.1 with a port of its own choosing, serving
// `content` and storing the form posts in a database in a scratch folder.
class LocalServer {
 public:
  LocalServer() = default;
  // Starts it and waits until it listens; false (message set) when it did not come up. An
  // empty `db` is an SQLite file in the scratch folder; anything else goes to --db as it is.
  // Port 0 lets it choose; another listens there (a service that comes back where it was).
  // `webDir` non-empty: the browser app's folder, given as --web.
  bool start(const std::string& contentDir, std::string& error, const std::string& db = "",
             int port = 0, const std::string& webDir = "");
  // Sends the signal and returns the server's exit status.
  int stop(int signal) { return process_.stop(signal); }

  // "http://127.0.0.1:PORT", no trailing slash.
  const std::string& base() const { return base_; }
  const std::string& dbPath() const { return db_; }
  std::string logText() const { return readFileBytes(log_); }

  // Rows of the requests table in its SQLite file, oldest first, as
  // "kind|packge|userid|comment|status", with
  // "<none>" for a post that carried no comment field.
  std::vector<std::string> storedRequests() const;
  // The postid of each stored request, oldest first ("<none>" for a post without one).
  std::vector<std::string> storedPostIds() const;

 private:
  ScratchDir dir_;
  BackgroundProcess process_;
  std::string db_, log_, base_;
};

// Writes what the server tests serve under `root`/content: a 3 MiB package "book_kb/105.zip"
// (returned), the privacy page, and `root`/secret.txt just outside the content folder.
std::string writeServedContent(const ScratchDir& root);

// "http://127.0.0.1:PORT" where nothing listens: a port the system just handed out and took
// back, so a request there is refused at once.
std::string unusedLoopbackUrl();

}  // namespace wf::test
