#pragma once

#include <string>
#include <vector>

namespace wf::test {

struct ProcessResult {
  int exitCode = -1;  // -1 when it did not exit normally
  std::string out;
  std::string err;
};

// Runs a program with these arguments (no shell), its output captured through files in `scratch`.
ProcessResult runProcess(const std::vector<std::string>& argv, const std::string& scratch);

}  // namespace wf::test
