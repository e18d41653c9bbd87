#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "tools/server/http_server.h"
#include "tools/server/request_store.h"
#include "tools/server/routes.h"

namespace {

struct Options {
  std::string host = "127.0.0.1";
  int port = WF_SERVER_DEFAULT_PORT;
  std::string content = WF_SERVER_DEFAULT_CONTENT;
  std::string db = WF_SERVER_DEFAULT_DB;
  // The browser app's folder (build/web), served at "/" when given.
  std::string web;
};

int usage() {
  std::fprintf(stderr,
               "usage: wordfinch-server [--host ADDR] [--port N] [--content DIR]\n"
               "                        [--db FILE|postgresql://...] [--web DIR]\n"
               "  --port 0 picks a free port; the listening address is printed on stderr\n"
               "  --db names an SQLite file (the default) or a PostgreSQL server\n"
               "  --web serves the browser app's folder (build/web) at /\n");
  return 2;
}

bool parsePort(const char* text, int& port) {
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || v < 0 || v > 65535) return false;
  port = static_cast<int>(v);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (i + 1 >= argc) return usage();
    const char* value = argv[++i];
    if (arg == "--host") {
      opt.host = value;
    } else if (arg == "--port") {
      if (!parsePort(value, opt.port)) return usage();
    } else if (arg == "--content") {
      opt.content = value;
    } else if (arg == "--web") {
      opt.web = value;
    } else if (arg == "--db") {
      opt.db = value;
    } else {
      return usage();
    }
  }

  // Signals are taken by one thread with sigwait, so stopping runs as ordinary code; the mask
  // is set before any thread starts so every worker inherits it.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  signal(SIGPIPE, SIG_IGN);

  std::string error;
  std::unique_ptr<wf::server::RequestStore> store = wf::server::openRequestStore(opt.db, error);
  if (store == nullptr) {
    std::fprintf(stderr, "wordfinch-server: %s\n", error.c_str());
    return 1;
  }

  wf::server::HttpServer server;
  wf::server::HttpLimits limits;
  limits.maxBody = wf::server::kMaxBodyBytes;
  auto handler = [&opt, &store](const wf::server::HttpRequest& request) {
    return wf::server::answer(request, opt.content, *store, opt.web);
  };
  if (!server.start(opt.host, opt.port, limits, handler, error)) {
    std::fprintf(stderr, "wordfinch-server: %s\n", error.c_str());
    store->close(error);
    return 1;
  }
  std::fprintf(stderr, "wordfinch-server: listening on http://%s:%d/ serving %s, db %s\n",
               opt.host.c_str(), server.port(), opt.content.c_str(),
               wf::server::displayName(opt.db).c_str());

  int sig = 0;
  sigwait(&stopSignals, &sig);
  server.stop();

  if (!store->close(error)) {
    std::fprintf(stderr, "wordfinch-server: %s\n", error.c_str());
    return 1;
  }
  std::fprintf(stderr, "wordfinch-server: stopped\n");
  return 0;
}
