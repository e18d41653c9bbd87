/*
 * Plans a day's lesson from the memory state of a book's words. Reviews are taken first, weakest
 * recall leading, then fresh words in book order, both paid from one budget of seconds that
 * today's earlier work has already reduced. paceOf supplies the measured costs that budget uses,
 * and planMinutes prices a plan with the same costs. streakDays stands apart and counts finished
 * days.
 */
#include "content/lesson_plan.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace wf {

// Both must hold: the due day has come and recall is strictly below the retention target.
bool isReviewDue(const MemoryState& state, WallSeconds now, const MemoryModel& model) {
  return dueDay(state, model) <= now && predictedRecall(state, now, model) < model.retention;
}

LessonPlan planLesson(const BookMemory& words, WallSeconds now, const LessonSettings& settings,
                      const DayDone& done, const std::vector<std::size_t>& alsoDue) {
  std::vector<bool> forced(words.size(), false);
  for (std::size_t i : alsoDue)
    if (i < words.size()) forced[i] = true;
  LessonPlan plan;
  const LessonPace& pace = settings.pace;
  // Ten minutes less 20 answers of 12 s and 10 cards of 6 s leaves 300 s. The result can be
  // negative, and then both loops below stop at once.
  double left = settings.minutes * 60.0 -
                static_cast<double>(done.answers) * pace.secondsPerAnswer -
                static_cast<double>(done.cards) * pace.secondsPerCard;
  std::vector<std::pair<double, std::size_t>> due;
  for (std::size_t i = 0; i < words.size(); ++i) {
    // Recall is rounded to whole percent, so 71.2 and 70.9 tie and the stable sort keeps them in
    // book order.
    if (words[i] && (forced[i] || isReviewDue(*words[i], now, settings.model)))
      due.emplace_back(std::round(predictedRecall(*words[i], now, settings.model) * 100), i);
    else if (!words[i] && forced[i])
      due.emplace_back(0.0, i);
  }
  std::stable_sort(due.begin(), due.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [recall, index] : due) {
    if (left < pace.secondsPerAnswer) break;
    left -= pace.secondsPerAnswer;
    plan.reviews.push_back(index);
  }
  // Compared before subtracting, since a negative difference would become a huge size_t and lift
  // the daily limit.
  const std::size_t newLeft =
      done.introduced >= kNewWordsPerDay ? 0 : kNewWordsPerDay - done.introduced;
  for (std::size_t i = 0; i < words.size() && plan.fresh.size() < newLeft; ++i) {
    // A forced word was already offered as a review; if time ran out there, it is in neither list.
    if (words[i] || forced[i]) continue;
    if (left < pace.secondsPerCard) break;
    left -= pace.secondsPerCard;
    plan.fresh.push_back(i);
  }
  return plan;
}

double planMinutes(const LessonPlan& plan, const LessonPace& pace) {
  return (static_cast<double>(plan.reviews.size()) * pace.secondsPerAnswer +
          static_cast<double>(plan.fresh.size()) * pace.secondsPerCard) /
         60;
}

// A cost with no count or no time measured keeps the LessonPace default, which also avoids
// dividing by zero.
LessonPace paceOf(double answerSeconds, std::size_t answers, double cardSeconds,
                  std::size_t cards) {
  LessonPace pace;
  if (answers > 0 && answerSeconds > 0)
    pace.secondsPerAnswer = answerSeconds / static_cast<double>(answers);
  if (cards > 0 && cardSeconds > 0) pace.secondsPerCard = cardSeconds / static_cast<double>(cards);
  return pace;
}

int streakDays(const std::vector<WallSeconds>& finishedDays, WallSeconds now) {
  const std::set<WallSeconds> days(finishedDays.begin(), finishedDays.end());
  WallSeconds day = localDayStart(now, 0);
  // A day still without a finished lesson does not break the streak; counting then starts from
  // yesterday.
  if (!days.count(day)) day = localDayStart(now, -1);
  int streak = 0;
  while (days.count(day)) {
    ++streak;
    // Steps by local day rather than by 86400 s, as days are matched by exact start and a clock
    // change makes one 23 or 25 hours long.
    day = localDayStart(day, -1);
  }
  return streak;
}

}  // namespace wf
