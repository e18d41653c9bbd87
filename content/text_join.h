#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace wf {

// Keys and file names are short concatenations of fixed pieces and decimal numbers.
inline std::string joinText(std::initializer_list<std::string_view> parts) {
  size_t size = 0;
  for (std::string_view p : parts) size += p.size();
  std::string out;
  out.reserve(size);
  for (std::string_view p : parts) out.append(p);
  return out;
}

}  // namespace wf
