#include "engine/net/http_client.h"

#include "engine/automation/trace.h"
#include "engine/base/main_thread_queue.h"
#include "engine/net/curl_transfer.h"
#include "engine/net/net_worker.h"

namespace wf::engine {

namespace {

struct SlistDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

size_t collectBody(char* data, size_t size, size_t count, void* out) {
  auto* body = static_cast<std::string*>(out);
  size_t bytes = size * count;
  // Returning short makes libcurl stop with a write error.
  if (body->size() + bytes > HttpClient::kMaxResponseBytes) return 0;
  body->append(data, bytes);
  return bytes;
}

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

  curl_slist* list = nullptr;
  for (const std::string& line : request.headers) {
    curl_slist* grown = curl_slist_append(list, line.c_str());
    if (grown == nullptr) {
      curl_slist_free_all(list);
      response.error = "out of memory for the request headers";
      return response;
    }
    list = grown;
  }
  std::unique_ptr<curl_slist, SlistDeleter> headers(list);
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

HttpClient::HttpClient(NetWorker& worker, Trace* trace, TransferLimits limits)
    : worker_(worker), trace_(trace), limits_(limits) {}

HttpClient::~HttpClient() = default;

void HttpClient::send(HttpRequest request, Callback done) {
  if (trace_ != nullptr) {
    trace_->record(
        "http",
        {{"method", Value("POST")}, {"url", Value(request.url)}, {"body", Value(request.body)}});
  }
  // Guarded here on the main thread: the worker never reads this client, which may be gone.
  auto answer = alive_.guard([done = std::move(done)](const HttpResponse& response) {
    if (done) done(response);
  });
  MainThreadQueue& queue = worker_.queue();
  worker_.submit([request = std::move(request), answer = std::move(answer), limits = limits_,
                  &queue](const std::atomic<bool>& cancelled) mutable {
    auto response = std::make_shared<HttpResponse>(perform(request, limits, cancelled));
    queue.post([answer = std::move(answer), response]() mutable { answer(*response); });
  });
}

}  // namespace wf::engine
