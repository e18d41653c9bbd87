#pragma once

#include <string>

namespace wf::engine {

// Opens a web page in the system browser, without a shell. False when it could not be handed over.
class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  [[nodiscard]] virtual bool open(const std::string& url) = 0;
};

// The mobile host's activity. On desktop the answer is only recorded.
class HostBridge {
 public:
  virtual ~HostBridge() = default;
  virtual void call(const std::string& method, int value) = 0;
};

}  // namespace wf::engine
