#pragma once

#include <optional>
#include <string>

namespace wf::engine {

// <program> [--headless] [--size WxH] [--resources DIR] [--writable DIR]
//           [--content-url URL] [--account-url URL] [--now SECONDS] [--script FILE]
//           [--trace FILE|-]
struct CommandLine {
  bool headless = false;
  int width = 480;
  int height = 800;
  std::string resources;
  std::string writable;
  std::string contentUrl;
  std::string accountUrl;
  // The time of day at launch, seconds since 1970 (for repeatable headless runs).
  std::optional<double> now;
  std::string script;
  std::string trace;
  bool help = false;
};

// Options not given keep the values `defaults` has. False (message set) on an unknown option,
// a missing value, a malformed size or a time that is not a number of seconds from 0 on.
[[nodiscard]] bool parseCommandLine(int argc, const char* const* argv, const CommandLine& defaults,
                                    CommandLine& out, std::string& error);

// The usage text, for the program of that name.
std::string commandLineUsage(const std::string& program);

}  // namespace wf::engine
