#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace wf::server {

using FormFields = std::vector<std::pair<std::string, std::string>>;

// Parses an application/x-www-form-urlencoded body: "name=value" pairs joined by "&", "+" for
// a space, %XX for any byte. A pair without "=", an empty name, a broken escape, a NUL or text
// that is not UTF-8 after decoding makes the whole body malformed (false, `why` set).
bool parseFormBody(std::string_view body, FormFields& fields, std::string& why);

// The value of one hexadecimal digit of a %XX escape, or -1 for any other character.
int hexValue(char c);

}  // namespace wf::server
