#pragma once

#include <string>
#include <vector>

namespace wf::checker {

// Faults found in one input; `unusable` when the input could not be checked at all.
struct CheckReport {
  std::vector<std::string> faults;
  bool unusable = false;
  std::string why;

  void fault(std::string line) { faults.push_back(std::move(line)); }
  // 0 clean, 1 with faults, 2 unusable.
  int exitCode() const { return unusable ? 2 : (faults.empty() ? 0 : 1); }
};

}  // namespace wf::checker
