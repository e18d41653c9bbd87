/*
 * Checks how a book's words are read from a flat dictionary and sorted. Keys carry the numbers:
 * b2_en1_2 is the English text of word 2 in unit 1 of book 2. gatherBookWords walks units and
 * words by their stored counts, and sortBookWords then orders the list by English text. Missing
 * entries read as 0 or empty text.
 */
#include "content/word_dictionary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wf {
namespace {

using engine::Value;
using engine::ValueMap;

std::vector<std::string> rows(const std::list<WordInfo>& words) {
  std::vector<std::string> out;
  // Each word is copied, since getInfo writes the composed text into the word and the list is
  // const.
  for (WordInfo w : words) {
    out.push_back(w.getInfo() + " @" + std::to_string(w.bookNum) + "." + std::to_string(w.unitNum) +
                  "." + std::to_string(w.wordNum));
  }
  return out;
}

TEST(WordDictionary, GathersEveryWordInCatalogueOrder) {
  ValueMap dict = {
      {"b2_unit_num", Value(std::string("3"))},  // integers may be written as text
      {"b2_wordnum_unit1", Value(2)},
      {"b2_en1_1", Value("pen")},
      {"b2_cn1_1", Value("钢笔")},
      {"b2_en1_2", Value("Apple")},
      {"b2_cn1_2", Value("苹果")},
      // Unit 2 has no count; unit 3 claims one word more than it has.
      {"b2_en2_1", Value("lost")},
      {"b2_wordnum_unit3", Value(2)},
      {"b2_en3_1", Value("apple")},
      // Another book's words are not this book's.
      {"b1_unit_num", Value(1)},
      {"b1_wordnum_unit1", Value(1)},
      {"b1_en1_1", Value("other")},
  };
  // A lookup that inserted missing keys, such as b2_wordnum_unit2, would show up as a larger size.
  const std::size_t before = dict.size();
  const auto words = gatherBookWords(dict, 2);
  // The counts decide: "lost" is skipped because its unit has none, while word 2 of unit 3 is kept
  // as a blank.
  EXPECT_EQ(rows(words), (std::vector<std::string>{"pen / 钢笔 @2.1.1", "Apple / 苹果 @2.1.2",
                                                   "apple /  @2.3.1", " /  @2.3.2"}));
  EXPECT_EQ(dict.size(), before) << "reading adds nothing";
}

TEST(WordDictionary, SortKeepsCatalogueOrderForWordsEqualButForCase) {
  ValueMap dict = {{"b1_unit_num", Value(3)}};
  const char* texts[3][3] = {
      {"apple", "Zoo", "ant"}, {"Ice cream", "APPLE", "ice-cream"}, {"Apple", "", "it's"}};
  for (int u = 1; u <= 3; ++u) {
    dict["b1_wordnum_unit" + std::to_string(u)] = Value(3);
    for (int w = 1; w <= 3; ++w)
      dict["b1_en" + std::to_string(u) + "_" + std::to_string(w)] = Value(texts[u - 1][w - 1]);
  }
  auto words = gatherBookWords(dict, 1);
  sortBookWords(words);
  // The three spellings of apple stay in unit order. A space (0x20) sorts before a hyphen (0x2D),
  // so "Ice cream" precedes "ice-cream".
  EXPECT_EQ(rows(words),
            (std::vector<std::string>{" /  @1.3.2", "ant /  @1.1.3", "apple /  @1.1.1",
                                      "APPLE /  @1.2.2", "Apple /  @1.3.1", "Ice cream /  @1.2.1",
                                      "ice-cream /  @1.2.3", "it's /  @1.3.3", "Zoo /  @1.1.2"}));
}

TEST(WordDictionary, MissingOrOddEntriesReadAsZeroOrEmpty) {
  const ValueMap dict = {{"n", Value(std::string("12abc"))}, {"t", Value(7)}, {"f", Value(24.5)}};
  // The leading digits are read and the rest is dropped.
  EXPECT_EQ(dictInt(dict, "n"), 12);
  EXPECT_EQ(dictInt(dict, "missing"), 0);
  EXPECT_EQ(dictText(dict, "t"), "7");
  EXPECT_EQ(dictText(dict, "missing"), "");
  EXPECT_EQ(dictFloat(dict, "f"), 24.5f);
  EXPECT_EQ(dictFloat(dict, "t"), 7.0f);
  EXPECT_EQ(dictFloat(dict, "missing"), 0.0f);
  EXPECT_EQ(unitCountOf(dict, 1), 0);
  EXPECT_EQ(wordCountOf(dict, 1, 1), 0);
  // A negative unit count gives no words, just like a missing one.
  EXPECT_TRUE(gatherBookWords({{"b1_unit_num", Value(-4)}}, 1).empty());
}

TEST(WordDictionary, PhoneticLineBracketsTheTranscription) {
  EXPECT_EQ(phoneticLine("həˈləʊ"), "[ həˈləʊ ]");
  // Both inner spaces stay when the transcription is empty.
  EXPECT_EQ(phoneticLine(""), "[  ]");
}

}  // namespace
}  // namespace wf
