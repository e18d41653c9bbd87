#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "content/book_words.h"
#include "content/learning_record.h"
#include "engine/storage/settings_store.h"

namespace wf {

// The learning record's statements over its stored tables (record_words, record_spellings,
// record_rounds, record_unit_stars, record_days). Writers return the statements of one event's
// part of the record, to be run inside that event's transaction (progress/events.h); readers
// are bounded queries along an index, so their cost follows what is shown, not how long the
// record is. Each row keeps the shelf index (book) and the book's content id (book_id).

std::vector<engine::SqlStatement> cardShownStatements(const RecordedWord& word);
std::vector<engine::SqlStatement> rowHeardStatements(const RecordedWord& word);
std::vector<engine::SqlStatement> answerStatements(const RecordedWord& word, bool right,
                                                   const std::string& typed, double when);
std::vector<engine::SqlStatement> roundStatements(const RoundRecord& round);
// `day` is the first second of a local calendar day.
std::vector<engine::SqlStatement> useStatements(std::int64_t day, double seconds);

// One book's page of the parent area; its counts are of the book's words (bookWordKeys) only,
// each looked up along its table's key. `now` is wall clock seconds. A table that cannot be
// read leaves its part empty and adds a line to `error`.
BookProgress readBookProgress(const engine::SettingsStore& store, int book,
                              const std::vector<WordKey>& words, std::int64_t now,
                              std::string& error);

// The marks of the book's words (bookWordKeys): each word with a last answer or a notebook
// entry, once, in (unit, word) order, as progressMarkOf looks them up. The cost follows the
// book's word count, not the tables' rows; rows of words the book does not have are left out.
std::vector<WordMark> readWordMarks(const engine::SettingsStore& store, int book,
                                    const std::vector<WordKey>& words, std::string& error);

// Account deletion: every row of the learning record's tables, the notebook and the memory and
// lesson tables, deleted in one transaction. The rows removed, or -1 with error when nothing was
// removed.
long long eraseLearningRecord(engine::SettingsStore& store, std::string& error);

// The best test score of each unit: the most stars a round of source test whose ticked units
// include the unit earned. Index u (1-based) of the result; 0 stars for an untested unit is
// -1 so the caller can tell "tested, no star" from "never tested".
std::vector<int> readUnitStars(const engine::SettingsStore& store, int book, int unitCount,
                               std::string& error);

}  // namespace wf
