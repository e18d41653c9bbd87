/*
 * Splits a form body into name and value pairs first and decodes each side afterwards, so an
 * escaped "&" or "=" stays part of the text. Both sides pass the same checks, and the first error
 * ends the parse with its reason in `why`. Pairs keep their order, and repeated names are kept.
 */
#include "tools/server/form_body.h"

#include "engine/base/utf8.h"

namespace wf::server {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

namespace {

bool decode(std::string_view in, std::string& out, std::string& why) {
  out.clear();
  for (std::size_t i = 0; i < in.size(); ++i) {
    char c = in[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%') {
      int hi = i + 2 < in.size() ? hexValue(in[i + 1]) : -1;
      int lo = i + 2 < in.size() ? hexValue(in[i + 2]) : -1;
      if (hi < 0 || lo < 0) {
        why = "broken percent escape at byte " + std::to_string(i);
        return false;
      }
      out += static_cast<char>(hi * 16 + lo);
      i += 2;
    } else {
      out += c;
    }
  }
  // Text columns of database servers can not hold a NUL, and no form field needs one.
  if (out.find('\0') != std::string::npos) {
    why = "field text holds a NUL byte";
    return false;
  }
  // Checked on the decoded whole, because one character may be spread over several escapes, as in
  // %C3%A9.
  if (!engine::utf8::isValid(out)) {
    why = "field text is not UTF-8";
    return false;
  }
  return true;
}

}  // namespace

bool parseFormBody(std::string_view body, FormFields& fields, std::string& why) {
  fields.clear();
  std::size_t start = 0;
  // The "<=" gives an empty body, or the nothing after a trailing "&", a round of its own as an
  // empty pair, which then fails for lack of "=".
  while (start <= body.size()) {
    std::size_t end = body.find('&', start);
    if (end == std::string_view::npos) end = body.size();
    std::string_view pair = body.substr(start, end - start);
    std::size_t eq = pair.find('=');
    if (eq == std::string_view::npos) {
      why = "field without \"=\"";
      return false;
    }
    std::string name, value;
    if (!decode(pair.substr(0, eq), name, why) || !decode(pair.substr(eq + 1), value, why)) {
      return false;
    }
    if (name.empty()) {
      why = "field without a name";
      return false;
    }
    fields.emplace_back(std::move(name), std::move(value));
    start = end + 1;
  }
  return true;
}

}  // namespace wf::server
