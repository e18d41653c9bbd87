// A form post over the browser's Fetch, made synchronously on the post's own worker thread
// (a Web Worker), as libcurl's is on the desktop: the web's side of the post transfer seam.
#include <emscripten/fetch.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/net/post_transfer.h"

namespace wf::engine::net_detail {

HttpResponse performPost(const HttpRequest& request, const TransferLimits& limits,
                         const std::atomic<bool>& cancelled) {
  HttpResponse response;
  if (cancelled.load()) {
    response.error = "cancelled";
    return response;
  }
  // "Name: value" lines as the name, value pairs Fetch takes, null-terminated.
  std::vector<std::string> parts;
  for (const std::string& line : request.headers) {
    std::size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::size_t start = line.find_first_not_of(' ', colon + 1);
    parts.push_back(line.substr(0, colon));
    parts.push_back(start == std::string::npos ? std::string() : line.substr(start));
  }
  std::vector<const char*> headers;
  for (const std::string& p : parts) headers.push_back(p.c_str());
  headers.push_back(nullptr);

  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strcpy(attr.requestMethod, "POST");
  attr.attributes =
      EMSCRIPTEN_FETCH_LOAD_TO_MEMORY | EMSCRIPTEN_FETCH_SYNCHRONOUS | EMSCRIPTEN_FETCH_REPLACE;
  attr.timeoutMSecs = static_cast<unsigned long>(limits.postAnswerSeconds) * 1000;
  attr.requestHeaders = headers.data();
  attr.requestData = request.body.data();
  attr.requestDataSize = request.body.size();
  emscripten_fetch_t* fetch = emscripten_fetch(&attr, request.url.c_str());
  if (fetch == nullptr) {
    response.error = "the browser could not start the request";
    return response;
  }
  if (fetch->status == 0) {
    response.error = "no answer from " + request.url;
  } else if (fetch->numBytes > HttpClient::kMaxResponseBytes) {
    response.error = "the answer is too large";
  } else {
    response.status = fetch->status;
    response.body.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
    response.received = true;
  }
  emscripten_fetch_close(fetch);
  return response;
}

}  // namespace wf::engine::net_detail
