#pragma once

#include <string>
#include <vector>

#include "engine/base/value.h"
#include "support/json_line.h"
#include "support/process.h"
#include "support/scratch_dir.h"

namespace wf::test {

// The real program's command line for a headless run of `script` on the shipped content, with
// `data` as its writable folder, `now` as its clock and its trace written to `trace`.
inline std::vector<std::string> appArgv(const std::string& data, long long now,
                                        const std::string& script, const std::string& trace) {
  return {std::string(WF_TEST_BINARY_DIR) + "/wordfinch",
          "--headless",
          "--resources",
          std::string(WF_TEST_BINARY_DIR) + "/resources",
          "--writable",
          data,
          "--now",
          std::to_string(now),
          "--script",
          script,
          "--trace",
          trace};
}

struct AppRunResult {
  int exitCode = -1;
  std::string err;
  std::vector<engine::ValueMap> events;  // the trace's lines
};

// Runs the program to its end in `cwd` and reads the trace it wrote; the caller judges the exit.
inline AppRunResult runApp(const std::vector<std::string>& argv, const std::string& cwd,
                           const std::string& trace) {
  const ProcessResult r = runProcess(argv, cwd);
  return {r.exitCode, r.err, parseJsonLines(readFileBytes(trace))};
}

// The trace's lines of one event, in order.
inline std::vector<engine::ValueMap> eventsNamed(const std::vector<engine::ValueMap>& events,
                                                 const std::string& ev) {
  std::vector<engine::ValueMap> out;
  for (const auto& e : events)
    if (e.at("ev").asString() == ev) out.push_back(e);
  return out;
}

// The spelling test keyboard's taps (percent of the window) that type `text`: a capital goes
// through the shift key and back, a space is the space bar.
inline std::string keyboardTaps(const std::string& text) {
  const std::string rows[3] = {"qwertyuiop", "asdfghjkl.", "zxcvbnm'-/"};
  const int y[3] = {45, 35, 25};
  std::string script;
  for (char c : text) {
    const bool capital = c >= 'A' && c <= 'Z';
    const char lower = capital ? static_cast<char>(c - 'A' + 'a') : c;
    if (capital) script += "tap 15 8\n";
    if (c == ' ') script += "tap 38 8\n";
    for (int r = 0; r < 3; ++r) {
      const auto at = rows[r].find(lower);
      if (at != std::string::npos)
        script += "tap " + std::to_string(10 + 9 * static_cast<int>(at)) + " " +
                  std::to_string(y[r]) + "\n";
    }
    if (capital) script += "tap 15 8\n";
  }
  return script;
}

}  // namespace wf::test
