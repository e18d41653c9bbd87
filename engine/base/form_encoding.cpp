/*
 * Builds URL-encoded form bodies byte by byte, with formBody joining the fields and formEncode
 * escaping each value.
 */
#include "engine/base/form_encoding.h"

namespace wf::engine {

namespace {

bool isUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

}  // namespace

std::string formEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    // Unsigned, so c >> 4 stays within 0..15 for bytes above 0x7F: 0xC3 gives %C3.
    auto c = static_cast<unsigned char>(ch);
    if (isUnreserved(c)) {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

std::string formBody(std::initializer_list<std::pair<std::string_view, std::string_view>> fields) {
  std::string body;
  for (const auto& [name, value] : fields) {
    // After one field the body holds at least '=', so this adds '&' between fields only.
    if (!body.empty()) body += '&';
    body += name;
    body += '=';
    body += formEncode(value);
  }
  return body;
}

}  // namespace wf::engine
