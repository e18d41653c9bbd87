#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "content/answer_source.h"
#include "content/book_words.h"
#include "content/notebook.h"
#include "engine/storage/settings_store.h"
#include "progress/transaction.h"

namespace wf {

// The mistakes notebook's reads and its one write, over the stored table `notebook` (one row
// per word of a book answered wrong, keyed by shelf index, unit and English text, with the
// book's content id beside). A read that fails gives an empty answer and says why.

// The reads of a book take its words (bookWordKeys): an entry of a word the book does not have
// (a damaged or old store) is neither counted nor asked. Each word is looked up along the
// table's key, so the cost follows the book's word count, however many rows the table holds.

// The entries of the book's words due at `now`, earliest due first (equal dues in the order
// they were first written), at most `limit`. False with error (and no entries) when unreadable.
[[nodiscard]] bool readDueEntries(const engine::SettingsStore& store, int book,
                                  const std::vector<WordKey>& words, WallSeconds now,
                                  std::size_t limit, std::vector<NotebookEntry>& entries,
                                  std::string& error);

// The one entry of a word; nullopt when it is not in the notebook (or cannot be read: error).
std::optional<NotebookEntry> readEntry(const engine::SettingsStore& store, int book, int unit,
                                       const std::string& word, std::string& error);

// Counts for the book's words (the badge's, up to kDueCountCap). A zero summary with error when
// unreadable.
[[nodiscard]] bool readSummary(const engine::SettingsStore& store, int book,
                               const std::vector<WordKey>& words, WallSeconds now,
                               NotebookSummary& summary, std::string& error);

// Entries due further ahead than the longest interval (written under a clock set far forward)
// are moved to be due at the longest interval from `now` (review_schedule.h's latestDue), so
// fixing the clock brings them back. One transaction; each book's far entries are found along
// the (book, due) index. False with error (nothing changed) when it could not be written.
[[nodiscard]] bool bringFarDuesNear(engine::SettingsStore& store, const std::vector<int>& books,
                                    WallSeconds now, std::string& error);

// One answer's part of the notebook, inside the answer's transaction: reads the word's entry,
// applies the schedule of review_schedule.h and writes the row. A wrong answer counts one more
// time wrong and keeps what was typed. `change` says what was written; false (the transaction
// failed) when the entry could not be read or written.
bool writeNotebookAnswer(Transaction& transaction, int book, int bookId, int unit,
                         const std::string& word, const std::string& typed, bool right,
                         AnswerSource source, WallSeconds now, NotebookChange& change);

}  // namespace wf
