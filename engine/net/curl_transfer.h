#pragma once

// Internal to engine/net: libcurl stays a private dependency of the engine, so no public header
// includes this one.

#include <curl/curl.h>

#include <atomic>
#include <memory>
#include <string>

#include "engine/net/transfer_limits.h"

namespace wf::engine::net_detail {

struct EasyDeleter {
  void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;

// A fresh handle (null when libcurl cannot make one); libcurl's global set-up runs once first.
EasyHandle makeEasyHandle();

// What every transfer shares: the time limits, TLS peer and host verification, http and https
// only, no signals (it runs on a worker thread), and a progress call-back that aborts the
// transfer once `cancelled` turns true. False (message set) when libcurl refuses an option.
[[nodiscard]] bool applyTransferBasics(CURL* easy, const TransferLimits& limits,
                                       const std::atomic<bool>& cancelled, std::string& error);

}  // namespace wf::engine::net_detail
