#pragma once

// The timing pieces the side-by-side benches share.

#include <algorithm>
#include <chrono>
#include <vector>

namespace wf::bench {

using Clock = std::chrono::steady_clock;

inline double msSince(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// The middle of the values (the upper of the two middle ones for an even count).
inline double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace wf::bench
