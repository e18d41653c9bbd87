/*
 * Turns the text of an automation script into a list of checked commands. parseScript walks the
 * source line by line, splits off the command name, and reads the rest either as raw text or,
 * through words and toNumber, as separate arguments. Argument counts and number formats are
 * settled here, so code that runs the commands can index numbers without looking. The first bad
 * line ends the parse and throws away what was collected.
 */
#include "engine/automation/script.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace wf::engine {

namespace {

// Stripping '\r' lets text with CRLF line ends parse like text with LF; the result is a view into
// the caller's text.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

std::vector<std::string> words(std::string_view s) {
  std::vector<std::string> out;
  std::istringstream in{std::string(s)};
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

bool toNumber(const std::string& s, double& out) {
  // An empty string would otherwise pass, since strtod then stops at the terminator without an
  // error.
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  out = std::strtod(s.c_str(), &end);
  // The whole string must be used up: "5s" stops at 's' and is refused, "1e999" sets errno, and
  // "inf" parses but is not finite.
  return errno == 0 && end && *end == '\0' && std::isfinite(out);
}

}  // namespace

ScriptParseResult parseScript(std::string_view source) {
  ScriptParseResult result;
  int lineNo = 0;
  std::size_t pos = 0;
  // After the last line pos becomes size + 1, which ends the loop; a final newline gives one more,
  // blank, line.
  while (pos <= source.size()) {
    std::size_t nl = source.find('\n', pos);
    std::string_view raw =
        source.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
    pos = nl == std::string_view::npos ? source.size() + 1 : nl + 1;
    ++lineNo;
    std::string_view line = trim(raw);
    // Only a '#' at the start counts, so "tap 50 50 # x" has four arguments and fails.
    if (line.empty() || line.front() == '#') continue;

    auto fail = [&](const std::string& why) {
      result.ok = false;
      result.errorLine = lineNo;
      result.error = why;
      result.commands.clear();
      return result;
    };

    std::size_t space = line.find_first_of(" \t");
    std::string name(line.substr(0, space));
    std::string_view rest =
        space == std::string_view::npos ? std::string_view{} : trim(line.substr(space));
    ScriptCommand cmd;
    cmd.line = lineNo;

    if (name == "type") {
      // The text is the rest of the line as written, spaces inside kept.
      if (rest.empty()) return fail("type needs text");
      cmd.kind = ScriptCommand::Kind::Type;
      cmd.text = std::string(rest);
      result.commands.push_back(std::move(cmd));
      continue;
    }

    std::vector<std::string> args = words(rest);
    auto numbers = [&](std::size_t from, std::size_t count) {
      for (std::size_t i = from; i < from + count; ++i) {
        double v = 0;
        if (i >= args.size() || !toNumber(args[i], v)) return false;
        cmd.numbers.push_back(v);
      }
      return true;
    };

    if (name == "wait") {
      cmd.kind = ScriptCommand::Kind::Wait;
      if (args.size() != 1 || !numbers(0, 1) || cmd.numbers[0] < 0)
        return fail("wait needs seconds");
    } else if (name == "tap") {
      cmd.kind = ScriptCommand::Kind::Tap;
      if (args.size() != 2 || !numbers(0, 2)) return fail("tap needs X Y");
    } else if (name == "drag") {
      cmd.kind = ScriptCommand::Kind::Drag;
      if (args.size() != 5 || !numbers(0, 5) || cmd.numbers[4] < 0)
        return fail("drag needs X1 Y1 X2 Y2 S");
    } else if (name == "key") {
      cmd.kind = ScriptCommand::Kind::Key;
      // The runner takes any other name as backspace, so names are checked here.
      if (args.size() != 1 ||
          (args[0] != "back" && args[0] != "return" && args[0] != "backspace")) {
        return fail("key needs back, return or backspace");
      }
      cmd.text = args[0];
    } else if (name == "until-scene") {
      cmd.kind = ScriptCommand::Kind::UntilScene;
      if (args.empty() || args.size() > 2) return fail("until-scene needs NAME [S]");
      cmd.text = args[0];
      if (args.size() == 2) {
        if (!numbers(1, 1) || cmd.numbers[0] < 0) return fail("until-scene needs NAME [S]");
      } else {
        // Without S the limit is 10 seconds, so numbers[0] is there in both forms.
        cmd.numbers.push_back(10);
      }
    } else if (name == "expect-scene") {
      cmd.kind = ScriptCommand::Kind::ExpectScene;
      if (args.size() != 1) return fail("expect-scene needs NAME");
      cmd.text = args[0];
    } else if (name == "screenshot") {
      cmd.kind = ScriptCommand::Kind::Screenshot;
      if (rest.empty()) return fail("screenshot needs FILE");
      cmd.text = std::string(rest);
    } else if (name == "quit") {
      cmd.kind = ScriptCommand::Kind::Quit;
      if (!args.empty()) return fail("quit takes nothing");
    } else {
      return fail("unknown command '" + name + "'");
    }
    result.commands.push_back(std::move(cmd));
  }
  result.ok = true;
  return result;
}

}  // namespace wf::engine
