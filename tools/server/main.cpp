#include <httplib.h>
#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "tools/server/request_store.h"
#include "tools/server/routes.h"

namespace {

struct Options {
  std::string host = "127.0.0.1";
  int port = WF_SERVER_DEFAULT_PORT;
  std::string content = WF_SERVER_DEFAULT_CONTENT;
  std::string db = WF_SERVER_DEFAULT_DB;
};

int usage() {
  std::fprintf(stderr,
               "usage: wordfinch-server [--host ADDR] [--port N] [--content DIR] [--db FILE]\n"
               "  --port 0 picks a free port; the listening address is printed on stderr\n");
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

  wf::server::RequestStore store;
  std::string error;
  if (!store.open(opt.db, error)) {
    std::fprintf(stderr, "wordfinch-server: %s\n", error.c_str());
    return 1;
  }

  httplib::Server server;
  wf::server::installRoutes(server, opt.content, store);
  int port = opt.port;
  if (port == 0) {
    port = server.bind_to_any_port(opt.host.c_str());
  } else if (!server.bind_to_port(opt.host.c_str(), port)) {
    port = -1;
  }
  if (port <= 0) {
    std::fprintf(stderr, "wordfinch-server: can not listen on %s:%d\n", opt.host.c_str(), opt.port);
    store.close(error);
    return 1;
  }
  std::fprintf(stderr, "wordfinch-server: listening on http://%s:%d/ serving %s, db %s\n",
               opt.host.c_str(), port, opt.content.c_str(), opt.db.c_str());

  std::thread stopper([&server, &stopSignals] {
    int sig = 0;
    sigwait(&stopSignals, &sig);
    server.stop();
  });
  bool listened = server.listen_after_bind();
  if (!listened) kill(getpid(), SIGTERM);  // wakes the stopper when listening ended by itself
  stopper.join();

  if (!store.close(error)) {
    std::fprintf(stderr, "wordfinch-server: %s\n", error.c_str());
    return 1;
  }
  std::fprintf(stderr, "wordfinch-server: stopped\n");
  return listened ? 0 : 1;
}
