/*
 * Turns the text of an automation script into a flat list of commands, in two layers. parseScript
 * works on one source string: it cuts each line into a command name and the rest, drops a trailing
 * comment, splits the words and checks the command's arguments, stopping at the first bad line.
 * loadScript adds files: its Loader reads a script through the caller's reader, parses it and
 * recurses at each call, so the fragment's commands land in order at that place. On failure both
 * return an empty command list and an error text.
 */
#include "engine/automation/script.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace wf::engine {

namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r';
}

// The line without a trailing comment: a "#" at the start of a word outside quotes.
std::string_view uncommented(std::string_view s) {
  bool quoted = false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // A backslash inside quotes takes the next character with it, so \" does not close the quote:
    // in "a\" # b" the # is still text.
    if (s[i] == '\\' && quoted && i + 1 < s.size()) {
      ++i;
    } else if (s[i] == '"') {
      quoted = !quoted;
    } else if (s[i] == '#' && !quoted && (i == 0 || isSpace(s[i - 1]))) {
      return trim(s.substr(0, i));
    }
  }
  return s;
}

struct Word {
  std::string text;
  bool quoted = false;  // some of it was in "…" (so "" is an empty word, and no number)
};

// Words split at spaces; "…" keeps spaces (and \" and \\ inside) in a word. False on a quote
// left open.
bool splitWords(std::string_view s, std::vector<Word>& out) {
  Word w;
  bool inWord = false;
  bool quoted = false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (quoted) {
      if (c == '\\' && i + 1 < s.size() && (s[i + 1] == '"' || s[i + 1] == '\\')) {
        w.text += s[++i];
      } else if (c == '"') {
        quoted = false;
      } else {
        w.text += c;
      }
    } else if (c == '"') {
      // An opening quote starts a word even when nothing follows, so "" yields an empty word. A
      // quote in mid-word joins on: a"b c"d is the one word ab cd.
      quoted = inWord = w.quoted = true;
    } else if (isSpace(c)) {
      if (inWord) out.push_back(std::move(w));
      w = Word{};
      inWord = false;
    } else {
      w.text += c;
      inWord = true;
    }
  }
  if (quoted) return false;
  if (inWord) out.push_back(std::move(w));
  return true;
}

bool toNumber(const std::string& s, double& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  // strtod sets errno on a range error but does not clear it on success, so a value left from
  // before would refuse good numbers.
  errno = 0;
  out = std::strtod(s.c_str(), &end);
  // The whole word must be a number: for 12x strtod stops at x, so *end is not the terminator.
  // 1e999 overflows and sets errno; inf and nan, which strtod accepts, fail isfinite.
  return errno == 0 && end && *end == '\0' && std::isfinite(out);
}

}  // namespace

ScriptParseResult parseScript(std::string_view source) {
  ScriptParseResult result;
  int lineNo = 0;
  std::size_t pos = 0;
  // With <= an empty tail still gets its turn; find and substr both accept a position equal to the
  // size. The last line sets pos to size + 1, which ends the loop.
  while (pos <= source.size()) {
    std::size_t nl = source.find('\n', pos);
    std::string_view raw =
        source.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
    pos = nl == std::string_view::npos ? source.size() + 1 : nl + 1;
    ++lineNo;
    std::string_view line = trim(raw);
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

    rest = uncommented(rest);
    std::vector<Word> quotedArgs;
    if (!splitWords(rest, quotedArgs)) return fail("a quote is left open");
    std::vector<std::string> args;
    for (const Word& w : quotedArgs) args.push_back(w.text);
    // Appends count words, starting at index from, to cmd.numbers; false when one is absent,
    // quoted or no finite number. Values accepted before a bad word stay there, which does not
    // matter because each caller then fails the line.
    auto numbers = [&](std::size_t from, std::size_t count) {
      for (std::size_t i = from; i < from + count; ++i) {
        double v = 0;
        if (i >= args.size() || quotedArgs[i].quoted || !toNumber(args[i], v)) return false;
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
        // A limit left out becomes 10 seconds, so numbers[0] is set either way for the code that
        // runs the command.
        cmd.numbers.push_back(10);
      }
    } else if (name == "expect-scene") {
      cmd.kind = ScriptCommand::Kind::ExpectScene;
      if (args.size() != 1) return fail("expect-scene needs NAME");
      cmd.text = args[0];
    } else if (name == "expect-trace" || name == "expect-no-trace") {
      const bool waits = name == "expect-trace";
      cmd.kind = waits ? ScriptCommand::Kind::ExpectTrace : ScriptCommand::Kind::ExpectNoTrace;
      const std::string usage = name + " needs EVENT key=value ..." + (waits ? " [S]" : "");
      if (args.empty() || args[0].empty()) return fail(usage);
      cmd.text = args[0];
      // A word is split at its first =, so url=a=b gives key url and value a=b, and id= gives an
      // empty value. From expect-trace start id=3 5 come the text start, the field id with 3, and
      // 5 in numbers[0].
      for (std::size_t i = 1; i < args.size(); ++i) {
        std::size_t eq = args[i].find('=');
        if (eq == std::string::npos) {
          // Only the last word may be a time limit.
          if (!waits || i + 1 != args.size() || !numbers(i, 1) || cmd.numbers[0] < 0)
            return fail(usage);
          continue;
        }
        if (eq == 0) return fail(usage);
        cmd.fields.emplace_back(args[i].substr(0, eq), args[i].substr(eq + 1));
      }
      if (waits && cmd.numbers.empty()) cmd.numbers.push_back(10);
    } else if (name == "expect-row") {
      cmd.kind = ScriptCommand::Kind::ExpectRow;
      if (args.size() != 2 || args[0].empty()) return fail("expect-row needs \"SQL\" VALUE");
      cmd.text = args[0];
      cmd.value = args[1];
    } else if (name == "call") {
      cmd.kind = ScriptCommand::Kind::Call;
      if (args.size() != 1 || args[0].empty()) return fail("call needs FILE");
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

namespace {

// The same file however it was named, so a cycle is seen through "../lib/x.txt" too.
std::string identity(const std::string& path) {
  std::error_code ec;
  // weakly_canonical also takes a path whose last parts do not exist. With ec it reports failure
  // instead of throwing, and the path is then only tidied as text, without resolving links.
  std::filesystem::path p = std::filesystem::weakly_canonical(path, ec);
  return ec ? std::filesystem::path(path).lexically_normal().string() : p.string();
}

// chain and callers grow on the way into a call and shrink on the way out, so they describe the
// scripts still open, not the finished ones: a fragment called twice in a row is no cycle. read is
// a reference and must outlive the Loader.
struct Loader {
  const ScriptReader& read;
  std::vector<std::string> chain;  // identities of the scripts being loaded
  std::string callers;             // " (called from a:3)" for each, innermost first

  bool load(const std::string& path, std::vector<ScriptCommand>& out, std::string& error) {
    std::string source;
    if (!read(path, source)) {
      error = "cannot read script " + path + callers;
      return false;
    }
    ScriptParseResult parsed = parseScript(source);
    if (!parsed.ok) {
      error = path + ":" + std::to_string(parsed.errorLine) + ": " + parsed.error + callers;
      return false;
    }
    // Pushed before the commands are walked, so a script that calls itself directly finds its own
    // identity. A failure skips the pop, as the whole load is then given up.
    chain.push_back(identity(path));
    for (ScriptCommand& c : parsed.commands) {
      c.file = path;
      if (c.kind != ScriptCommand::Kind::Call) {
        out.push_back(std::move(c));
        continue;
      }
      std::string here = path + ":" + std::to_string(c.line);
      // s/main.txt calling lib/a.txt gives s/lib/a.txt; an absolute FILE replaces the folder.
      std::filesystem::path target = std::filesystem::path(path).parent_path() / c.text;
      std::string targetPath = target.string();
      // chain counts the starting script too, so with a limit of 8 a call made in the eighth open
      // script fails.
      if (chain.size() >= static_cast<std::size_t>(kMaxScriptCallDepth)) {
        error = here + ": call " + c.text + ": calls nested deeper than " +
                std::to_string(kMaxScriptCallDepth) + callers;
        return false;
      }
      for (const std::string& open : chain) {
        if (open == identity(targetPath)) {
          error = here + ": call " + c.text + ": calls itself" + callers;
          return false;
        }
      }
      std::string outer = callers;
      // The newest call goes in front, so an error reads like c.txt:2: why (called from b.txt:5)
      // (called from a.txt:3).
      callers = " (called from " + here + ")" + outer;
      bool ok = load(targetPath, out, error);
      callers = outer;
      if (!ok) return false;
    }
    chain.pop_back();
    return true;
  }
};

}  // namespace

ScriptLoadResult loadScript(const std::string& path, const ScriptReader& read) {
  ScriptLoadResult result;
  Loader loader{read, {}, {}};
  result.ok = loader.load(path, result.commands, result.error);
  if (!result.ok) result.commands.clear();
  return result;
}

}  // namespace wf::engine
