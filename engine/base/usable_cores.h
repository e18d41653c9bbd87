#pragma once

#include <sched.h>

#include <thread>

namespace wf::engine {

// The cores this process may run on: its CPU affinity (taskset, cgroups, containers), which can
// be far fewer than the machine has. At least one.
inline int usableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int count = CPU_COUNT(&set);
    if (count > 0) return count;
  }
  const unsigned hardware = std::thread::hardware_concurrency();
  return hardware > 0 ? static_cast<int>(hardware) : 1;
}

}  // namespace wf::engine
