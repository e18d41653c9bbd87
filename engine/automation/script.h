#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace wf::engine {

// One command of an automation script, as written on its line.
struct ScriptCommand {
  enum class Kind { Wait, Tap, Drag, Key, Type, UntilScene, ExpectScene, Screenshot, Quit };
  Kind kind = Kind::Wait;
  int line = 0;
  std::vector<double> numbers;  // seconds or percentages, in the order written
  std::string text;             // key name, text, scene name or file
};

struct ScriptParseResult {
  bool ok = false;
  std::vector<ScriptCommand> commands;
  int errorLine = 0;
  std::string error;
};

// One command a line; "#" starts a comment; blank lines are skipped. A malformed or unknown
// line makes the whole script fail, naming the line.
[[nodiscard]] ScriptParseResult parseScript(std::string_view source);

}  // namespace wf::engine
