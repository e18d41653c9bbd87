/*
 * Counts, cuts and decodes UTF-8 text by character. Every function steps through the text with
 * decodeAt, so they all agree on where characters begin. A malformed byte counts as one character
 * one byte long, which means each walk moves forward and ends on any input.
 */
#include "engine/base/utf8.h"

namespace wf::engine::utf8 {

namespace {

struct Decoded {
  char32_t codePoint;
  size_t length;
  bool valid;
};

// Decodes the character at pos (pos < text.size()) by the well-formed byte table of Unicode.
Decoded decodeAt(std::string_view text, size_t pos) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char b0 = byte(pos);
  if (b0 < 0x80) return {b0, 1, true};
  size_t need;
  char32_t cp;
  // These bounds narrow only the second byte; the loop resets them for the rest. E2 82 AC starts
  // with cp 0x2, then 0x82, then 0x20AC.
  unsigned char lo = 0x80, hi = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 1;
    cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 2;
    cp = b0 & 0x0F;
    if (b0 == 0xE0) lo = 0xA0;  // overlong
    if (b0 == 0xED) hi = 0x9F;  // surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 3;
    cp = b0 & 0x07;
    if (b0 == 0xF0) lo = 0x90;  // overlong
    if (b0 == 0xF4) hi = 0x8F;  // beyond U+10FFFF
  } else {
    return {kReplacement, 1, false};
  }
  if (text.size() - pos - 1 < need) return {kReplacement, 1, false};
  for (size_t i = 1; i <= need; ++i) {
    const unsigned char b = byte(pos + i);
    // Only the lead byte is given up, so the next one is examined afresh: E2 82 41 yields two
    // replacements and then "A".
    if (b < lo || b > hi) return {kReplacement, 1, false};
    lo = 0x80;
    hi = 0xBF;
    cp = (cp << 6) | (b & 0x3F);
  }
  return {cp, need + 1, true};
}

}  // namespace

bool isValid(std::string_view text) {
  for (size_t pos = 0; pos < text.size();) {
    Decoded d = decodeAt(text, pos);
    if (!d.valid) return false;
    pos += d.length;
  }
  return true;
}

size_t length(std::string_view text) {
  size_t count = 0;
  for (size_t pos = 0; pos < text.size(); ++count) pos += decodeAt(text, pos).length;
  return count;
}

// Stops at the end of the text, so an n beyond its length gives text.size().
size_t byteOffset(std::string_view text, size_t n) {
  size_t pos = 0;
  for (size_t i = 0; i < n && pos < text.size(); ++i) pos += decodeAt(text, pos).length;
  return pos;
}

std::string truncate(std::string_view text, size_t n) {
  return std::string(text.substr(0, byteOffset(text, n)));
}

std::string shorten(std::string_view text, size_t n) {
  if (n == 0) return {};
  // Past the first n characters at most: a long text is never walked to its end.
  if (byteOffset(text, n) == text.size()) return std::string(text);
  // The ellipsis takes one of the n places: "abcdef" with n 4 becomes "abc…", and with n 1 only
  // the ellipsis is left.
  std::string kept = truncate(text, n - 1);
  kept += "\u2026";
  return kept;
}

// An empty text stays empty, and a malformed last byte is removed alone.
void removeLast(std::string& text) {
  // Walking forward keeps the character boundaries the same as every other function sees.
  size_t last = 0;
  for (size_t pos = 0; pos < text.size();) {
    last = pos;
    pos += decodeAt(text, pos).length;
  }
  text.resize(last);
}

std::u32string decode(std::string_view text) {
  std::u32string out;
  for (size_t pos = 0; pos < text.size();) {
    Decoded d = decodeAt(text, pos);
    out += d.codePoint;
    pos += d.length;
  }
  return out;
}

std::u32string decodeWellFormed(std::string_view text) {
  std::u32string out;
  for (size_t pos = 0; pos < text.size();) {
    Decoded d = decodeAt(text, pos);
    // Tests the flag and not the code point, so a replacement character properly encoded in the
    // text is kept.
    if (d.valid) out += d.codePoint;
    pos += d.length;
  }
  return out;
}

}  // namespace wf::engine::utf8
