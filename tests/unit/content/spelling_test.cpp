#include "content/spelling.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "content/content_keys.h"
#include "content/text_join.h"

namespace wf {
namespace {

TEST(Spelling, AnswerCheckRemovesSpacesAndFoldsAsciiCase) {
  struct Case {
    const char* typed;
    const char* word;
    bool right;
  };
  const Case cases[] = {
      {"ice cream", "ice cream", true},
      {"icecream", "ice cream", true},
      {"Ice Cream", "ice cream", true},
      {"ICE  CREAM", "ice cream", true},
      {" ice cream ", "ice cream", true},
      {"ice-cream", "ice cream", false},
      {"t-shirt", "T-shirt", true},
      {"T-SHIRT", "T-shirt", true},
      {"tshirt", "T-shirt", false},
      {"it's", "it's", true},
      {"its", "it's", false},
      {"mr.", "Mr.", true},
      {"mr", "Mr.", false},
      {"appl", "apple", false},
      {"apples", "apple", false},
      // An empty answer is wrong, even for an empty word, and so is one of spaces only.
      {"", "apple", false},
      {"", "", false},
      {"   ", "apple", false},
      {" ", "", false},
      {"   ", " ", false},
      // Only ASCII capitals fold: other bytes, digits and accents compare as they are.
      {"cafe", "caf\xc3\xa9", false},
      {"CAF\xc3\x89", "caf\xc3\xa9", false},
      {"caf\xc3\xa9", "caf\xc3\xa9", true},
      {"a1", "A1", true},
      {"\xe8\x8b\xb9", "\xe8\x8b\xb9", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(isAnswerRight(c.typed, c.word), c.right)
        << '"' << c.typed << "\" for \"" << c.word << '"';
}

TEST(Spelling, AnswerHasRoomUpToThirtyBytes) {
  EXPECT_TRUE(hasRoomForMore(""));
  EXPECT_TRUE(hasRoomForMore(std::string(29, 'a')));
  EXPECT_FALSE(hasRoomForMore(std::string(30, 'a')));
  EXPECT_FALSE(hasRoomForMore(std::string(31, 'a')));
}

// A word dictionary of book 2 with 5, 4 and 6 words in units 1 to 3 ("u1w1" and so on).
engine::ValueMap fixtureDict() {
  engine::ValueMap dict;
  dict[unitNumKey(2)] = 3;
  const int words[] = {5, 4, 6};
  for (int u = 1; u <= 3; ++u) {
    dict[wordNumKey(2, u)] = words[u - 1];
    for (int w = 1; w <= words[u - 1]; ++w) {
      std::string unit = std::to_string(u), word = std::to_string(w);
      dict[wordEnKey(2, u, w)] = joinText({"u", unit, "w", word});
      dict[wordCnKey(2, u, w)] = joinText({"cn", unit, "_", word});
    }
  }
  return dict;
}

TEST(Spelling, QuestionsAreTheTickedUnitsInUnitThenWordOrder) {
  engine::ValueMap dict = fixtureDict();
  std::map<int, bool> ticked = {{1, true}, {2, false}, {3, true}};
  std::map<int, WordInfo> questions = gatherQuestions(dict, 2, 3, ticked);
  ASSERT_EQ(questions.size(), 11u);
  std::vector<std::string> en;
  for (const auto& [number, word] : questions) {
    EXPECT_EQ(number, static_cast<int>(en.size()) + 1);
    EXPECT_EQ(word.bookNum, 2);
    EXPECT_EQ(word.cnText,
              joinText({"cn", std::to_string(word.unitNum), "_", std::to_string(word.wordNum)}));
    en.push_back(word.enText);
  }
  EXPECT_EQ(en, (std::vector<std::string>{"u1w1", "u1w2", "u1w3", "u1w4", "u1w5", "u3w1", "u3w2",
                                          "u3w3", "u3w4", "u3w5", "u3w6"}));
  EXPECT_EQ(questions.at(6).unitNum, 3);
  EXPECT_EQ(questions.at(6).wordNum, 1);
}

TEST(Spelling, QuestionsSkipWhatIsNotThere) {
  engine::ValueMap dict = fixtureDict();
  dict[wordNumKey(2, 2)] = -4;
  dict.erase(wordEnKey(2, 1, 2));
  struct Case {
    std::map<int, bool> ticked;
    int unitCount;
    std::size_t questions;
  };
  const Case cases[] = {
      // Units missing from the map count as unticked, and are entered so.
      {{}, 3, 0},
      {{{2, true}}, 3, 0},             // a negative word count adds nothing
      {{{3, true}, {7, true}}, 3, 6},  // a unit beyond the unit count is ignored
      {{{1, true}}, 0, 0},             // no units
      {{{1, true}}, 3, 5},
  };
  for (const Case& c : cases) {
    std::map<int, bool> ticked = c.ticked;
    auto questions = gatherQuestions(dict, 2, c.unitCount, ticked);
    EXPECT_EQ(questions.size(), c.questions);
    for (int u = 1; u <= c.unitCount; ++u) EXPECT_TRUE(ticked.count(u)) << u;
    if (c.questions == 5) {
      EXPECT_EQ(questions.at(2).enText, "") << "a missing text reads empty";
      EXPECT_EQ(questions.at(2).wordNum, 2);
    }
  }
  // Another book's keys are not this book's.
  std::map<int, bool> ticked = {{1, true}};
  EXPECT_TRUE(gatherQuestions(dict, 3, 3, ticked).empty());
}

// The asking order is a Fisher-Yates shuffle of the questions by the seeded standard
// generator, so a seed gives one order everywhere. (Orders changed on purpose when the
// position-by-position swap with std::rand() was replaced.)
TEST(Spelling, ShuffleGivesTheFixedOrderOfItsSeed) {
  struct Case {
    unsigned seed;
    int count;
    std::vector<int> order;
  };
  const Case cases[] = {
      {5489, 3, {2, 1, 3}},
      {1, 10, {1, 9, 3, 8, 7, 2, 4, 5, 10, 6}},
      {1780000000u, 10, {7, 3, 5, 8, 2, 1, 4, 9, 6, 10}},
      {1, 1, {1}},
      {1, 0, {}},
  };
  for (const Case& c : cases) {
    std::map<int, int> order = straightOrder(c.count);
    std::mt19937 random(c.seed);
    shuffleAskingOrder(order, random);
    std::vector<int> got;
    for (const auto& [position, question] : order) {
      EXPECT_EQ(position, static_cast<int>(got.size()) + 1);
      got.push_back(question);
    }
    EXPECT_EQ(got, c.order) << "seed " << c.seed;
  }
}

TEST(Spelling, RightPercentRoundsHalfAwayFromZero) {
  struct Case {
    int questions;
    int wrong;
    const char* text;
  };
  const Case cases[] = {
      {3, 1, "67%"},
      {3, 2, "33%"},
      {3, 0, "100%"},
      {3, 3, "0%"},
      {8, 1, "88%"},
      {8, 7, "13%"},
      {200, 1, "100%"},
      {200, 199, "1%"},
      {40, 1, "98%"},
      // No questions: no share to compute.
      {0, 0, "0%"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(rightPercentText(c.questions, c.wrong), c.text) << c.questions << " " << c.wrong;
}

TEST(Spelling, StarsFollowTheShownPercentage) {
  struct Case {
    int questions;
    int wrong;
    int stars;
  };
  const Case cases[] = {
      {10, 0, 3},
      {10, 1, 2},
      {10, 2, 2},
      {10, 3, 1},
      {10, 4, 1},
      {10, 5, 0},
      {5, 2, 1},
      {5, 1, 2},
      {3, 1, 1},
      {3, 2, 0},
      {1, 0, 3},
      {1, 1, 0},
      {8, 2, 1},   // 75 %
      {12, 5, 0},  // 58 %
      // Shown as 60 % and 80 % (59.5 and 79.5 rounded): the stars agree with what is shown.
      {200, 81, 1},
      {200, 41, 2},
      // Shown as 100 % with one wrong answer: three stars need every answer right.
      {201, 1, 2},
      {0, 0, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(starsFor(c.questions, c.wrong), c.stars)
        << c.wrong << " wrong of " << c.questions << " (" << rightPercentText(c.questions, c.wrong)
        << ")";
}

}  // namespace
}  // namespace wf
