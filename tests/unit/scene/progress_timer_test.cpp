/*
 * Checks that the bar's visible rectangle, given in fractions of the whole, follows from midpoint,
 * change rate and percentage, and that a percentage outside 0 to 100 is pulled back into that
 * range.
 */
#include "engine/scene/progress_timer.h"

#include <gtest/gtest.h>

namespace wf::engine {
namespace {

TEST(ProgressTimerTest, BarFractionForMidpointAndRate) {
  struct Case {
    Vec2 midpoint, rate;
    float percent;
    Rect expected;
  };
  // On an axis with rate 1 the size is the fraction and the start is midpoint * (1 - fraction):
  // midpoint 1 at 25 percent gives 1 * 0.75 = 0.75. An axis with rate 0 stays full.
  const Case cases[] = {
      {{0, 0.5f}, {1, 0}, 0, {{0, 0}, {0, 1}}},
      {{0, 0.5f}, {1, 0}, 37, {{0, 0}, {0.37f, 1}}},
      {{0, 0.5f}, {1, 0}, 100, {{0, 0}, {1, 1}}},
      {{1, 0.5f}, {1, 0}, 25, {{0.75f, 0}, {0.25f, 1}}},
      {{0.5f, 0}, {0, 1}, 50, {{0, 0}, {1, 0.5f}}},
      {{0.5f, 0.5f}, {1, 1}, 50, {{0.25f, 0.25f}, {0.5f, 0.5f}}},
      {{0, 0.5f}, {1, 0}, 150, {{0, 0}, {1, 1}}},
  };
  for (const Case& c : cases) {
    ProgressTimer timer;
    timer.setMidpoint(c.midpoint);
    timer.setBarChangeRate(c.rate);
    timer.setPercentage(c.percent);
    Rect r = timer.visibleFraction();
    SCOPED_TRACE(c.percent);
    EXPECT_NEAR(r.minX(), c.expected.minX(), 1e-5);
    EXPECT_NEAR(r.minY(), c.expected.minY(), 1e-5);
    EXPECT_NEAR(r.size.width, c.expected.size.width, 1e-5);
    EXPECT_NEAR(r.size.height, c.expected.size.height, 1e-5);
  }
}

TEST(ProgressTimerTest, PercentageIsClamped) {
  ProgressTimer timer;
  timer.setPercentage(-5);
  EXPECT_EQ(timer.getPercentage(), 0);
  timer.setPercentage(250);
  EXPECT_EQ(timer.getPercentage(), 100);
}

}  // namespace
}  // namespace wf::engine
