/*
 * Performs one blocking curl transfer, with one callback gathering both body and headers into the
 * reply's strings.
 */
#include "support/http_request.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

namespace wf::test {

namespace {

size_t collect(char* data, size_t size, size_t n, void* out) {
  static_cast<std::string*>(out)->append(data, size * n);
  // Curl aborts the transfer if the callback returns a different count than it was given.
  return size * n;
}

}  // namespace

HttpReply httpRequest(const std::string& url, const std::string* postBody,
                      const std::string& range) {
  HttpReply r;
  CURL* curl = curl_easy_init();
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PATH_AS_IS, 1L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &r.body);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, collect);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &r.headers);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 10L);
  if (postBody != nullptr) {
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, postBody->data());
    // The explicit size lets the body hold zero bytes. Curl does not copy the data, so postBody
    // must live until the transfer ends.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(postBody->size()));
  }
  if (!range.empty()) curl_easy_setopt(curl, CURLOPT_RANGE, range.c_str());
  CURLcode rc = curl_easy_perform(curl);
  // A failed expectation does not return, so the handle is still cleaned up.
  EXPECT_EQ(rc, CURLE_OK) << url << ": " << curl_easy_strerror(rc);
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &r.status);
  curl_easy_cleanup(curl);
  return r;
}

}  // namespace wf::test
