#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "content/memory_model.h"

namespace wf {

// The choice of one day's lesson for a book: which words to review and which to introduce,
// within the day's minutes, from the memory state of every word the child has met.

inline constexpr std::size_t kNewWordsPerDay = 8;
// Until the child's own record gives them: seconds an answer and a word card take.
inline constexpr double kDefaultSecondsPerAnswer = 9;
inline constexpr double kDefaultSecondsPerCard = 4;
inline constexpr int kDefaultLessonMinutes = 10;

struct LessonPace {
  double secondsPerAnswer = kDefaultSecondsPerAnswer;
  double secondsPerCard = kDefaultSecondsPerCard;
};

// What was done today already: lesson answers and new words introduced, so a lesson taken in
// two sittings keeps to one day's minutes and new words.
struct DayDone {
  std::size_t answers = 0;
  std::size_t cards = 0;
  std::size_t introduced = 0;
};

struct LessonSettings {
  int minutes = kDefaultLessonMinutes;
  MemoryModel model;  // its retention is the target
  LessonPace pace;
};

// The words of a book in book order, each with its memory state if the child has met it.
using BookMemory = std::vector<std::optional<MemoryState>>;

struct LessonPlan {
  std::vector<std::size_t> reviews;  // indices into the book's words, lowest recall first
  std::vector<std::size_t> fresh;    // the new words, in book order
  std::size_t tasks() const { return reviews.size() + fresh.size(); }
};

// True when a met word is a review at `now`: its due day under the model as it is now (the
// child's factor, the target) has come and its predicted recall now is below the target.
bool isReviewDue(const MemoryState& state, WallSeconds now, const MemoryModel& model);

// The day's plan at `now`: the reviews (lowest predicted recall first, to the percent: words a
// fraction of a percent apart are no different to a child and keep book order), then new words in
// book order, at most kNewWordsPerDay a day, both only as far as what is left of the day's minutes
// allows at the child's pace. `alsoDue` names words due by the notebook's own schedule: they are
// reviews whatever their recall (one never met reads as recall 0).
LessonPlan planLesson(const BookMemory& words, WallSeconds now, const LessonSettings& settings,
                      const DayDone& done, const std::vector<std::size_t>& alsoDue = {});

// The minutes the plan's work takes at the child's pace.
double planMinutes(const LessonPlan& plan, const LessonPace& pace);

// The pace from the child's record: seconds of lesson answering over answers given, seconds of
// cards over cards shown; the defaults where there is none.
LessonPace paceOf(double answerSeconds, std::size_t answers, double cardSeconds, std::size_t cards);

// Days in a row with a finished lesson, counted back from today (or from yesterday while
// today's is not finished yet). `finishedDays` holds local midnights, in any order.
int streakDays(const std::vector<WallSeconds>& finishedDays, WallSeconds now);

}  // namespace wf
