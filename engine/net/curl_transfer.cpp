/*
 * Creates libcurl easy handles and gives them the options shared by transfers; a caller makes a
 * handle, applies these basics, then adds its own options, which may replace ones set here, as the
 * downloader does with the progress call-back.
 */
#include "engine/net/curl_transfer.h"

#include <mutex>

namespace wf::engine::net_detail {

namespace {

// A non-zero return makes libcurl end the transfer with CURLE_ABORTED_BY_CALLBACK.
int abortWhenCancelled(void* flag, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<const std::atomic<bool>*>(flag)->load() ? 1 : 0;
}

}  // namespace

EasyHandle makeEasyHandle() {
  static std::once_flag once;
  // Threads racing on the first call wait here until the set-up has finished.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  return EasyHandle(curl_easy_init());
}

bool applyTransferBasics(CURL* easy, const TransferLimits& limits,
                         const std::atomic<bool>& cancelled, std::string& error) {
  // The progress call-back only reads the flag; libcurl wants a non-const pointer.
  void* flag = const_cast<std::atomic<bool>*>(&cancelled);
  // The chain stops at the first refusal, leaving later options unset, so a handle that failed
  // here must not be used. NOPROGRESS must be 0 or libcurl never calls the cancel check, and the
  // flag's address is kept, so the flag must outlive the transfer.
  bool ok =
      curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
      curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, limits.connectTimeoutSeconds) == CURLE_OK &&
      // Under one byte a second for the whole window counts as no progress.
      curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L) == CURLE_OK &&
      curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, limits.noProgressSeconds) == CURLE_OK &&
      curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK &&
      curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK &&
      curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
      curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L) == CURLE_OK &&
      curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, abortWhenCancelled) == CURLE_OK &&
      curl_easy_setopt(easy, CURLOPT_XFERINFODATA, flag) == CURLE_OK;
  if (!ok) error = "the network library refused a transfer option";
  return ok;
}

}  // namespace wf::engine::net_detail
