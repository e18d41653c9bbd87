#include "engine/net/http_client.h"

#include "engine/automation/trace.h"
#include "engine/base/main_thread_queue.h"
#include "engine/net/post_transfer.h"

#include <system_error>

namespace wf::engine {
HttpRequest HttpRequest::form(std::string url, std::string body) {
  return {std::move(url), std::move(body), {"Content-Type: application/x-www-form-urlencoded"}};
}

HttpClient::HttpClient(MainThreadQueue& queue, Trace* trace, TransferLimits limits)
    : queue_(queue), trace_(trace), limits_(limits) {}

HttpClient::~HttpClient() {
  // Set before the first join: every thread reads this one flag, so all the transfers wind down
  // together while the joins wait.
  cancelled_.store(true);
  for (Running& r : running_) r.thread.join();
}

void HttpClient::reap() {
  for (auto it = running_.begin(); it != running_.end();) {
    if (it->finished->load()) {
      it->thread.join();
      it = running_.erase(it);
    } else {
      ++it;
    }
  }
}

void HttpClient::send(HttpRequest request, Callback done) {
  if (trace_ != nullptr) {
    trace_->record(
        "http",
        {{"method", Value("POST")}, {"url", Value(request.url)}, {"body", Value(request.body)}});
  }
  reap();
  // Guarded here on the main thread: the thread never reads this client, which may be gone.
  auto answer = alive_.guard([done = std::move(done)](const HttpResponse& response) {
    if (done) done(response);
  });
  auto finished = std::make_shared<std::atomic<bool>>(false);
  // Shared with the thread so that the answer still comes when no thread can be started.
  auto pending = std::make_shared<HttpClient::Callback>(std::move(answer));
  // Counted before the thread starts, so the count never dips below what is in flight.
  auto ticket = std::make_shared<WorkTicket>(queue_.beginWork());
  try {
    std::thread thread([request = std::move(request), pending, limits = limits_, &queue = queue_,
                        &cancelled = cancelled_, finished, ticket]() {
      auto response =
          std::make_shared<HttpResponse>(net_detail::performPost(request, limits, cancelled));
      queue.post([pending, response] { (*pending)(*response); });
      // After the result is queued: the queue then holds it, so app time still waits.
      ticket->release();
      finished->store(true);
    });
    running_.push_back({std::move(thread), std::move(finished)});
  } catch (const std::system_error& e) {
    auto response = std::make_shared<HttpResponse>();
    response->error = std::string("no thread for the request: ") + e.what();
    queue_.post([pending, response] { (*pending)(*response); });
    ticket->release();
  }
}

}  // namespace wf::engine
