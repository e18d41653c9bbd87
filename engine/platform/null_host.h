#pragma once

#include "engine/platform/host.h"

namespace wf::engine {

// Desktop has no mobile host activity; the engine layer above records each call in the trace.
class NullHostBridge : public HostBridge {
 public:
  void call(const std::string&, int) override {}
};

}  // namespace wf::engine
