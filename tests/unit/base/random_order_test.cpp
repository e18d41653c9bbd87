#include "engine/base/random_order.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <vector>

namespace wf::engine {
namespace {

// The standard fixes std::mt19937's sequence: with the default seed 5489 it starts 3499211612,
// 581869302, 3890346734, and its 10000th number is 4123659995.
TEST(RandomOrder, TheGeneratorIsTheStandardOne) {
  std::mt19937 random;
  EXPECT_EQ(random(), 3499211612u);
  random.discard(9998);
  EXPECT_EQ(random(), 4123659995u);
}

TEST(RandomOrder, BoundedDrawsTakeTheRemainderOfDrawsBelowTheLastWholeMultiple) {
  struct Case {
    std::uint32_t bound;
    std::uint32_t value;
    int draws;  // numbers taken from the generator
  };
  const Case cases[] = {
      {10, 3499211612u % 10, 1},
      {3, 3499211612u % 3, 1},
      {1, 0, 1},
      // 2^32 holds one whole 3,000,000,000: the first number, above it, is thrown away.
      {3000000000u, 581869302u, 2},
      // Just above half the range: numbers from 2^31 + 1 up are thrown away.
      {2147483649u, 581869302u, 2},
      {0, 0, 0},
  };
  for (const Case& c : cases) {
    std::mt19937 random;
    EXPECT_EQ(uniformBelow(random, c.bound), c.value) << c.bound;
    std::mt19937 counted;
    counted.discard(static_cast<unsigned long long>(c.draws));
    EXPECT_EQ(random, counted) << c.bound << ": " << c.draws << " numbers drawn";
  }
}

TEST(RandomOrder, AGivenSeedGivesAFixedOrder) {
  struct Case {
    unsigned seed;
    int count;
    std::vector<int> order;
  };
  const Case cases[] = {
      // By hand from the first numbers of seed 5489: place 3 draws 3499211612 % 3 = 2 (itself),
      // place 2 draws 581869302 % 2 = 0 (swapped with the first).
      {5489, 3, {2, 1, 3}},
      // Seeds as a launch at a fixed --now gives them (seconds of the day).
      {1, 10, {1, 9, 3, 8, 7, 2, 4, 5, 10, 6}},
      {1780000000u, 10, {7, 3, 5, 8, 2, 1, 4, 9, 6, 10}},
      {1, 1, {1}},
      {1, 0, {}},
  };
  for (const Case& c : cases) {
    std::vector<int> items;
    for (int i = 1; i <= c.count; ++i) items.push_back(i);
    std::mt19937 random(c.seed);
    shuffleInPlace(items, random);
    EXPECT_EQ(items, c.order) << "seed " << c.seed;
  }
}

// Each of the six orders of three comes up about as often as the others (a biased draw, such
// as the old position-by-position swap with a draw from the whole range, favours some by 30 %).
TEST(RandomOrder, EveryOrderIsEquallyLikely) {
  std::mt19937 random(20260610);
  std::map<std::vector<int>, int> seen;
  constexpr int kRounds = 60000;
  for (int i = 0; i < kRounds; ++i) {
    std::vector<int> items = {1, 2, 3};
    shuffleInPlace(items, random);
    ++seen[items];
  }
  ASSERT_EQ(seen.size(), 6u);
  for (const auto& [order, count] : seen) EXPECT_NEAR(count, kRounds / 6, 400) << order[0];
}

}  // namespace
}  // namespace wf::engine
