#pragma once

#include <climits>
#include <string_view>

namespace wf::engine {

// The integer at the start of a text: C-locale white space, an optional sign and the longest
// run of decimal digits; the rest is ignored. No digits give 0; a value beyond int saturates.
inline int parseLeadingInt(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // Accumulated up to one past INT_MAX, which is exactly -INT_MIN; anything larger saturates.
  const long long limit = static_cast<long long>(INT_MAX) + 1;
  long long v = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    v = v * 10 + (text[i] - '0');
    if (v > limit) v = limit;
  }
  if (negative) return static_cast<int>(-v);
  return v >= limit ? INT_MAX : static_cast<int>(v);
}

}  // namespace wf::engine
