/*
 * Fills a small dictionary through the key helpers and checks which of its words a list of
 * notebook entries brings back, in the entries' order.
 */
#include "content/notebook.h"

#include <gtest/gtest.h>

#include <vector>

#include "content/content_keys.h"

namespace wf {
namespace {

TEST(NotebookWords, ReviewWordsAreFoundByUnitAndTextAndGoneWordsLeftOut) {
  engine::ValueMap dict;
  dict[unitNumKey(2)] = 2;
  dict[wordNumKey(2, 1)] = 2;
  dict[wordEnKey(2, 1, 1)] = "dad";
  dict[wordCnKey(2, 1, 1)] = "爸爸";
  dict[wordEnKey(2, 1, 2)] = "mum";
  dict[wordCnKey(2, 1, 2)] = "妈妈";
  dict[wordNumKey(2, 2)] = 1;
  dict[wordEnKey(2, 2, 1)] = "dad";
  dict[wordCnKey(2, 2, 1)] = "父亲；爸爸";
  // "dad" stands in both units with different meanings, so the entry's unit must decide which is
  // returned; "gone" matches no word, so three entries yield two.
  const std::vector<NotebookEntry> entries = {
      {2, 2, "dad", 1, 0, 1, ""}, {2, 1, "gone", 1, 0, 1, ""}, {2, 1, "mum", 1, 0, 1, ""}};
  const std::vector<WordInfo> words = reviewWords(dict, 2, entries);
  ASSERT_EQ(words.size(), 2u);
  EXPECT_EQ(words[0].unitNum, 2);
  EXPECT_EQ(words[0].wordNum, 1);
  EXPECT_EQ(words[0].cnText, "父亲；爸爸");
  EXPECT_EQ(words[1].unitNum, 1);
  EXPECT_EQ(words[1].wordNum, 2);
  EXPECT_EQ(words[1].enText, "mum");
  EXPECT_EQ(words[1].bookNum, 2);
}

}  // namespace
}  // namespace wf
