/*
 * Turns the program's arguments into a CommandLine laid over the caller's defaults, and composes
 * the usage text. One pass reads the arguments in order, so a repeated option keeps its last
 * value. The first bad argument ends the pass with a message, and out then keeps what was read
 * before it. Asking for help only sets a flag: later arguments are still checked.
 */
#include "engine/automation/command_line.h"
#include "engine/base/float_chars.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace wf::engine {

namespace {

bool parseSize(std::string_view s, int& w, int& h) {
  std::size_t x = s.find('x');
  if (x == std::string_view::npos) return false;
  auto num = [](std::string_view part, int& v) {
    // from_chars takes no leading space or plus sign, and p must reach the end of the part, so
    // "480x800" passes while "480x" and "480x800x2" fail.
    auto [p, ec] = std::from_chars(part.data(), part.data() + part.size(), v);
    return ec == std::errc() && p == part.data() + part.size() && v > 0 && v <= 16384;
  };
  return num(s.substr(0, x), w) && num(s.substr(x + 1), h);
}

bool parseSeconds(std::string_view s, double& seconds) {
  return parseDouble(s, seconds) && std::isfinite(seconds) && seconds >= 0;
}

}  // namespace

std::string commandLineUsage(const std::string& program) {
  // "usage: " and the space after the name make 8 characters, which lines the further rows up
  // under the first bracket.
  const std::string indent(program.size() + 8, ' ');
  return "usage: " + program + " [--headless] [--size WxH] [--resources DIR] [--writable DIR]\n" +
         indent + "[--content-url URL] [--account-url URL] [--now SECONDS]\n" + indent +
         "[--script FILE] [--trace FILE|-]\n";
}

bool parseCommandLine(int argc, const char* const* argv, const CommandLine& defaults,
                      CommandLine& out, std::string& error) {
  out = defaults;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--headless") {
      out.headless = true;
      continue;
    }
    if (arg == "--help" || arg == "-h") {
      out.help = true;
      continue;
    }
    // Stays null for --size and --now, whose values are parsed below instead of stored as text.
    std::string* target = nullptr;
    if (arg == "--resources")
      target = &out.resources;
    else if (arg == "--writable")
      target = &out.writable;
    else if (arg == "--content-url")
      target = &out.contentUrl;
    else if (arg == "--account-url")
      target = &out.accountUrl;
    else if (arg == "--script")
      target = &out.script;
    else if (arg == "--trace")
      target = &out.trace;
    else if (arg != "--size" && arg != "--now") {
      error = "unknown option " + std::string(arg);
      return false;
    }
    if (i + 1 >= argc) {
      error = std::string(arg) + " needs a value";
      return false;
    }
    // The next argument is taken as the value even when it begins with dashes; the increment keeps
    // the loop from reading it as an option.
    std::string_view value = argv[++i];
    if (target) {
      *target = std::string(value);
    } else if (arg == "--now") {
      double seconds = 0;
      if (!parseSeconds(value, seconds)) {
        error = "--now needs seconds since 1970, e.g. 1780000000";
        return false;
      }
      out.now = seconds;
    } else if (!parseSize(value, out.width, out.height)) {
      error = "--size needs WxH, e.g. 480x800";
      return false;
    }
  }
  return true;
}

}  // namespace wf::engine
