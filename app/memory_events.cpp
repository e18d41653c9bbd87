/*
 * Plans a book's daily lesson, records the work done in it and sums up the figures for the parent.
 * planToday brings the catalogue's words, their memory states and the notebook's due entries
 * together as positions in one word list, lets planLesson choose among them, and turns the chosen
 * positions back into words. Work is stored under the local day and read back by the next plan, so
 * planning again on the same day takes earlier work into account. A failed read is reported and
 * the work goes on with what was read.
 */
#include "app/memory_events.h"

#include <cmath>
#include <cstdio>
#include <map>

#include "content/book_id.h"
#include "content/book_words.h"
#include "content/content_keys.h"
#include "content/record_export.h"
#include "content/setting_keys.h"
#include "content/word_dictionary.h"
#include "engine/engine.h"
#include "engine/storage/configuration.h"
#include "progress/memory_store.h"
#include "progress/notebook_store.h"

namespace wf {

namespace {

// A streak is counted back at most this many days.
constexpr std::size_t kStreakDays = 3650;

// Planning and storing share the engine's clock, so a run launched at a fixed time plans and
// stores by that time.
WallSeconds nowOf(engine::Engine& engine) {
  return static_cast<WallSeconds>(engine.wallTime());
}

// The memory and lesson-day rows go by this id, while the notebook reads take the shelf index.
// Both are plain ints, so the compiler does not notice a mix-up.
int bookIdFor(engine::Engine& engine, int book) {
  return bookIdOf(engine.configuration(), book).value;
}

void complain(const char* what, const std::string& error) {
  std::fprintf(stderr, "wordfinch: memory (%s): %s\n", what, error.c_str());
}

// The day is worked out when the work is stored: a lesson begun before midnight and stored after
// it counts for the new day. `add` carries just the new work, not the day's total.
bool storeDay(engine::Engine& engine, int book, const LessonDayRow& add) {
  std::string error;
  if (storeLessonDay(engine.settings(), bookIdFor(engine, book), localDayStart(nowOf(engine), 0),
                     add, error))
    return true;
  complain("lesson", error);
  return false;
}

}  // namespace

void traceMemory(engine::Engine& engine, int book, int unit, const std::string& word,
                 const MemoryState& state, double factor) {
  engine.trace().record("memory", {{"book", book},
                                   {"unit", unit},
                                   {"word", word},
                                   {"stability", state.stability},
                                   {"difficulty", state.difficulty},
                                   {"due", static_cast<double>(state.due)},
                                   {"factor", factor}});
}

int lessonMinutes(engine::Engine& engine) {
  const int minutes = loadSetting(engine.settings(), lessonMinutesSetting());
  return minutes == 5 || minutes == 10 || minutes == 15 || minutes == 20 ? minutes
                                                                         : kDefaultLessonMinutes;
}

// A stored 87, for example, reads as 90.
int lessonRetentionPercent(engine::Engine& engine) {
  const int percent = loadSetting(engine.settings(), lessonRetentionPercentSetting());
  return percent == 85 || percent == 90 || percent == 95 ? percent : 90;
}

// Read afresh on each call, so a changed retention target counts from the next plan, card or
// answer. After a read error the factor that came back is used all the same.
MemoryModel childModel(engine::Engine& engine) {
  MemoryModel model;
  std::string error;
  model.factor = readChildFactor(engine.settings(), error).factor;
  if (!error.empty()) complain("factor", error);
  model.retention = lessonRetentionPercent(engine) / 100.0;
  return model;
}

TodayLesson planToday(engine::Engine& engine, int book) {
  TodayLesson lesson;
  const int bookId = bookIdFor(engine, book);
  // Taken once, so that the day, the due entries and the plan agree even when midnight passes
  // during the call.
  const WallSeconds now = nowOf(engine);
  lesson.day = localDayStart(now, 0);
  std::string error;
  std::map<MemoryWordKey, MemoryState> memory;
  if (!readBookMemory(engine.settings(), bookId, memory, error)) complain("book", error);
  // `states`, `notebookDue` and the plan all refer to words by position in this vector, so its
  // order must not change before the last two loops look the words up.
  const std::vector<WordInfo> words = [&] {
    const auto list = gatherBookWords(engine.configuration().getMap(kWordDictionaryKey), book);
    return std::vector<WordInfo>(list.begin(), list.end());
  }();
  // A word with no stored memory keeps the default element at its position.
  BookMemory states(words.size());
  std::map<MemoryWordKey, std::size_t> indexOf;
  // The notebook's keys are the same words (those with a text), so the dictionary is walked once.
  std::vector<WordKey> keys;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const MemoryWordKey key{words[i].unitNum, words[i].enText};
    // When a unit holds the same text twice, say at positions 3 and 7, emplace keeps 3. A due
    // entry then leads to 3, while both positions receive the memory state.
    indexOf.emplace(key, i);
    if (auto it = memory.find(key); it != memory.end()) states[i] = it->second;
    if (!words[i].enText.empty()) keys.push_back({words[i].unitNum, words[i].enText});
  }
  std::vector<std::size_t> notebookDue;
  std::vector<NotebookEntry> entries;
  error.clear();
  if (!readDueEntries(engine.settings(), book, keys, now, kReviewSize, entries, error))
    complain("notebook", error);
  // Due entries become positions: an entry whose unit and word stand at position 17 adds 17. One
  // that matches no word of the list is passed over.
  for (const NotebookEntry& e : entries)
    if (auto it = indexOf.find({e.unit, e.word}); it != indexOf.end())
      notebookDue.push_back(it->second);

  LessonSettings settings;
  settings.minutes = lessonMinutes(engine);
  settings.model = childModel(engine);
  error.clear();
  // The pace, the day's row and the count of introduced words share one error text, reported below
  // as "plan".
  settings.pace = readPace(engine.settings(), error);
  lesson.pace = settings.pace;
  const LessonDayRow today = readLessonDay(engine.settings(), bookId, lesson.day, error);
  lesson.finished = today.finished;
  // Tells the planner what today already holds, so that a second plan does not start the day from
  // nothing.
  DayDone done;
  done.answers = today.answers;
  done.cards = today.cards;
  done.introduced = readIntroducedSince(engine.settings(), bookId, lesson.day, error);
  if (!error.empty()) complain("plan", error);
  lesson.plan = planLesson(states, now, settings, done, notebookDue);
  for (std::size_t i : lesson.plan.reviews) lesson.reviews.push_back(words[i]);
  for (std::size_t i : lesson.plan.fresh) lesson.fresh.push_back(words[i]);
  return lesson;
}

void tracePlan(engine::Engine& engine, int book, const TodayLesson& lesson) {
  // Rounded to a tenth of a minute: 7.26 becomes 72.6, then 73, then 7.3.
  const double minutes = std::round(planMinutes(lesson.plan, lesson.pace) * 10) / 10;
  engine.trace().record("plan", {{"book", book},
                                 {"date", localDateText(lesson.day)},
                                 {"reviews", static_cast<int>(lesson.plan.reviews.size())},
                                 {"new", static_cast<int>(lesson.plan.fresh.size())},
                                 {"minutes", minutes}});
}

// Leaves `finished` alone; finishLesson is what sets it.
bool recordLessonWork(engine::Engine& engine, int book, std::size_t answers, double answerSeconds,
                      std::size_t cards, double cardSeconds) {
  LessonDayRow add;
  add.answers = answers;
  add.answerSeconds = answerSeconds;
  add.cards = cards;
  add.cardSeconds = cardSeconds;
  return storeDay(engine, book, add);
}

// The streak is read after the store, so that it can count today. If the store fails, the trace
// line is left out and the streak of the days already stored is still returned.
int finishLesson(engine::Engine& engine, int book) {
  const WallSeconds day = localDayStart(nowOf(engine), 0);
  LessonDayRow add;
  add.finished = true;
  const bool stored = storeDay(engine, book, add);
  const int streak = lessonStreak(engine, book);
  if (stored)
    engine.trace().record("lesson-done",
                          {{"book", book}, {"date", localDateText(day)}, {"streak", streak}});
  return streak;
}

int lessonStreak(engine::Engine& engine, int book) {
  std::string error;
  const std::vector<WallSeconds> days =
      readFinishedDays(engine.settings(), bookIdFor(engine, book), kStreakDays, error);
  if (!error.empty()) complain("streak", error);
  return streakDays(days, nowOf(engine));
}

LessonFigures lessonFigures(engine::Engine& engine, int book) {
  LessonFigures figures;
  const int bookId = bookIdFor(engine, book);
  const MemoryModel model = childModel(engine);
  std::string error;
  std::map<MemoryWordKey, MemoryState> memory;
  if (!readBookMemory(engine.settings(), bookId, memory, error)) complain("book", error);
  // Counts the stored states without asking the catalogue, unlike planToday, which starts from the
  // catalogue's words.
  figures.introduced = static_cast<int>(memory.size());
  const WallSeconds now = nowOf(engine);
  // The bar is the fixed kDefaultRetention, not the target the parent has chosen.
  for (const auto& [key, state] : memory)
    if (predictedRecall(state, now, model) >= kDefaultRetention) ++figures.known;
  figures.streak = lessonStreak(engine, book);
  figures.minutesPerDay = readLessonSecondsPerDay(engine.settings(), bookId, error) / 60;
  if (!error.empty()) complain("figures", error);
  figures.factor = model.factor;
  return figures;
}

}  // namespace wf
