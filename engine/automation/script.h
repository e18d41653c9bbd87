#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace wf::engine {

// One command of an automation script, as written on its line.
struct ScriptCommand {
  enum class Kind {
    Wait,
    Tap,
    Drag,
    Key,
    Type,
    UntilScene,
    ExpectScene,
    ExpectTrace,
    ExpectNoTrace,
    ExpectRow,
    Call,
    Screenshot,
    Quit
  };
  Kind kind = Kind::Wait;
  int line = 0;
  // The script file the line is in (a called fragment's own path); empty for a bare source.
  std::string file;
  std::vector<double> numbers;  // seconds or percentages, in the order written
  std::string text;             // key name, text, scene name, event, query or file
  // expect-trace, expect-no-trace: the fields a line must have, as key and value text.
  std::vector<std::pair<std::string, std::string>> fields;
  // expect-row: the value the first column of the first row must have.
  std::string value;
};

struct ScriptParseResult {
  bool ok = false;
  std::vector<ScriptCommand> commands;
  int errorLine = 0;
  std::string error;
};

// One command a line; blank lines are skipped. "#" starting a line, or a word after a command
// (outside quotes), starts a comment, except after `type`, whose text is the rest of the line.
// A malformed or unknown line makes the whole script fail, naming the line. `call` lines are
// kept as they are: loadScript puts the fragments in their place.
[[nodiscard]] ScriptParseResult parseScript(std::string_view source);

// Reads a file whole; false when it cannot.
using ScriptReader = std::function<bool(const std::string& path, std::string& out)>;

// The deepest chain of `call`s a script may make.
inline constexpr int kMaxScriptCallDepth = 8;

struct ScriptLoadResult {
  bool ok = false;
  std::vector<ScriptCommand> commands;
  // "file:line: why", with the chain of calls that led there.
  std::string error;
};

// Reads and parses the script at `path`, each `call FILE` replaced by the commands of FILE
// (relative to the folder of the script that calls it). A fragment that calls itself, directly
// or not, or a chain deeper than kMaxScriptCallDepth, fails the load.
[[nodiscard]] ScriptLoadResult loadScript(const std::string& path, const ScriptReader& read);

}  // namespace wf::engine
