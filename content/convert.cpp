#include "content/convert.h"

#include <climits>

namespace wf {

std::string int2str(const int& value) {
  return std::to_string(value);
}

int str2int(const std::string& text) {
  size_t i = 0;
  // The white space of the C locale's isspace.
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

}  // namespace wf
