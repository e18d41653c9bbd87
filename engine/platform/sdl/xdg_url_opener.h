#pragma once

#include <string>

#include "engine/platform/host.h"

namespace wf::engine {

// Hands http and https addresses, and file: addresses of folders, to xdg-open as one argument,
// without a shell.
class XdgUrlOpener : public UrlOpener {
 public:
  [[nodiscard]] bool open(const std::string& url) override;

  // Only a plain web address or a local folder is passed on: http, https, or file:/// ending
  // with "/"; no spaces or control characters.
  static bool acceptable(const std::string& url);
};

}  // namespace wf::engine
