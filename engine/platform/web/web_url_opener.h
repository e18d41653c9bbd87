#pragma once

#include <string>

#include "engine/platform/host.h"

namespace wf::engine {

// Opens http and https addresses in a new browser tab; the page stays where it is.
class WebUrlOpener : public UrlOpener {
 public:
  [[nodiscard]] bool open(const std::string& url) override;
};

}  // namespace wf::engine
