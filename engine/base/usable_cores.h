#pragma once

#include <sched.h>

#include <algorithm>
#include <thread>

namespace wf::engine {

// The cores this process may run on: its CPU affinity (taskset, cgroups, containers), which can
// be far fewer than the machine has. At least one.
inline int usableCores() {
#if defined(__EMSCRIPTEN__)
  // The browser tells no affinity; each thread is a Web Worker started from the page's pool,
  // so no more than that pool holds.
  constexpr unsigned kWebWorkers = 4;
  const unsigned browser = std::thread::hardware_concurrency();
  return static_cast<int>(browser == 0 ? 1 : std::min(browser, kWebWorkers));
#else
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int count = CPU_COUNT(&set);
    if (count > 0) return count;
  }
  const unsigned hardware = std::thread::hardware_concurrency();
  return hardware > 0 ? static_cast<int>(hardware) : 1;
#endif
}

}  // namespace wf::engine
