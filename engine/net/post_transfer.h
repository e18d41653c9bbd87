#pragma once

// Internal to engine/net: the one call a form post makes to the network, libcurl's on the
// desktop (curl_post.cpp), the browser's Fetch on the web (fetch_post.cpp).

#include <atomic>

#include "engine/net/http_client.h"
#include "engine/net/transfer_limits.h"

namespace wf::engine::net_detail {

// Posts the request and waits for the answer (on a worker thread): the status and body as
// received (at most HttpClient::kMaxResponseBytes), or received false with the error.
HttpResponse performPost(const HttpRequest& request, const TransferLimits& limits,
                         const std::atomic<bool>& cancelled);

}  // namespace wf::engine::net_detail
