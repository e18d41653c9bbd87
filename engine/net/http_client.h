#pragma once

// Asynchronous HTTP POST on the network worker (net_worker.h).
//
//   HttpRequest request = HttpRequest::form(url, formBody({{"name", value}}));
//   engine.http().send(std::move(request), [](const HttpResponse& r) { ... });
//
// send() returns at once; the transfer runs on the worker and the call-back runs later on the
// main thread, from the main-thread queue, with the outcome (also a failure: unreachable, time
// out, TLS refused). A call-back still queued when the client is destroyed never runs; one whose
// owner may be gone first (a screen) must be wrapped in that owner's liveness guard. Certificates
// and host names are always verified, redirects are not followed, only http and https are
// spoken, and the answer is cut off (a failure) beyond kMaxResponseBytes: the peer is outside
// the app. Each request is recorded in the trace as "http" {method, url, body} when it is sent.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/liveness.h"
#include "engine/net/transfer_limits.h"

namespace wf::engine {

class NetWorker;
class Trace;

struct HttpRequest {
  std::string url;
  std::string body;
  // Extra header lines, "Name: value".
  std::vector<std::string> headers;

  // A request whose body is form data, with its content type header.
  static HttpRequest form(std::string url, std::string body);
};

struct HttpResponse {
  // True when an answer came, whatever its status; false when the exchange failed.
  bool received = false;
  long status = 0;
  std::string body;
  // Why the exchange failed, when it did.
  std::string error;
};

class HttpClient {
 public:
  using Callback = std::function<void(const HttpResponse&)>;
  static constexpr std::size_t kMaxResponseBytes = 1 << 20;

  HttpClient(NetWorker& worker, Trace* trace, TransferLimits limits = {});
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // POSTs the request. Main thread only; `done` may be empty.
  void send(HttpRequest request, Callback done);

 private:
  NetWorker& worker_;
  Trace* trace_;
  TransferLimits limits_;
  // Revoked on destruction; queued call-backs check it before they run.
  LivenessGuard alive_;
};

}  // namespace wf::engine
