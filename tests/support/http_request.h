#pragma once

#include <string>

namespace wf::test {

struct HttpReply {
  long status = 0;
  std::string body;
  std::string headers;
};

// One blocking request through curl: a GET, with an optional byte range ("100-" or "0-9"),
// or, given a body, a form post. The path goes out as written, so hostile paths reach the
// server unchanged. A transfer that fails is a test failure.
HttpReply httpRequest(const std::string& url, const std::string* postBody = nullptr,
                      const std::string& range = "");

}  // namespace wf::test
