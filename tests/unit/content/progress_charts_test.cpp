/*
 * Tests the geometry of two progress charts, both laid out inside a given frame. Scores become
 * points placed by time and height; daily use becomes one bar per calendar day, ending today. Both
 * scale their data to the frame, so the expected numbers follow from its edges.
 */
#include "content/progress_charts.h"

#include <gtest/gtest.h>

#include "content/review_schedule.h"

namespace wf {
namespace {

// Spans x 100 to 400 and y 200 to 300, with y growing upwards.
const engine::Rect kFrame{{100, 200}, {300, 100}};

TEST(ScoreChart, PointsRunLeftToRightByTimeAndUpByScore) {
  const std::vector<ScorePoint> scores = {{1000, 50}, {1100, 100}, {1400, 0}, {1500, 120}};
  auto points = scoreChartPoints(scores, kFrame);
  ASSERT_EQ(points.size(), 4u);
  // The times span 500 s over a width of 300, so 1100 lands at 100 + 100 / 500 * 300 = 160. A
  // score of 50 is half the height, and 120 is held at the top edge.
  const float xs[] = {100, 160, 340, 400};
  const float ys[] = {250, 300, 200, 300};
  for (std::size_t i = 0; i < points.size(); ++i) {
    EXPECT_FLOAT_EQ(points[i].x, xs[i]) << i;
    EXPECT_FLOAT_EQ(points[i].y, ys[i]) << i;
  }
  // One round (or rounds at one moment) stands in the middle.
  auto one = scoreChartPoints({{1000, 75}}, kFrame);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_FLOAT_EQ(one[0].x, 250);
  EXPECT_FLOAT_EQ(one[0].y, 275);
  EXPECT_TRUE(scoreChartPoints({}, kFrame).empty());
}

TEST(UseChart, OneBarPerDayEndingTodayScaledToTheLongestDay) {
  const WallSeconds today = localDayStart(1780315200, 0);
  const std::vector<DayUse> use = {{localDayStart(today, -13), 600},
                                   {localDayStart(today, -2), 1800},
                                   {today, 900},
                                   {localDayStart(today, -20), 99999}};
  // The entry from 20 days ago lies outside the 14 days and must not affect the scale. The longest
  // day shown is then 1800 s, or 30 minutes, at full height 100, and today's 900 s reach 50.
  auto bars = dayBars(use, today, 14, kFrame);
  ASSERT_EQ(bars.size(), 14u);
  EXPECT_EQ(bars.front().day, localDayStart(today, -13));
  EXPECT_EQ(bars.back().day, today);
  EXPECT_DOUBLE_EQ(bars[0].minutes, 10);
  EXPECT_DOUBLE_EQ(bars[11].minutes, 30);
  EXPECT_DOUBLE_EQ(bars[13].minutes, 15);
  EXPECT_FLOAT_EQ(bars[11].rect.size.height, 100);
  EXPECT_FLOAT_EQ(bars[13].rect.size.height, 50);
  EXPECT_FLOAT_EQ(bars[5].rect.size.height, 0);
  for (std::size_t i = 1; i < bars.size(); ++i)
    EXPECT_GT(bars[i].rect.origin.x, bars[i - 1].rect.maxX()) << i;
  EXPECT_LE(bars.back().rect.maxX(), kFrame.maxX());
  // Short days are drawn against ten minutes, not stretched to the top.
  auto quiet = dayBars({{today, 120}}, today, 14, kFrame);
  EXPECT_FLOAT_EQ(quiet.back().rect.size.height, 20);
}

}  // namespace
}  // namespace wf
