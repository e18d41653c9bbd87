/*
 * Turns learning records into positions inside a chart's frame, points for scores and bars for
 * days. dayBars sums the minutes first, takes the common scale from dayChartTop and only then
 * sizes the rectangles, so axis labels match the bars only when they use the same minMinutes.
 */
#include "content/progress_charts.h"

#include <algorithm>
#include <map>

#include "content/review_schedule.h"

namespace wf {

std::vector<engine::Vec2> scoreChartPoints(const std::vector<ScorePoint>& scores,
                                           engine::Rect frame) {
  std::vector<engine::Vec2> points;
  if (scores.empty()) return points;
  // The ends are searched for, so the scores need not be sorted by time; the points keep the input
  // order.
  double first = scores.front().ended;
  double last = scores.front().ended;
  for (const ScorePoint& s : scores) {
    first = std::min(first, s.ended);
    last = std::max(last, s.ended);
  }
  const float left = frame.origin.x;
  const float width = frame.size.width;
  for (const ScorePoint& s : scores) {
    const double share = last > first ? (s.ended - first) / (last - first) : 0.5;
    const double score = std::clamp(s.score, 0.0, 100.0);
    points.push_back({left + static_cast<float>(share) * width,
                      frame.origin.y + static_cast<float>(score / 100.0) * frame.size.height});
  }
  return points;
}

std::vector<DayBar> dayBars(const std::vector<DayUse>& use, std::int64_t today, int days,
                            engine::Rect frame, double minMinutes) {
  std::vector<DayBar> bars;
  if (days <= 0) return bars;
  // Several entries for one day add up; an entry is found below only if its day equals a value
  // localDayStart gives.
  std::map<std::int64_t, double> minutesByDay;
  for (const DayUse& d : use) minutesByDay[d.day] += d.seconds / 60.0;
  for (int i = 0; i < days; ++i) {
    const std::int64_t day = localDayStart(today, i - (days - 1));
    auto it = minutesByDay.find(day);
    bars.push_back({day, it == minutesByDay.end() ? 0 : it->second, {}});
  }
  const double tallest = dayChartTop(bars, minMinutes);
  const float slot = frame.size.width / static_cast<float>(days);
  for (int i = 0; i < days; ++i) {
    DayBar& b = bars[static_cast<std::size_t>(i)];
    const float h = static_cast<float>(b.minutes / tallest) * frame.size.height;
    // A bar fills the middle 60 % of its slot: with 100-pixel slots and the frame at x 0, bar 2
    // runs from 220 to 280.
    b.rect = {{frame.origin.x + slot * (static_cast<float>(i) + 0.2f), frame.origin.y},
              {slot * 0.6f, h}};
  }
  return bars;
}

double dayChartTop(const std::vector<DayBar>& bars, double minMinutes) {
  double tallest = minMinutes;
  for (const DayBar& b : bars) tallest = std::max(tallest, b.minutes);
  return tallest;
}

}  // namespace wf
