#pragma once

#include <string>
#include <vector>

#include "engine/automation/script.h"

namespace wf::engine {

class Engine;
class TraceLog;

// Exit statuses of a scripted run.
inline constexpr int kExitOk = 0;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitScriptFailed = 3;

struct ScriptOutcome {
  int exitCode = kExitOk;
  // One line naming the script line, empty on success.
  std::string message;
};

// Runs parsed commands against a started app. The first failing command stops the run with
// status 3; the end of the script, or the app ending itself first, gives 0. After the app has
// ended, the script's expect-trace and expect-row lines are still checked, the rest skipped.
[[nodiscard]] ScriptOutcome runScript(Engine& engine, const std::vector<ScriptCommand>& commands,
                                      const std::string& scriptName);

// The failure texts runScript and ScriptStepper share: of an expect-trace that found no line
// (`ended` when the app ended first), of an expect-no-trace that found one and of an expect-row
// (each empty when the expectation holds).
[[nodiscard]] std::string expectTraceFailure(const ScriptCommand& c, const TraceLog& log,
                                             bool ended);
[[nodiscard]] std::string expectNoTraceFailure(const ScriptCommand& c, const TraceLog& log);
[[nodiscard]] std::string expectRowFailure(const Engine& engine, const ScriptCommand& c);

}  // namespace wf::engine
