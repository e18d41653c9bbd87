/*
 * Checks WordInfo, a word with its book, unit and word numbers, and compare_wordInfo, which orders
 * words for sorting. getInfo composes a line from both texts and keeps it in infoText. The
 * comparison looks at the English text alone, with ASCII case folded, so words that tie stay in
 * catalogue order because the sort is stable, not because of the comparison.
 */
#include "content/word_info.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <string>
#include <vector>

namespace wf {
namespace {

TEST(WordInfo, GetInfoComposes) {
  // The constructor takes the Chinese text before the English, while the composed line starts with
  // the English.
  WordInfo bag(1, 2, 3, "Y", "bag");
  EXPECT_EQ(bag.infoText, "") << "not composed until asked";
  EXPECT_EQ(bag.getInfo(), "bag / Y");
  EXPECT_EQ(bag.infoText, "bag / Y");
  WordInfo empty(1, 1, 1, "", "");
  EXPECT_EQ(empty.getInfo(), " / ");
  WordInfo apple(1, 1, 1, "\xe8\x8b\xb9\xe6\x9e\x9c", "apple");
  EXPECT_EQ(apple.getInfo(), "apple / \xe8\x8b\xb9\xe6\x9e\x9c");
}

TEST(WordInfo, LongTextsAreNeitherCutNorOverrun) {
  std::string en(300, 'e'), cn(400, 'c');
  WordInfo w(1, 1, 1, cn, en);
  std::string info = w.getInfo();
  // 300 + 3 + 400: the separator adds three characters.
  EXPECT_EQ(info.size(), 703u);
  EXPECT_EQ(info, en + " / " + cn);
  EXPECT_EQ(w.infoText, info);
}

TEST(WordInfo, CopiesAreIndependent) {
  WordInfo a(2, 3, 4, "cn", "en");
  a.getInfo();
  WordInfo b(a);
  EXPECT_EQ(b.infoText, "en / cn");
  EXPECT_EQ(b.bookNum, 2);
  EXPECT_EQ(b.unitNum, 3);
  EXPECT_EQ(b.wordNum, 4);
  b.enText = "changed";
  b.cnText = "changed";
  EXPECT_EQ(a.enText, "en");
  EXPECT_EQ(a.cnText, "cn");
}

TEST(WordInfo, Ordering) {
  // Bytes compare as unsigned: é starts with C3, above z (7A), whereas as a signed char it would
  // be negative and come first. When one text begins the other, the shorter goes first, as "it"
  // before "it's".
  const struct {
    const char* a;
    const char* b;
    bool aFirst;
    bool bFirst;
  } cases[] = {
      {"Apple", "apple", false, false},
      {"apple", "Zoo", true, false},
      {"ice cream", "ice-cream", true, false},
      {"it", "it's", true, false},
      {"Mr", "mr.", true, false},
      {"", "a", true, false},
      {"", "", false, false},
      {"zebra", "\xc3\xa9t\xc3\xa9", true, false},
      // Folded, "Z" is 0x7A and follows "[" (0x5B); unfolded it would come first.
      {"Z", "[", false, true},
      {"abc", "ABD", true, false},
      {"\xe4\xb8\xad", "\xc3\xa9", false, true},
  };
  for (const auto& c : cases) {
    // The word numbers differ, so a tie broken by number would show in the "Apple" and "apple"
    // case. Each pair is tried both ways: false twice means a tie, and true twice would break the
    // sort's precondition.
    WordInfo a(1, 1, 1, "", c.a), b(1, 1, 2, "", c.b);
    EXPECT_EQ(compare_wordInfo(a, b), c.aFirst) << c.a << " < " << c.b;
    EXPECT_EQ(compare_wordInfo(b, a), c.bFirst) << c.b << " < " << c.a;
  }
}

TEST(WordInfo, ChineseTextAndNumbersTakeNoPart) {
  WordInfo a(9, 9, 9, "zzz", "same"), b(1, 1, 1, "aaa", "same");
  EXPECT_FALSE(compare_wordInfo(a, b));
  EXPECT_FALSE(compare_wordInfo(b, a));
}

std::vector<std::string> order(const std::list<WordInfo>& list) {
  std::vector<std::string> out;
  for (const WordInfo& w : list) {
    out.push_back(w.enText + "@" + std::to_string(w.unitNum) + "." + std::to_string(w.wordNum));
  }
  return out;
}

TEST(WordInfo, StableSortKeepsCatalogueOrderForTies) {
  // Catalogue order: unit 1 then unit 2.
  std::list<WordInfo> words = {
      {1, 1, 1, "", "apple"}, {1, 1, 2, "", "Zoo"},   {1, 1, 3, "", "Apple"},
      {1, 2, 1, "", "bag"},   {1, 2, 2, "", "APPLE"}, {1, 2, 3, "", ""},
  };
  const std::vector<std::string> expected = {"@2.3",      "apple@1.1", "Apple@1.3",
                                             "APPLE@2.2", "bag@2.1",   "Zoo@1.2"};
  std::list<WordInfo> merged = words;
  merged.sort(compare_wordInfo);  // the linked list's own merge sort, which is stable
  EXPECT_EQ(order(merged), expected);
  // std::stable_sort needs random access iterators, which a list lacks, so the words go through a
  // vector.
  std::vector<WordInfo> vec(words.begin(), words.end());
  std::stable_sort(vec.begin(), vec.end(), compare_wordInfo);
  EXPECT_EQ(order(std::list<WordInfo>(vec.begin(), vec.end())), expected);
}

}  // namespace
}  // namespace wf
