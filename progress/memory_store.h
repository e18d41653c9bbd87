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
#include "progress/schema.h"
#include "progress/transaction.h"

namespace wf {

// The stored tables of the memory model and today's lesson, keyed by the book's content id
// (book_id) so a shelf reordered keeps every word's memory:
//  - memory: one row per word the child has met, its FSRS state and due day;
//  - memory_recalls: one row per recall on a later day than the one before (the factor's fit);
//  - memory_factor: the child's one stability factor and the recalls counted so far;
//  - lesson_days: per book and local day, what the lesson asked and showed and whether it ended.
// Writers run inside an event's transaction (progress/transaction.h); readers are bounded
// queries along a key or index.

// The tables, each with its indexes as the last step leaves them: the schema step makes them
// all, and a store that lost one makes it again (progress/schema.h).
const std::vector<StoredTable>& memoryTables();
// The schema step that makes the tables (after the notebook's and the record's steps).
engine::Migration memorySchemaStep(int version);

using MemoryWordKey = std::pair<int, std::string>;  // unit, English text

[[nodiscard]] std::optional<MemoryState> readWordMemory(const engine::SettingsStore& store,
                                                        int bookId, int unit,
                                                        const std::string& word,
                                                        std::string& error);
// Every met word of one book.
[[nodiscard]] bool readBookMemory(const engine::SettingsStore& store, int bookId,
                                  std::map<MemoryWordKey, MemoryState>& memory, std::string& error);

struct ChildFactor {
  double factor = 1;
  std::size_t recalls = 0;  // every recall so far, of every book
};
ChildFactor readChildFactor(const engine::SettingsStore& store, std::string& error);
std::vector<RecallSample> readRecallSamples(const engine::SettingsStore& store, std::string& error);

// What a recall or a first meeting wrote: the word's state and the child's factor then.
struct MemoryWritten {
  bool written = false;
  MemoryState state;
  double factor = 1;
};

// A recall of a word (an answer), inside that answer's transaction: the word's state moves by
// the grade under `model` (its factor is replaced by the stored one), the recall is counted and,
// on a later day than the one before, kept for the fit; every kFactorFitEvery recalls the factor
// is fitted again. A word never met is met with the answer's grade. False when a read or write
// failed (the transaction has then failed).
bool writeRecall(Transaction& transaction, int bookId, int unit, const std::string& word,
                 bool right, WallSeconds now, MemoryModel model, MemoryWritten& written);
// A card shown, inside its transaction: a word never met is introduced (grade Again); a met
// one is left as it is (written false).
bool writeIntroduction(Transaction& transaction, int bookId, int unit, const std::string& word,
                       WallSeconds now, MemoryModel model, MemoryWritten& written);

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
// Adds to the day's row (made when missing) in a transaction of its own; `finished` only ever
// sets the flag.
[[nodiscard]] bool storeLessonDay(engine::SettingsStore& store, int bookId, WallSeconds day,
                                  const LessonDayRow& add, std::string& error);
// The local midnights of the days a lesson of the book was finished, latest first, at most
// `limit` (a streak longer than that is shown as that).
std::vector<WallSeconds> readFinishedDays(const engine::SettingsStore& store, int bookId,
                                          std::size_t limit, std::string& error);

// Seconds of lesson work (answers and cards) per day with any, over the book's latest lesson
// days; 0 without any.
double readLessonSecondsPerDay(const engine::SettingsStore& store, int bookId, std::string& error);

// The child's pace from every lesson day: seconds per card, and seconds per answer from the
// rounds of the record (their length over their questions).
LessonPace readPace(const engine::SettingsStore& store, std::string& error);

}  // namespace wf
