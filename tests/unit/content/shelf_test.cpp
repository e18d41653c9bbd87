/*
 * Tests stepping through a shelf whose books are numbered from 1 to objNum. Steps wrap at both
 * ends, and an index outside that range falls back to book 1 when the shelf starts.
 */
#include "content/shelf.h"

#include <gtest/gtest.h>

namespace wf {
namespace {

TEST(Shelf, StepsWrapAroundTheShelf) {
  struct Case {
    int from, objNum, next, prev;
  };
  // The next book has the lower number: from 5 it is 4, and from 1 it wraps to 8. The previous
  // book goes the other way. With two books both steps meet at the same one.
  const Case cases[] = {
      {1, 8, 8, 2}, {8, 8, 7, 1}, {2, 8, 1, 3}, {5, 8, 4, 6},
      {7, 8, 6, 8}, {1, 1, 1, 1}, {1, 2, 2, 2}, {2, 2, 1, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(nextBookIndex(c.from, c.objNum), c.next) << c.from << " of " << c.objNum;
    EXPECT_EQ(prevBookIndex(c.from, c.objNum), c.prev) << c.from << " of " << c.objNum;
  }
}

TEST(Shelf, RepeatedStepsVisitEveryBookAndComeBack) {
  int next = 3;
  int prev = 3;
  // Nine slots let the book numbers 1 to 8 index directly; slot 0 stays unused.
  bool seenNext[9] = {};
  bool seenPrev[9] = {};
  for (int step = 0; step < 8; ++step) {
    next = nextBookIndex(next, 8);
    prev = prevBookIndex(prev, 8);
    ASSERT_TRUE(isShelfIndex(next, 8));
    ASSERT_TRUE(isShelfIndex(prev, 8));
    seenNext[next] = seenPrev[prev] = true;
  }
  // Eight steps on eight books return to the start, and the flags below show that none was
  // skipped.
  EXPECT_EQ(next, 3);
  EXPECT_EQ(prev, 3);
  for (int i = 1; i <= 8; ++i) EXPECT_TRUE(seenNext[i] && seenPrev[i]) << i;
}

TEST(Shelf, IndexWithoutCoverStartsOnBookOne) {
  struct Case {
    int stored, start;
  };
  const Case cases[] = {{1, 1}, {8, 8}, {4, 4}, {9, 1}, {12, 1}, {0, 1}, {-3, 1}};
  for (const Case& c : cases) EXPECT_EQ(shelfStartIndex(c.stored, 8), c.start) << c.stored;
  // A step from an index without a cover still lands on the shelf.
  EXPECT_TRUE(isShelfIndex(nextBookIndex(12, 8), 8));
  EXPECT_TRUE(isShelfIndex(prevBookIndex(-1, 8), 8));
}

}  // namespace
}  // namespace wf
