#pragma once

#include <cstdint>
#include <vector>

#include "content/learning_record.h"
#include "engine/base/geometry.h"

namespace wf {

// Where the parent area's charts put their marks inside a chart's frame (window pixels, origin
// bottom-left), free of the nodes that draw them.

// One point per score: x by the round's end time from the earliest (left edge) to the latest
// (right edge), y from 0 % (bottom) to 100 % (top). A single round, or rounds at one time,
// stand in the middle of the frame.
std::vector<engine::Vec2> scoreChartPoints(const std::vector<ScorePoint>& scores,
                                           engine::Rect frame);

// One bar per day of the `days` local days ending with the day of `today` (first second of the
// day), left to right; a day without use has a bar of height 0. Heights are shares of the
// tallest day, or of `minMinutes` when every day is shorter.
inline constexpr double kDayChartMinMinutes = 10;
struct DayBar {
  std::int64_t day = 0;
  double minutes = 0;
  engine::Rect rect;
};
std::vector<DayBar> dayBars(const std::vector<DayUse>& use, std::int64_t today, int days,
                            engine::Rect frame, double minMinutes = kDayChartMinMinutes);
// The minutes the top of the frame stands for: the tallest bar, at least `minMinutes`.
double dayChartTop(const std::vector<DayBar>& bars, double minMinutes = kDayChartMinMinutes);

}  // namespace wf
