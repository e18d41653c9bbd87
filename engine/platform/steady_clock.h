#pragma once

#include <chrono>

#include "engine/platform/clock.h"

namespace wf::engine {

// Real seconds since construction, immune to wall-clock changes.
class SteadyClock : public Clock {
 public:
  double now() const override {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  }

 private:
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace wf::engine
