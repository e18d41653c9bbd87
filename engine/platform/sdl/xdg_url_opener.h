#pragma once

#include <string>

#include "engine/platform/host.h"

namespace wf::engine {

// Hands http and https addresses to xdg-open as one argument, without a shell.
class XdgUrlOpener : public UrlOpener {
 public:
  [[nodiscard]] bool open(const std::string& url) override;

  // Only a plain web address is passed on: http or https, no spaces or control characters.
  static bool acceptable(const std::string& url);
};

}  // namespace wf::engine
