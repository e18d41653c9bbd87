#pragma once

// Asynchronous HTTP POST, each on a thread of its own: a post never waits behind a download on
// the network worker (net_worker.h) nor behind another post to a peer that does not answer.
//
//   HttpRequest request = HttpRequest::form(url, formBody({{"name", value}}));
//   engine.http().send(std::move(request), [](const HttpResponse& r) { ... });
//
// send() returns at once; the transfer runs on its thread and the call-back runs later on the
// main thread, from the main-thread queue, with the outcome (also a failure: unreachable, time
// out, TLS refused). A call-back still queued when the client is destroyed never runs; one whose
// owner may be gone first (a screen) must be wrapped in that owner's liveness guard. Certificates
// and host names are always verified, redirects are not followed, only http and https are
// spoken, and the answer is cut off (a failure) beyond kMaxResponseBytes: the peer is outside
// the app. A post not answered within TransferLimits::postAnswerSeconds fails. While a post is
// in flight it counts as background work on the main-thread queue (headless app time holds).
// Each request is recorded in the trace as "http" {method, url, body} when it is sent.

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/liveness.h"
#include "engine/net/transfer_limits.h"

namespace wf::engine {

class MainThreadQueue;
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

  HttpClient(MainThreadQueue& queue, Trace* trace, TransferLimits limits = {});
  // Running posts are told to stop and are joined; their call-backs never run.
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // POSTs the request. Main thread only; `done` may be empty.
  void send(HttpRequest request, Callback done);

 private:
  struct Running {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> finished;
  };
  // Joins the threads of posts that have finished.
  void reap();

  MainThreadQueue& queue_;
  Trace* trace_;
  TransferLimits limits_;
  std::atomic<bool> cancelled_{false};
  std::vector<Running> running_;
  // Revoked on destruction; queued call-backs check it before they run.
  LivenessGuard alive_;
};

}  // namespace wf::engine
