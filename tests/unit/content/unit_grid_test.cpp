/*
 * Checks the places unitGrid hands out for a given number of units. Slots come in unit order, left
 * then right, so each pair shares a row and y falls from one row to the next. One test pins exact
 * places for four even counts, another covers odd and larger counts, and the last covers counts
 * with nothing to place.
 */
#include "content/unit_grid.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace wf {
namespace {

// Takes the y of the left slot of each pair. An odd count still yields its last row: five slots
// are read at 0, 2 and 4, giving three rows.
std::vector<float> rowsOf(const std::vector<UnitSlot>& slots) {
  std::vector<float> ys;
  for (std::size_t i = 0; i < slots.size(); i += 2) ys.push_back(slots[i].y);
  return ys;
}

TEST(UnitGrid, FixedRowsForFourSixEightAndTenUnits) {
  struct Case {
    int units;
    std::vector<float> rows;
  };
  const Case cases[] = {
      {4, {42, 30}},
      {6, {47, 35, 23}},
      {8, {48, 39.5f, 31, 22.5f}},
      {10, {49, 42.5f, 36, 29.5f, 23}},
  };
  for (const Case& c : cases) {
    std::vector<UnitSlot> slots = unitGrid(c.units);
    // Stops the test on a wrong size, since the loop below indexes slots by unit number.
    ASSERT_EQ(slots.size(), static_cast<std::size_t>(c.units));
    EXPECT_EQ(rowsOf(slots), c.rows) << c.units;
    for (int i = 1; i <= c.units; ++i) {
      const UnitSlot& s = slots[i - 1];
      bool left = i % 2 == 1;
      EXPECT_EQ(s.boxX, left ? 13 : 58) << i;
      EXPECT_EQ(s.captionX, left ? 16 : 61) << i;
      // Units 3 and 4 both give index 1 here, the second row.
      EXPECT_EQ(s.y, c.rows[(i - 1) / 2]) << i;
    }
  }
}

TEST(UnitGrid, OtherCountsGiveEveryUnitItsOwnPlace) {
  struct Case {
    int units;
    std::vector<float> rows;
  };
  const Case cases[] = {
      {1, {36}},
      {2, {36}},
      {3, {42, 30}},
      {5, {47, 35, 23}},
      {7, {48, 39.5f, 31, 22.5f}},
      {9, {49, 42.5f, 36, 29.5f, 23}},
      {12, {49, 43.8f, 38.6f, 33.4f, 28.2f, 23}},
  };
  for (const Case& c : cases) {
    std::vector<UnitSlot> slots = unitGrid(c.units);
    ASSERT_EQ(slots.size(), static_cast<std::size_t>(c.units));
    std::vector<float> rows = rowsOf(slots);
    ASSERT_EQ(rows.size(), c.rows.size()) << c.units;
    // Compared with a tolerance because steps such as 5.2 (49 to 23 over five gaps) have no exact
    // float value.
    for (std::size_t r = 0; r < rows.size(); ++r) EXPECT_NEAR(rows[r], c.rows[r], 1e-4) << c.units;
  }
  for (int units : {1, 2, 3, 5, 7, 9, 11, 12, 13, 20, 31}) {
    std::set<std::pair<float, float>> places;
    for (const UnitSlot& s : unitGrid(units)) {
      places.insert({s.boxX, s.y});
      // Above the frame's rim (its face ends at 19.1 %, a box is 2.5 % high on each side).
      EXPECT_GE(s.y, 22.5) << units;
      EXPECT_LE(s.y, 49) << units;
    }
    // Two units on the same spot would collapse into one set entry and leave the set short.
    EXPECT_EQ(places.size(), static_cast<std::size_t>(units)) << units;
  }
}

TEST(UnitGrid, NoUnitsNoPlaces) {
  EXPECT_TRUE(unitGrid(0).empty());
  EXPECT_TRUE(unitGrid(-3).empty());
}

}  // namespace
}  // namespace wf
