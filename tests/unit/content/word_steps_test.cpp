#include "content/word_steps.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>

namespace wf {

void PrintTo(const WordPosition& p, std::ostream* os) {
  *os << "unit " << p.unit << " word " << p.index;
}

namespace {

TEST(WordSteps, NextWithinAcrossAndWrapping) {
  const struct {
    WordPosition at;
    int wordCount, unitCount;
    WordPosition expected;
  } cases[] = {
      {{2, 3}, 10, 4, {2, 4}},  {{2, 10}, 10, 4, {3, 1}},  // last word of a unit
      {{4, 10}, 10, 4, {1, 1}},                            // last word of the book wraps
      {{3, 1}, 0, 4, {4, 1}},                              // an empty unit is left at once
      {{1, 1}, 0, 0, {1, 1}},                              // a book without units
      {{2, 12}, 10, 4, {3, 1}},                            // an index past the word count
  };
  for (const auto& c : cases) {
    EXPECT_EQ(nextWordPosition(c.at, c.wordCount, c.unitCount), c.expected)
        << c.at.unit << "-" << c.at.index;
  }
}

TEST(WordSteps, PreviousWithinAcrossAndWrapping) {
  const std::map<int, int> counts = {{1, 10}, {2, 7}, {3, 0}, {4, 11}};
  auto countOf = [&](int unit) {
    auto it = counts.find(unit);
    return it == counts.end() ? 0 : it->second;
  };
  const struct {
    WordPosition at;
    int unitCount;
    WordPosition expected;
  } cases[] = {
      {{2, 5}, 4, {2, 4}},  {{3, 1}, 4, {2, 7}},  // the last word of the unit before, not its first
      {{1, 1}, 4, {4, 11}},                       // wraps to the last word of the last unit
      {{4, 1}, 4, {3, 1}},                        // an empty unit before: word 1, never word 0
      {{1, 1}, 0, {1, 10}},                       // no unit count: unit 1, never unit 0
      {{1, 1}, 6, {6, 1}},                        // the last unit has no count in the catalogue
  };
  for (const auto& c : cases) {
    EXPECT_EQ(prevWordPosition(c.at, c.unitCount, countOf), c.expected)
        << c.at.unit << "-" << c.at.index;
  }
}

TEST(WordSteps, WalkingForwardThenBackVisitsEveryWordOnce) {
  const std::map<int, int> counts = {{1, 3}, {2, 1}, {3, 4}};
  auto countOf = [&](int unit) { return counts.at(unit); };
  WordPosition at{1, 1};
  std::vector<WordPosition> forward;
  for (int i = 0; i < 8; ++i) {
    forward.push_back(at);
    at = nextWordPosition(at, countOf(at.unit), 3);
  }
  EXPECT_EQ(at, (WordPosition{1, 1})) << "eight words, then round to the start";
  for (int i = 7; i >= 0; --i) {
    at = prevWordPosition(at, 3, countOf);
    EXPECT_EQ(at, forward[i]) << i;
  }
}

}  // namespace
}  // namespace wf
