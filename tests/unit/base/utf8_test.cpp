/*
 * Checks counting, cutting and decoding of UTF-8 on good text, on broken bytes and at the ends of
 * the valid range. One rule ties the functions together: a byte that is part of no well-formed
 * sequence counts as a character of its own. Because of it length, decode, byteOffset and
 * removeLast must agree on the same text. A character here means a code point.
 */
#include "engine/base/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace wf::engine {
namespace {

// "a", "é" (2 bytes), "中" (3 bytes), "😀" (4 bytes).
const std::string kMixed = "a\xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80";

TEST(Utf8, WellFormedText) {
  EXPECT_TRUE(utf8::isValid(kMixed));
  EXPECT_EQ(utf8::length(kMixed), 4u);
  EXPECT_EQ(utf8::decode(kMixed), (std::u32string{U'a', 0xE9, 0x4E2D, 0x1F600}));
  // The characters take 1, 2, 3 and 4 bytes, so they start at 0, 1, 3 and 6 and the text ends at
  // 10. Counts past the end stay at 10.
  const size_t offsets[] = {0, 1, 3, 6, 10, 10, 10};
  for (size_t n = 0; n < std::size(offsets); ++n) {
    EXPECT_EQ(utf8::byteOffset(kMixed, n), offsets[n]) << n;
  }
  EXPECT_EQ(utf8::truncate(kMixed, 0), "");
  EXPECT_EQ(utf8::truncate(kMixed, 2), "a\xc3\xa9");
  EXPECT_EQ(utf8::truncate(kMixed, 3), "a\xc3\xa9\xe4\xb8\xad");
  EXPECT_EQ(utf8::truncate(kMixed, 99), kMixed);
}

// The ellipsis counts towards the limit: four characters cut to 3 keep two and the ellipsis, a
// limit of 1 leaves the ellipsis alone, and 0 leaves nothing. Invalid bytes that are kept are
// copied as they stand.
TEST(Utf8, ShortenKeepsWholeCharactersAndEndsWithAnEllipsis) {
  const struct {
    std::string text;
    size_t n;
    std::string expected;
  } cases[] = {
      {kMixed, 4, kMixed},
      {kMixed, 99, kMixed},
      {kMixed, 3, "a\xc3\xa9\u2026"},
      {kMixed, 1, "\u2026"},
      {kMixed, 0, ""},
      {"", 0, ""},
      {"", 5, ""},
      {"\xff\xfe\xfd", 2, "\xff\u2026"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(utf8::shorten(c.text, c.n), c.expected) << c.n;
    EXPECT_LE(utf8::length(utf8::shorten(c.text, c.n)), c.n);
  }
}

TEST(Utf8, RemoveLastTakesOneWholeCharacter) {
  std::string s = kMixed;
  // The fifth removal meets an empty string and must leave it empty.
  const char* expected[] = {"a\xc3\xa9\xe4\xb8\xad", "a\xc3\xa9", "a", "", ""};
  for (const char* e : expected) {
    utf8::removeLast(s);
    EXPECT_EQ(s, e);
  }
}

TEST(Utf8, InvalidBytesCountAsOneCharacterEach) {
  const struct {
    const char* name;
    std::string bytes;
    size_t length;
  } cases[] = {
      {"stray continuation", "\x80", 1},
      {"lead byte at the end", "ab\xe4", 3},
      {"cut-short 4-byte", "\xf0\x9f\x98", 3},
      {"overlong slash", "\xc0\xaf", 2},
      {"overlong 3-byte", "\xe0\x80\xaf", 3},
      {"surrogate", "\xed\xa0\x80", 3},
      {"beyond U+10FFFF", "\xf4\x90\x80\x80", 4},
      {"invalid lead", "\xff\xfe", 2},
      {"lead then ASCII",
       "\xe4"
       "a",
       2},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(utf8::isValid(c.bytes)) << c.name;
    EXPECT_EQ(utf8::length(c.bytes), c.length) << c.name;
    std::u32string decoded = utf8::decode(c.bytes);
    EXPECT_EQ(decoded.size(), c.length) << c.name;
    EXPECT_NE(decoded.find(utf8::kReplacement), std::u32string::npos) << c.name;
    // 100 lies beyond each of these texts, so the offset is held at their size.
    EXPECT_EQ(utf8::byteOffset(c.bytes, 100), c.bytes.size()) << c.name;
    std::string s = c.bytes;
    // Removing from the back must take the same steps as counting from the front.
    for (size_t i = 0; i < c.length; ++i) utf8::removeLast(s);
    EXPECT_EQ(s, "") << c.name;
  }
  // Only the well-formed ones: an invalid byte goes, a U+FFFD written as such stays.
  EXPECT_EQ(utf8::decodeWellFormed("a\xff\xef\xbf\xbd\xe4"
                                   "b"),
            (std::u32string{U'a', utf8::kReplacement, U'b'}));
  // A cut-short sequence never swallows the ASCII after it.
  EXPECT_EQ(utf8::decode("\xe4\xb8"
                         "a"),
            (std::u32string{utf8::kReplacement, utf8::kReplacement, U'a'}));
}

TEST(Utf8, EdgesOfTheValidRange) {
  // Mostly the first or last code point of a byte length, plus U+D7FF, the last before the
  // surrogates. The zero byte is built with a count, because a plain literal would end at it and
  // give an empty string.
  const std::string valid[] = {"",
                               std::string(1, '\0'),
                               "\x7f",
                               "\xc2\x80",
                               "\xdf\xbf",
                               "\xe0\xa0\x80",
                               "\xed\x9f\xbf",
                               "\xef\xbf\xbf",
                               "\xf0\x90\x80\x80",
                               "\xf4\x8f\xbf\xbf"};
  for (const std::string& s : valid) {
    EXPECT_TRUE(utf8::isValid(s)) << s.size();
    EXPECT_EQ(utf8::length(s), s.empty() ? 0u : 1u);
  }
}

}  // namespace
}  // namespace wf::engine
