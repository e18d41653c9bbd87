/*
 * Brings nginx up through the serve-nginx script on a loopback port and gives out its base address
 * once a real HTTP request gets an answer. start probes for a port, launches the script and polls
 * it; stop, which the destructor also calls, signals it only while running_ is set.
 */
#include "support/nginx_server.h"

#include <signal.h>
#include <unistd.h>

#include "support/raw_http.h"

namespace wf::test {

namespace {

bool answers(int port) {
  return !rawExchange(port, "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n", false,
                      1, 0.5)
              .empty();
}

}  // namespace

bool NginxServer::start(const std::string& contentDir, std::string& error) {
  // Another process may take the port between the probe and nginx's bind: try a few.
  for (int attempt = 0; attempt < 3; ++attempt) {
    int port = freeLoopbackPort();
    std::string log = dir_.file("nginx-" + std::to_string(attempt) + ".log");
    if (port <= 0 ||
        !process_.start({WF_TEST_SOURCE_DIR "/scripts/serve-nginx", "--content", contentDir,
                         "--run-dir", dir_.file("run"), std::to_string(port)},
                        log)) {
      continue;
    }
    // Up to 100 tries with 50 ms after each, so a silent attempt is given up after 5 seconds or a
    // little more.
    for (int i = 0; i < 100; ++i) {
      if (answers(port)) {
        base_ = "http://127.0.0.1:" + std::to_string(port);
        running_ = true;
        return true;
      }
      usleep(50000);
    }
    error = readFileBytes(log);
    process_.stop(SIGTERM);
  }
  error = "nginx did not come up: " + error;
  return false;
}

void NginxServer::stop() {
  if (running_) process_.stop(SIGTERM);
  running_ = false;
}

}  // namespace wf::test
