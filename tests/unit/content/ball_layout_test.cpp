/*
 * Pins down where the balls of a page are placed, with x and y as percentages of the screen.
 * Expected layouts are built from rows that share one height, joined one after another. Results
 * are compared index by index, so the order of the balls, larger y first and then left to right,
 * is part of what is checked. The last test looks at spacing, limits and balance instead of exact
 * positions.
 */
#include "content/ball_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>

namespace wf {
namespace {

std::vector<BallSpot> row(std::initializer_list<float> xs, float y) {
  std::vector<BallSpot> out;
  for (float x : xs) out.push_back({x, y});
  return out;
}

// The first list is taken by value, so the result is a new list that can go straight into another
// join, as the case of 11 balls does.
std::vector<BallSpot> join(std::vector<BallSpot> a, const std::vector<BallSpot>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(BallLayout, FixedTablesForFourSixEightAndTenUnits) {
  const struct {
    int count;
    float singleRowY;
    std::vector<BallSpot> expected;
  } cases[] = {
      {4, 5, row({35, 45, 55, 65}, 5)},
      {4, 4, row({35, 45, 55, 65}, 4)},
      {6, 5, row({30, 38, 46, 54, 62, 70}, 5)},
      {6, 4, row({30, 38, 46, 54, 62, 70}, 4)},
      // The two-row tables do not move with the single-row height.
      {8, 4, join(row({35, 45, 55, 65}, 7), row({35, 45, 55, 65}, 3))},
      {10, 5, join(row({30, 40, 50, 60, 70}, 7), row({30, 40, 50, 60, 70}, 3))},
  };
  for (const auto& c : cases) {
    auto got = pageBallSpots(c.count, c.singleRowY);
    // Ends the test when the sizes differ, because the loop below would otherwise read past the
    // end of the expected list.
    ASSERT_EQ(got.size(), c.expected.size()) << c.count;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_FLOAT_EQ(got[i].x, c.expected[i].x) << c.count << " ball " << i + 1;
      EXPECT_FLOAT_EQ(got[i].y, c.expected[i].y) << c.count << " ball " << i + 1;
    }
  }
}

// Full layouts step by 10 in x around 50, so four balls start at 50 - 15 = 35. Rows lie 4 apart
// and the last of several is at 3: 11 balls give 4, 4 and 3 at heights 11, 7 and 3. A count of
// zero or less gives no balls.
TEST(BallLayout, OtherCountsGetCentredRowsOfAtMostFive) {
  const struct {
    int count;
    std::vector<BallSpot> expected;
  } cases[] = {
      {0, {}},
      {-3, {}},
      {1, row({50}, 5)},
      {2, row({45, 55}, 5)},
      {3, row({40, 50, 60}, 5)},
      {5, row({30, 40, 50, 60, 70}, 5)},
      {7, join(row({35, 45, 55, 65}, 7), row({40, 50, 60}, 3))},
      {9, join(row({30, 40, 50, 60, 70}, 7), row({35, 45, 55, 65}, 3))},
      {11, join(join(row({35, 45, 55, 65}, 11), row({35, 45, 55, 65}, 7)), row({40, 50, 60}, 3))},
  };
  for (const auto& c : cases) {
    auto got = pageBallSpots(c.count, 5);
    ASSERT_EQ(got.size(), c.expected.size()) << c.count;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_FLOAT_EQ(got[i].x, c.expected[i].x) << c.count << " ball " << i + 1;
      EXPECT_FLOAT_EQ(got[i].y, c.expected[i].y) << c.count << " ball " << i + 1;
    }
  }
}

// Balls are drawn about 20 x 20 design units (wordlist) or 24 x 24 (unit word list); centres
// at least 8 % of the width or 4 % of the height apart keep them clear of each other.
TEST(BallLayout, NoTwoBallsOverlapForAnyCount) {
  for (int count = 1; count <= 40; ++count) {
    auto spots = pageBallSpots(count, 4);
    ASSERT_EQ(static_cast<int>(spots.size()), count);
    // Rows are told apart by their exact float height, so the balls of one row must all get the
    // same y, not just a close one.
    std::map<float, int> perRow;
    for (std::size_t i = 0; i < spots.size(); ++i) {
      ++perRow[spots[i].y];
      EXPECT_GE(spots[i].x, 30 - 1e-4) << count;
      EXPECT_LE(spots[i].x, 70 + 1e-4) << count;
      for (std::size_t j = i + 1; j < spots.size(); ++j) {
        // Distance along one axis is enough, since neighbours in a row share y and balls in a
        // column share x. The 1e-4 allows for float rounding.
        const bool apartX = std::fabs(spots[i].x - spots[j].x) >= 8 - 1e-4;
        const bool apartY = std::fabs(spots[i].y - spots[j].y) >= 4 - 1e-4;
        EXPECT_TRUE(apartX || apartY) << count << ": balls " << i + 1 << " and " << j + 1;
      }
    }
    for (const auto& [y, n] : perRow) {
      // Six is the one count with a row of more than five.
      EXPECT_LE(n, count == 6 ? 6 : 5) << count << " at y " << y;
      EXPECT_GE(y, 3 - 1e-4) << count;
    }
    // Rows are centred and balanced: no row holds two balls more than another.
    int least = count, most = 0;
    for (const auto& [y, n] : perRow) least = std::min(least, n), most = std::max(most, n);
    EXPECT_LE(most - least, 1) << count;
  }
}

}  // namespace
}  // namespace wf
