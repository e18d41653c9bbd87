#pragma once

#include <string>
#include <vector>

#include "content/lesson_plan.h"
#include "content/memory_model.h"
#include "content/word_info.h"

namespace wf::engine {
class Engine;
}

namespace wf {

// The memory model's events, each stored in one transaction and then traced ("memory",
// "plan", "lesson-done"). Book is the shelf index, as in every trace line; the rows are kept
// under the book's content id. A failed write says so on stderr and leaves the screen running.

// The child's model now: the fitted factor and the parent's retention target.
MemoryModel childModel(engine::Engine& engine);

// The "memory" line of a word's state as stored: {book, unit, word, stability, difficulty,
// due, factor}. The state itself is written with the answer or card that moved it
// (app/record_events.h).
void traceMemory(engine::Engine& engine, int book, int unit, const std::string& word,
                 const MemoryState& state, double factor);

// Today's lesson of a book as planned now, with its words.
struct TodayLesson {
  LessonPlan plan;
  std::vector<WordInfo> reviews;  // in the plan's order
  std::vector<WordInfo> fresh;
  LessonPace pace;
  WallSeconds day = 0;    // today's local midnight
  bool finished = false;  // a lesson of today was finished already
};
TodayLesson planToday(engine::Engine& engine, int book);
// The "plan" line of a plan: {book, date, reviews, new, minutes}.
void tracePlan(engine::Engine& engine, int book, const TodayLesson& lesson);

// Time spent in today's lesson: asks (second asks included) and cards, with their seconds.
bool recordLessonWork(engine::Engine& engine, int book, std::size_t answers, double answerSeconds,
                      std::size_t cards, double cardSeconds);
// Today's lesson finished: stored, then the "lesson-done" line. The streak it makes.
int finishLesson(engine::Engine& engine, int book);
// Days in a row with a finished lesson of the book, up to today.
int lessonStreak(engine::Engine& engine, int book);

// One book's lesson as the parent area shows it.
struct LessonFigures {
  int introduced = 0;  // words met
  int known = 0;       // words whose predicted recall is at least 0.9 now
  int streak = 0;
  double minutesPerDay = 0;  // of lesson work, over the latest days with any
  double factor = 1;         // the child's stability factor
};
LessonFigures lessonFigures(engine::Engine& engine, int book);

// The parent's settings, for every book: the day's minutes (5, 10, 15, 20) and the retention
// target in percent (85, 90, 95); a stored value outside them reads as the default.
int lessonMinutes(engine::Engine& engine);
int lessonRetentionPercent(engine::Engine& engine);

}  // namespace wf
