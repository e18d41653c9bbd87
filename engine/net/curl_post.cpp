// A form post over libcurl: the desktop's side of the post transfer seam.
#include "engine/net/curl_transfer.h"
#include "engine/net/http_client.h"
#include "engine/net/post_transfer.h"

namespace wf::engine::net_detail {

namespace {

struct SlistDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

size_t collectBody(char* data, size_t size, size_t count, void* out) {
  auto* body = static_cast<std::string*>(out);
  // The limit is checked before appending, so the body never grows past kMaxResponseBytes; an
  // answer of exactly that size still passes.
  size_t bytes = size * count;
  // Returning short makes libcurl stop with a write error.
  if (body->size() + bytes > HttpClient::kMaxResponseBytes) return 0;
  body->append(data, bytes);
  return bytes;
}

}  // namespace

// Blocks until the transfer ends. `received` turns true only when libcurl finished without error;
// otherwise `error` says why. The HTTP status is handed on unjudged, so callers must check it as
// well.
HttpResponse performPost(const HttpRequest& request, const TransferLimits& limits,
                         const std::atomic<bool>& cancelled) {
  HttpResponse response;
  net_detail::EasyHandle easy = net_detail::makeEasyHandle();
  if (!easy) {
    response.error = "the network library could not start a transfer";
    return response;
  }
  CURL* h = easy.get();
  if (!net_detail::applyTransferBasics(h, limits, cancelled, response.error)) return response;
  // Set after the shared options so that this limit on the whole transfer is the one that holds.
  if (curl_easy_setopt(h, CURLOPT_TIMEOUT, limits.postAnswerSeconds) != CURLE_OK) {
    response.error = "the network library refused a request option";
    return response;
  }

  curl_slist* list = nullptr;
  for (const std::string& line : request.headers) {
    // On failure curl_slist_append returns null and leaves the old list alone, so the result goes
    // to `grown` first; assigning it straight to `list` would leak the lines added so far.
    curl_slist* grown = curl_slist_append(list, line.c_str());
    if (grown == nullptr) {
      curl_slist_free_all(list);
      response.error = "out of memory for the request headers";
      return response;
    }
    list = grown;
  }
  std::unique_ptr<curl_slist, SlistDeleter> headers(list);
  // libcurl copies neither the body nor the header list, so `request` and `headers` must outlive
  // the perform call. The explicit size lets a body containing zero bytes go out whole.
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
    // A write error is how the short return of collectBody shows up here. The partial body is
    // cleared so that no caller takes it for an answer.
    response.error = rc == CURLE_WRITE_ERROR ? "the answer is too large" : curl_easy_strerror(rc);
    response.body.clear();
    return response;
  }
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &response.status);
  response.received = true;
  return response;
}

}  // namespace wf::engine::net_detail
