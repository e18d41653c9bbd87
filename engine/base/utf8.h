#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace wf::engine::utf8 {

// A byte that does not begin a well-formed UTF-8 sequence (a stray continuation byte, an
// overlong form, a surrogate, a value beyond U+10FFFF or a sequence cut short) counts as one
// character of its own, so every function here walks any input without reading past its end.

inline constexpr char32_t kReplacement = 0xFFFD;

bool isValid(std::string_view text);
size_t length(std::string_view text);
// Byte offset at which character n (0-based) begins; text.size() when n is at or past the end.
size_t byteOffset(std::string_view text, size_t n);
// The first n characters at most, never splitting one.
std::string truncate(std::string_view text, size_t n);
// The text when it has at most n characters; otherwise its first n - 1 followed by "…", so the
// result has n characters (none when n is 0).
std::string shorten(std::string_view text, size_t n);
// Removes the last whole character; nothing happens to an empty text.
void removeLast(std::string& text);
// Code points, with kReplacement for each invalid byte.
std::u32string decode(std::string_view text);
// Code points of the well-formed sequences only: each invalid byte is left out, while a
// U+FFFD written as such is kept.
std::u32string decodeWellFormed(std::string_view text);

}  // namespace wf::engine::utf8
