#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace wf::engine {

// Form data (application/x-www-form-urlencoded) as the account posts write it: ASCII letters,
// digits and "-", ".", "_", "~" stay as they are, every other byte of the UTF-8 text becomes
// %XX with upper-case hex digits (a space too, never "+").
std::string formEncode(std::string_view text);

// "name=value&name=value" in the order given, each value encoded; names are written as given.
std::string formBody(std::initializer_list<std::pair<std::string_view, std::string_view>> fields);

}  // namespace wf::engine
