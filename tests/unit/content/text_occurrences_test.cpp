/*
 * Checks how words are found in page texts. A text is split into words, and a word or phrase is
 * looked up as a run of them, giving page and region places. Each case is looked up twice, by
 * scanning the texts and through a TextIndex built from them, and both must agree. The last test
 * checks how the region texts are picked out of a package dictionary.
 */
#include "content/text_occurrences.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/content_keys.h"
#include "content/text_join.h"

namespace wf {
namespace {

using Places = std::vector<TextPlace>;

// The curly apostrophe (bytes E2 80 99) comes out as a plain one. Lower-casing is for ASCII
// letters: É keeps its bytes. The multiplication sign parts 13 from 17; its literal is split in
// two because a hex escape would otherwise swallow the digits after it.
TEST(TextOccurrences, WordsAreRunsOfLettersDigitsApostrophesAndHyphens) {
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"Hello, I'm Leo.", {"hello", "i'm", "leo"}},
      {"Put on your T-shirt!", {"put", "on", "your", "t-shirt"}},
      {"It\xe2\x80\x99s 3 o'clock.", {"it's", "3", "o'clock"}},
      {"well-done...ok?yes", {"well-done", "ok", "yes"}},
      {"the girls' room", {"the", "girls'", "room"}},
      {"\"Caf\xc3\x89\" 13\xc3\x97"
       "17",
       {"caf\xc3\x89", "13", "17"}},
      {"你好，Lily！", {"lily"}},
      {"", {}},
      {"  ,. ", {}},
  };
  for (const auto& [text, words] : cases) EXPECT_EQ(textWords(text), words) << text;
}

TEST(TextOccurrences, WholeWordsAndPhrasesInPageAndRegionOrder) {
  // Given out of order: the places come back in page, then region order.
  const std::vector<RegionText> texts = {
      {12, 2, "I read books every day."},
      {5, 3, "Hello, I'm Leo. Hello!"},
      {5, 1, "Hi, I'm Lily."},
      {7, 1, "Every Sunday I play. Day by day."},
      {7, 2, "I go there every"},
      {7, 3, "day after school."},
      {9, 1, "Put on your T-shirt, Mr. Black. It's hot."},
      {9, 2, "I like ice-cream and ice cream."},
      {10, 1, "EVERY  DAY, every-day."},
  };
  struct Case {
    const char* word;
    Places places;
  };
  // The query's punctuation is dropped as in a text, so "Mr." finds "Mr", while "..." holds no
  // word and finds nothing. "every day" matches in 10/1 despite the double space, but "every-day"
  // is one word and does not match it.
  const Case cases[] = {
      {"hello", {{5, 3}}},  // twice in the region, one place
      {"Hello", {{5, 3}}},
      {"hell", {}},
      {"I'm", {{5, 1}, {5, 3}}},
      {"im", {}},
      {"every day", {{10, 1}, {12, 2}}},  // not split over two regions, nor with a word between
      {"Every Day", {{10, 1}, {12, 2}}},
      {"every-day", {{10, 1}}},
      {"day", {{7, 1}, {7, 3}, {10, 1}, {12, 2}}},
      {"T-shirt", {{9, 1}}},
      {"shirt", {}},
      {"Mr", {{9, 1}}},
      {"Mr.", {{9, 1}}},
      {"it", {}},
      {"it's", {{9, 1}}},
      {"ice cream", {{9, 2}}},
      {"ice-cream", {{9, 2}}},
      {"cream", {{9, 2}}},
      {"day after school", {{7, 3}}},
      {"after school today", {}},
      {"", {}},
      {"...", {}},
  };
  const TextIndex index(texts);
  for (const Case& c : cases) {
    EXPECT_EQ(findWordInTexts(c.word, texts), c.places) << '"' << c.word << '"';
    EXPECT_EQ(index.find(c.word), c.places) << '"' << c.word << "\" (index)";
  }
  EXPECT_TRUE(findWordInTexts("day", {}).empty());
}

TEST(TextOccurrences, PackageTextsLeaveOutWordPagesAndStrayKeys) {
  engine::ValueMap dict;
  dict[kPageStartNoKey] = engine::Value(1);
  dict[kPageNumKey] = engine::Value(4);
  dict[kPageWordStartNoKey] = engine::Value(3);
  dict[kPageWordEndNoKey] = engine::Value(3);
  for (int p = 1; p <= 5; ++p) dict[pageRegionCountKey(p)] = engine::Value(2);
  // Region 3 lies past the region count of 2, and page 5 past the page count of 4, so neither may
  // show up.
  for (int p = 1; p <= 5; ++p)
    for (int r = 1; r <= 3; ++r)
      dict[regionEnKey(p, r)] =
          engine::Value(joinText({"p", std::to_string(p), " r", std::to_string(r)}));
  dict[regionEnKey(2, 2)] = engine::Value("");
  dict["page_01_1_en"] = engine::Value("stray");
  dict["page_1_1_cn"] = engine::Value("你好");
  // A page count far beyond the pages present costs nothing.
  engine::ValueMap huge = dict;
  // The largest 32-bit int: added to start page 1 it would overflow, and stepping through that
  // many pages would take two billion turns.
  huge[kPageNumKey] = engine::Value(2147483647);

  // Page 3 is a word page and 2/2 is empty, which leaves 2 + 1 + 2 = 5 texts.
  const std::vector<RegionText> texts = packageRegionTexts(dict);
  std::vector<std::string> seen;
  for (const RegionText& t : texts)
    seen.push_back(joinText({std::to_string(t.page), "/", std::to_string(t.region), " ", t.en}));
  const std::vector<std::string> expected = {"1/1 p1 r1", "1/2 p1 r2", "2/1 p2 r1", "4/1 p4 r1",
                                             "4/2 p4 r2"};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(packageRegionTexts(huge).size(), 7u);  // pages 1, 2, 4 and now 5
  EXPECT_TRUE(packageRegionTexts({}).empty());
}

}  // namespace
}  // namespace wf
