/*
 * Parses trace text into value maps with a small recursive descent parser, and compares parsed
 * events with expected fields. One position in the text is shared by the parsing methods: each
 * starts at its token and leaves the position just after it. False from a method ends the whole
 * parse, because no caller goes back to try another reading. Text of many lines is split first,
 * and each line gets a parser of its own.
 */
#include "support/json_line.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <sstream>

#include <gtest/gtest.h>

namespace wf::test {

namespace {

class Parser {
 public:
  explicit Parser(const std::string& text) : s_(text) {}

  std::optional<engine::ValueMap> object() {
    engine::Value v;
    skipSpace();
    // The check for a brace comes first because value() would also accept an array, a string or a
    // number at the top level.
    if (peek() != '{' || !value(v, 0)) return std::nullopt;
    skipSpace();
    // Text left over after the closing brace makes the whole line invalid, so "{} x" is refused.
    if (i_ != s_.size()) return std::nullopt;
    return v.asValueMap();
  }

 private:
  static constexpr int kMaxDepth = 32;

  // The end of the text reads as '\0', which matches no token, so callers need no bounds check of
  // their own before comparing.
  char peek() const { return i_ < s_.size() ? s_[i_] : '\0'; }
  void skipSpace() {
    while (i_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[i_]))) ++i_;
  }
  bool literal(const char* word) {
    std::size_t n = std::char_traits<char>::length(word);
    if (s_.compare(i_, n, word) != 0) return false;
    i_ += n;
    return true;
  }

  bool value(engine::Value& out, int depth) {
    // Bounds the recursion, so deeply nested text cannot exhaust the stack. The root has depth 0
    // and plain values count as well, so a container at depth 32 is accepted only when empty.
    if (depth > kMaxDepth) return false;
    skipSpace();
    char c = peek();
    if (c == '{') return map(out, depth);
    if (c == '[') return array(out, depth);
    if (c == '"') {
      std::string text;
      if (!string(text)) return false;
      out = engine::Value(std::move(text));
      return true;
    }
    // The assignment binds tighter than the comma, so the value is stored first and true is
    // returned.
    if (literal("true")) return out = engine::Value(true), true;
    if (literal("false")) return out = engine::Value(false), true;
    if (literal("null")) return out = engine::Value(), true;
    return number(out);
  }

  bool map(engine::Value& out, int depth) {
    ++i_;
    engine::ValueMap fields;
    skipSpace();
    if (peek() == '}') {
      ++i_;
      out = engine::Value(std::move(fields));
      return true;
    }
    while (true) {
      skipSpace();
      std::string key;
      if (!string(key)) return false;
      skipSpace();
      if (peek() != ':') return false;
      ++i_;
      engine::Value v;
      if (!value(v, depth + 1)) return false;
      // When a key occurs twice, the later value replaces the earlier one.
      fields[key] = std::move(v);
      skipSpace();
      if (peek() == ',') {
        ++i_;
        continue;
      }
      if (peek() != '}') return false;
      ++i_;
      out = engine::Value(std::move(fields));
      return true;
    }
  }

  bool array(engine::Value& out, int depth) {
    ++i_;
    engine::ValueVector items;
    skipSpace();
    if (peek() == ']') {
      ++i_;
      out = engine::Value(std::move(items));
      return true;
    }
    while (true) {
      engine::Value v;
      // After a comma a value must follow, so "[1,]" fails here: the bracket reaches number(),
      // which finds no digit.
      if (!value(v, depth + 1)) return false;
      items.push_back(std::move(v));
      skipSpace();
      if (peek() == ',') {
        ++i_;
        continue;
      }
      if (peek() != ']') return false;
      ++i_;
      out = engine::Value(std::move(items));
      return true;
    }
  }

  // Encodes a code of up to four hex digits as one, two or three bytes. For example, 0x6CA1
  // becomes E6 B2 A1: the top 4 bits, then two groups of 6.
  static void appendUtf8(std::string& out, unsigned code) {
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }

  // Appends the unescaped text to out. On failure out may hold part of the string, so callers use
  // it only after true.
  bool string(std::string& out) {
    if (peek() != '"') return false;
    ++i_;
    while (i_ < s_.size()) {
      char c = s_[i_++];
      if (c == '"') return true;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (i_ >= s_.size()) return false;
      char e = s_[i_++];
      switch (e) {
        case '"':
        case '\\':
        case '/':
          out += e;
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'u': {
          if (i_ + 4 > s_.size()) return false;
          unsigned code = 0;
          for (int k = 0; k < 4; ++k) {
            char h = s_[i_++];
            if (!std::isxdigit(static_cast<unsigned char>(h))) return false;
            // Shifts in one hex digit at a time: "00e9" gives 0, 0, 14 and then 14 * 16 + 9 = 233.
            code = code * 16 + static_cast<unsigned>(std::isdigit(static_cast<unsigned char>(h))
                                                         ? h - '0'
                                                         : std::tolower(h) - 'a' + 10);
          }
          appendUtf8(out, code);
          break;
        }
        default:
          return false;
      }
    }
    return false;
  }

  bool number(engine::Value& out) {
    std::size_t start = i_;
    if (peek() == '-') ++i_;
    if (!std::isdigit(static_cast<unsigned char>(peek()))) return false;
    // Stays true only without a fraction or exponent, so 3 can become an int while 3.0 and 3e0
    // become doubles.
    bool whole = true;
    while (std::isdigit(static_cast<unsigned char>(peek()))) ++i_;
    if (peek() == '.') {
      whole = false;
      ++i_;
      if (!std::isdigit(static_cast<unsigned char>(peek()))) return false;
      while (std::isdigit(static_cast<unsigned char>(peek()))) ++i_;
    }
    if (peek() == 'e' || peek() == 'E') {
      whole = false;
      ++i_;
      if (peek() == '+' || peek() == '-') ++i_;
      if (!std::isdigit(static_cast<unsigned char>(peek()))) return false;
      while (std::isdigit(static_cast<unsigned char>(peek()))) ++i_;
    }
    std::string text = s_.substr(start, i_ - start);
    if (whole) {
      long long n = std::strtoll(text.c_str(), nullptr, 10);
      // A whole number outside the int range falls through to the double below, as 2147483648
      // does. strtoll clamps on overflow, so even longer numbers also fail this test.
      if (n >= INT_MIN && n <= INT_MAX) {
        out = engine::Value(static_cast<int>(n));
        return true;
      }
    }
    out = engine::Value(std::strtod(text.c_str(), nullptr));
    return true;
  }

  // A reference, not a copy: the text must outlive the parser.
  const std::string& s_;
  std::size_t i_ = 0;
};

}  // namespace

std::optional<engine::ValueMap> parseJsonObject(const std::string& text) {
  return Parser(text).object();
}

bool hasFields(const engine::ValueMap& event,
               std::initializer_list<std::pair<std::string, engine::Value>> fields) {
  for (const auto& [key, value] : fields) {
    auto it = event.find(key);
    if (it == event.end() || !(it->second == value)) return false;
  }
  return true;
}

std::vector<engine::ValueMap> parseJsonLines(const std::string& text) {
  std::vector<engine::ValueMap> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // Blank lines are skipped without failing the test.
    if (line.empty()) continue;
    std::optional<engine::ValueMap> fields = parseJsonObject(line);
    EXPECT_TRUE(fields.has_value()) << "not a JSON object: " << line;
    if (fields) out.push_back(std::move(*fields));
  }
  return out;
}

}  // namespace wf::test
