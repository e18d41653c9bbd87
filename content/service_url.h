#pragma once

#include <string>

namespace wf {

// An address on the content server or the account web service: the base address (a build
// setting or the command-line override) without its trailing slashes, then the path as it is.
inline std::string serviceUrl(const std::string& base, const char* path) {
  std::string url = base;
  while (!url.empty() && url.back() == '/') url.pop_back();
  return url + path;
}

}  // namespace wf
