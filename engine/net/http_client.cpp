/*
 * Runs each POST through libcurl on its own thread and hands the outcome back through the
 * main-thread queue. send() joins the threads already done, then starts one that runs perform()
 * and posts a closure holding the response. The thread list is touched by send(), reap() and the
 * destructor but never by the threads themselves, so it has no lock. The destructor joins whatever
 * still runs, so the queue must outlive the client.
 */
#include "engine/net/http_client.h"

#include "engine/automation/trace.h"
#include "engine/base/main_thread_queue.h"
#include "engine/net/curl_transfer.h"

#include <system_error>

namespace wf::engine {

namespace {

struct SlistDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// libcurl calls this for each piece of the body, so the limit is checked against the running total
// before the piece is appended. With 1048000 bytes held, a piece of 576 reaches 1048576 and is
// kept; one of 577 is refused whole.
size_t collectBody(char* data, size_t size, size_t count, void* out) {
  auto* body = static_cast<std::string*>(out);
  size_t bytes = size * count;
  // Returning short makes libcurl stop with a write error.
  if (body->size() + bytes > HttpClient::kMaxResponseBytes) return 0;
  body->append(data, bytes);
  return bytes;
}

// Blocks the calling thread until the exchange ends. Each early return leaves `received` false,
// and the caller learns the reason from `error`.
HttpResponse perform(const HttpRequest& request, const TransferLimits& limits,
                     const std::atomic<bool>& cancelled) {
  HttpResponse response;
  net_detail::EasyHandle easy = net_detail::makeEasyHandle();
  if (!easy) {
    response.error = "the network library could not start a transfer";
    return response;
  }
  CURL* h = easy.get();
  if (!net_detail::applyTransferBasics(h, limits, cancelled, response.error)) return response;
  // This bounds the whole transfer, connecting included, so a peer that keeps trickling bytes
  // cannot prolong it.
  if (curl_easy_setopt(h, CURLOPT_TIMEOUT, limits.postAnswerSeconds) != CURLE_OK) {
    response.error = "the network library refused a request option";
    return response;
  }

  curl_slist* list = nullptr;
  for (const std::string& line : request.headers) {
    curl_slist* grown = curl_slist_append(list, line.c_str());
    // A failed append leaves the old list untouched and still owned here, so it must be freed
    // before returning.
    if (grown == nullptr) {
      curl_slist_free_all(list);
      response.error = "out of memory for the request headers";
      return response;
    }
    list = grown;
  }
  std::unique_ptr<curl_slist, SlistDeleter> headers(list);
  // libcurl does not copy the post body or the header list: `request` and `headers` must live
  // until curl_easy_perform returns. The explicit size keeps a zero byte in the body from ending
  // it early.
  bool ok = curl_easy_setopt(h, CURLOPT_URL, request.url.c_str()) == CURLE_OK &&
            curl_easy_setopt(h, CURLOPT_POST, 1L) == CURLE_OK &&
            curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.body.data()) == CURLE_OK &&
            curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(request.body.size())) == CURLE_OK &&
            curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get()) == CURLE_OK &&
            curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, collectBody) == CURLE_OK &&
            curl_easy_setopt(h, CURLOPT_WRITEDATA, &response.body) == CURLE_OK;
  if (!ok) {
    response.error = "the network library refused a request option";
    return response;
  }
  CURLcode rc = curl_easy_perform(h);
  if (rc != CURLE_OK) {
    response.error = rc == CURLE_WRITE_ERROR ? "the answer is too large" : curl_easy_strerror(rc);
    // Part of a body may have arrived before the failure; the call-back must not see it.
    response.body.clear();
    return response;
  }
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &response.status);
  response.received = true;
  return response;
}

}  // namespace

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
  // The std::thread constructor throws std::system_error when the system refuses a thread.
  try {
    std::thread thread([request = std::move(request), pending, limits = limits_, &queue = queue_,
                        &cancelled = cancelled_, finished, ticket]() {
      auto response = std::make_shared<HttpResponse>(perform(request, limits, cancelled));
      queue.post([pending, response] { (*pending)(*response); });
      // After the result is queued: the queue then holds it, so app time still waits.
      ticket->release();
      // Set last, so a join in reap() waits for no more than the thread's exit.
      finished->store(true);
    });
    running_.push_back({std::move(thread), std::move(finished)});
  } catch (const std::system_error& e) {
    auto response = std::make_shared<HttpResponse>();
    response->error = std::string("no thread for the request: ") + e.what();
    // Queued rather than called directly, so `done` never runs inside send(), even on failure.
    queue_.post([pending, response] { (*pending)(*response); });
    ticket->release();
  }
}

}  // namespace wf::engine
