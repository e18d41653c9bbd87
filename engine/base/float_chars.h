#pragma once

// Doubles to and from text, shortest round trip: std::to_chars / std::from_chars where the
// standard library has them for floating point; the browser build's library (Emscripten's
// libc++) has only the integer ones, so it searches the shortest printf precision that reads
// back as the same double.

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>

namespace wf::engine {

enum class FloatStyle { Shortest, Fixed };

inline std::string doubleText(double d, FloatStyle style = FloatStyle::Shortest) {
#if defined(__EMSCRIPTEN__)
  char buf[400];
  for (int precision = style == FloatStyle::Fixed ? 0 : 1; precision <= 17; ++precision) {
    int n =
        std::snprintf(buf, sizeof buf, style == FloatStyle::Fixed ? "%.*f" : "%.*g", precision, d);
    if (n <= 0 || n >= static_cast<int>(sizeof buf)) return {};
    if (std::strtod(buf, nullptr) == d) break;
  }
  return buf;
#else
  char buf[400];
  auto [end, ec] = style == FloatStyle::Fixed
                       ? std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed)
                       : std::to_chars(buf, buf + sizeof buf, d);
  return ec == std::errc() ? std::string(buf, end) : std::string();
#endif
}

// The whole text as a double (no sign but '-', no spaces); false when it is not one.
inline bool parseDouble(std::string_view s, double& out) {
#if defined(__EMSCRIPTEN__)
  if (s.empty() || s.front() == '+' || s.front() == ' ' || s.size() > 400) return false;
  std::string text(s);
  char* end = nullptr;
  double v = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size()) return false;
  out = v;
  return true;
#else
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
#endif
}

}  // namespace wf::engine
