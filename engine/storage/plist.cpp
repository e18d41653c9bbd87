/*
 * Turns property-list XML into a Value tree in two stages: pugixml builds a document, then a
 * recursive walk converts the single element below the root and rejects whatever does not fit. The
 * top-level checks and both container loops share nextElement, which moves a cursor past layout
 * whitespace to the next element. The walk stops at the first fault and leaves its reason in one
 * error string, which parsePlist copies into the result; the tree is moved there only after the
 * whole walk succeeds, so callers never receive a partial one. The file readers add regular-file
 * reading in front of this.
 */
#include "engine/storage/plist.h"

#include "engine/storage/file_utils.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pugixml.hpp>

namespace wf::engine {

namespace {

// Containers nested deeper than this are refused: the walk below recurses once per level, and a
// bound keeps a hostile file from exhausting the stack.
constexpr int kMaxDepth = 256;

// An empty string counts as blank too, which is what lets <true/> pass the boolean check.
bool isBlank(const char* s) {
  for (; *s; ++s) {
    if (*s != ' ' && *s != '\t' && *s != '\n' && *s != '\r') return false;
  }
  return true;
}

bool isText(const pugi::xml_node& n) {
  return n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata;
}

// The text of a leaf element: its character data and CDATA sections joined. Any child element
// makes the leaf malformed.
bool leafText(const pugi::xml_node& node, std::string& out) {
  out.clear();
  for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
    if (isText(c)) {
      out += c.value();
    } else if (c.type() == pugi::node_element) {
      return false;
    }
  }
  return true;
}

std::string trimmed(const std::string& s) {
  const char* ws = " \t\n\r";
  // Both positions are inclusive, hence the + 1 in the length: " 42 " gives b = 1, e = 2 and a
  // length of 2.
  size_t b = s.find_first_not_of(ws);
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(ws);
  return s.substr(b, e - b + 1);
}

// Decimal or 0x-prefixed hexadecimal with an optional sign; values beyond int are clamped.
bool parseInteger(const std::string& raw, int& out) {
  std::string s = trimmed(raw);
  size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  int base = 10;
  // A digit must follow the prefix: "0" alone stays decimal, while "0x" leaves nothing to read and
  // fails just below.
  if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  if (i >= s.size()) return false;
  long long v = 0;
  // One past INT_MAX is the magnitude of INT_MIN, so "-2147483648" is read exactly rather than
  // clamped.
  const long long limit = static_cast<long long>(INT_MAX) + 1;
  for (; i < s.size(); ++i) {
    char c = s[i];
    int d;
    if (c >= '0' && c <= '9') {
      d = c - '0';
    } else if (base == 16 && c >= 'a' && c <= 'f') {
      d = c - 'a' + 10;
    } else if (base == 16 && c >= 'A' && c <= 'F') {
      d = c - 'A' + 10;
    } else {
      return false;
    }
    // Growth stops at the limit, so v cannot overflow however many digits follow, yet later digits
    // are still checked. "4294967296" passes the limit on its last digit and ends as INT_MAX.
    if (v < limit) v = v * base + d;
  }
  if (v > limit) v = limit;
  if (negative) {
    out = static_cast<int>(-v);
  } else {
    out = v >= limit ? INT_MAX : static_cast<int>(v);
  }
  return true;
}

// The number must use up the whole trimmed text, so "1.5" is read and "1.5x" is refused.
bool parseReal(const std::string& raw, double& out) {
  std::string s = trimmed(raw);
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return end == s.c_str() + s.size();
}

// Methods returning false have set error first, and value, dict and array assign out only on
// success.
struct Walker {
  std::string error;

  bool fail(const pugi::xml_node& node, const std::string& why) {
    error = why + " at <" + node.name() + ">";
    return false;
  }

  // depth counts the containers around node. The top element has depth 0, so 256 nested containers
  // are accepted and the 257th is refused before any recursion into it.
  bool value(const pugi::xml_node& node, int depth, Value& out) {
    std::string name = node.name();
    if (name == "dict" || name == "array") {
      if (depth >= kMaxDepth) {
        error = "nested deeper than " + std::to_string(kMaxDepth) + " levels";
        return false;
      }
      return name == "dict" ? dict(node, depth + 1, out) : array(node, depth + 1, out);
    }
    std::string text;
    if (!leafText(node, text)) return fail(node, "element inside a value");
    // The text is kept untrimmed and unchecked: a date is not validated and data is not decoded.
    if (name == "string" || name == "date" || name == "data") {
      out = Value(std::move(text));
    } else if (name == "integer") {
      int v = 0;
      if (!parseInteger(text, v)) return fail(node, "not an integer");
      out = Value(v);
    } else if (name == "real") {
      double v = 0;
      if (!parseReal(text, v)) return fail(node, "not a real");
      out = Value(v);
    } else if (name == "true" || name == "false") {
      if (!isBlank(text.c_str())) return fail(node, "text inside a boolean");
      out = Value(name == "true");
    } else {
      return fail(node, "unknown element");
    }
    return true;
  }

  // Indentation between elements is kept by the parser (so that a blank string survives); it is
  // skipped here, and any other text inside a container is malformed.
  bool nextElement(pugi::xml_node& c) {
    // Running out of siblings also returns true, with c null, so callers test the result for stray
    // text and then c for the end.
    for (; c; c = c.next_sibling()) {
      if (c.type() == pugi::node_element) return true;
      if (isText(c) && !isBlank(c.value())) {
        error = "text inside a container";
        return false;
      }
    }
    return true;
  }

  bool dict(const pugi::xml_node& node, int depth, Value& out) {
    ValueMap map;
    pugi::xml_node c = node.first_child();
    while (true) {
      if (!nextElement(c)) return false;
      if (!c) break;
      if (std::strcmp(c.name(), "key") != 0) return fail(c, "value without a key");
      std::string key;
      if (!leafText(c, key)) return fail(c, "element inside a key");
      c = c.next_sibling();
      if (!nextElement(c)) return false;
      if (!c) return fail(node, "key \"" + key + "\" without a value");
      // Without this check, the second of two adjacent keys would reach value() and be reported as
      // an unknown element.
      if (std::strcmp(c.name(), "key") == 0) return fail(c, "key \"" + key + "\" without a value");
      Value item;
      if (!value(c, depth, item)) return false;
      // When a key repeats, the last value wins.
      map[key] = std::move(item);
      c = c.next_sibling();
    }
    out = Value(std::move(map));
    return true;
  }

  bool array(const pugi::xml_node& node, int depth, Value& out) {
    ValueVector items;
    pugi::xml_node c = node.first_child();
    while (true) {
      if (!nextElement(c)) return false;
      if (!c) break;
      Value item;
      if (!value(c, depth, item)) return false;
      items.push_back(std::move(item));
      c = c.next_sibling();
    }
    out = Value(std::move(items));
    return true;
  }
};

}  // namespace

PlistResult parsePlist(std::string_view xml) {
  PlistResult result;
  pugi::xml_document doc;
  // The default parse keeps CDATA and expands only the five XML entities and character
  // references; DTD entity declarations are skipped, never expanded. Whitespace-only text is
  // kept so that "<string> </string>" reads as one space.
  const unsigned options = pugi::parse_default | pugi::parse_ws_pcdata;
  // The length is passed explicitly, so the view needs no terminating null.
  pugi::xml_parse_result parsed =
      doc.load_buffer(xml.data(), xml.size(), options, pugi::encoding_utf8);
  if (!parsed) {
    result.error = std::string("not well-formed XML: ") + parsed.description() + " at offset " +
                   std::to_string(parsed.offset);
    return result;
  }
  pugi::xml_node plist;
  // pugixml itself accepts several top-level elements, so uniqueness is checked here.
  for (pugi::xml_node c = doc.first_child(); c; c = c.next_sibling()) {
    if (c.type() != pugi::node_element) continue;
    if (plist) {
      result.error = "more than one root element";
      return result;
    }
    plist = c;
  }
  if (!plist || std::strcmp(plist.name(), "plist") != 0) {
    result.error = "root element is not <plist>";
    return result;
  }
  Walker walker;
  pugi::xml_node top = plist.first_child();
  if (!walker.nextElement(top)) {
    result.error = walker.error;
    return result;
  }
  if (!top) {
    result.error = "<plist> holds no value";
    return result;
  }
  pugi::xml_node after = top.next_sibling();
  // An empty error here means a second element was found; otherwise nextElement met stray text and
  // its message is kept.
  if (!walker.nextElement(after) || after) {
    result.error = walker.error.empty() ? "<plist> holds more than one value" : walker.error;
    return result;
  }
  Value root;
  if (!walker.value(top, 0, root)) {
    result.error = walker.error;
    return result;
  }
  result.ok = true;
  result.root = std::move(root);
  return result;
}

PlistResult readPlistFile(const std::string& path, const std::string& root) {
  PlistResult result;
  std::string data;
  if (!readRegularFile(path, root, data, result.error)) return result;
  result = parsePlist(data);
  // Only parse errors get the path prefix; a read error is returned as readRegularFile worded it.
  if (!result.ok) result.error = path + ": " + result.error;
  return result;
}

// The error is dropped, so a failed read looks the same as an empty dictionary; readPlistFile
// tells them apart.
ValueMap readPlistMap(const std::string& path, const std::string& root) {
  PlistResult r = readPlistFile(path, root);
  if (!r.ok) return {};
  return r.root.asValueMap();
}

}  // namespace wf::engine
