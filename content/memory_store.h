#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "content/lesson_plan.h"
#include "content/memory_model.h"
#include "engine/storage/settings_store.h"

namespace wf {

// The stored tables of the memory model and today's lesson, keyed by the book's content id
// (book_id) so a shelf reordered keeps every word's memory:
//  - memory: one row per word the child has met, its FSRS state and due day;
//  - memory_recalls: one row per recall on a later day than the one before (the factor's fit);
//  - memory_factor: the child's one stability factor and the recalls counted so far;
//  - lesson_days: per book and local day, what the lesson asked and showed and whether it ended.
// Writers return the statements of one event, to be run inside that event's transaction;
// readers are bounded queries along a key or index.

// The schema step that makes the tables (after the notebook's and the record's steps).
engine::Migration memorySchemaStep(int version);

using WordKey = std::pair<int, std::string>;  // unit, English text

[[nodiscard]] std::optional<MemoryState> readWordMemory(const engine::SettingsStore& store,
                                                        int bookId, int unit,
                                                        const std::string& word,
                                                        std::string& error);
// Every met word of one book.
[[nodiscard]] bool readBookMemory(const engine::SettingsStore& store, int bookId,
                                  std::map<WordKey, MemoryState>& memory, std::string& error);

struct ChildFactor {
  double factor = 1;
  std::size_t recalls = 0;  // every recall so far, of every book
};
ChildFactor readChildFactor(const engine::SettingsStore& store, std::string& error);
std::vector<RecallSample> readRecallSamples(const engine::SettingsStore& store, std::string& error);

// The word's state as met or recalled; `introduced` keeps the first meeting's time.
std::vector<engine::SqlStatement> memoryStatements(int bookId, int unit, const std::string& word,
                                                   const MemoryState& state, bool recall,
                                                   bool right);
std::vector<engine::SqlStatement> recallStatements(int bookId, int unit, const std::string& word,
                                                   const std::optional<RecallSample>& sample,
                                                   const ChildFactor& after);

// Words of a book met for the first time since `since`.
std::size_t readIntroducedSince(const engine::SettingsStore& store, int bookId, WallSeconds since,
                                std::string& error);

struct LessonDayRow {
  std::size_t answers = 0;  // every ask, second asks included
  std::size_t cards = 0;
  double answerSeconds = 0;
  double cardSeconds = 0;
  bool finished = false;
};
LessonDayRow readLessonDay(const engine::SettingsStore& store, int bookId, WallSeconds day,
                           std::string& error);
// Adds to the day's row (made when missing); `finished` only ever sets the flag.
std::vector<engine::SqlStatement> lessonDayStatements(int bookId, WallSeconds day,
                                                      const LessonDayRow& add);
// The local midnights of the days a lesson of the book was finished, latest first, at most
// `limit` (a streak longer than that is shown as that).
std::vector<WallSeconds> readFinishedDays(const engine::SettingsStore& store, int bookId,
                                          std::size_t limit, std::string& error);

// The child's pace from every lesson day: seconds per card, and seconds per answer from the
// rounds of the record (their length over their questions).
LessonPace readPace(const engine::SettingsStore& store, std::string& error);

}  // namespace wf
