#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

struct MHD_Daemon;

namespace wf::server {

struct HttpRequest {
  std::string method;
  std::string path;  // percent-decoded, without the query
  std::string body;
};

// A reply is a short text or, when `file` is set, that file with the request's byte ranges.
struct HttpReply {
  int status = 200;
  std::string contentType = "text/plain";
  std::string text;
  std::string file;
  // More header lines, name and value (the web app's isolation and caching).
  std::vector<std::pair<std::string, std::string>> headers = {};
};

// A short text/plain answer, the form of every reply that is not a file.
inline HttpReply plainReply(int status, std::string text) {
  return HttpReply{status, "text/plain", std::move(text), ""};
}

// How much a client may take of the server. Slow and idle clients cost one socket and one
// connection pool each, never a thread; the request head has to fit the pool.
struct HttpLimits {
  unsigned threads = 8;
  unsigned backlog = 4096;
  unsigned idleSeconds = 30;
  std::size_t connectionMemory = 32 * 1024;
  std::size_t maxBody = 64 * 1024;
};

// The HTTP side of the server: framing, limits, byte ranges and the log line; what to answer
// is the handler's business. Requests are handled on a small pool of event-loop threads, so
// the handler must be safe to call from several threads at once.
class HttpServer {
 public:
  using Handler = std::function<HttpReply(const HttpRequest&)>;

  HttpServer() = default;
  ~HttpServer() { stop(); }
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Listens on host:port (port 0 picks a free one) and serves until stop().
  bool start(const std::string& host, int port, const HttpLimits& limits, Handler handler,
             std::string& error);
  int port() const { return port_; }
  void stop();

  // Internal: the library's callbacks reach the server through these.
  const Handler& handler() const { return handler_; }
  const HttpLimits& limits() const { return limits_; }

 private:
  MHD_Daemon* daemon_ = nullptr;
  Handler handler_;
  HttpLimits limits_;
  int port_ = 0;
};

// The request path as sent, up to the query, with %XX decoded ("+" stays itself in a path).
std::string decodePath(const std::string& rawTarget);

}  // namespace wf::server
