#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "content/answer_source.h"
#include "content/review_schedule.h"
#include "content/word_info.h"
#include "engine/base/value.h"

namespace wf::engine {
class SettingsStore;
}

namespace wf {

// The mistakes notebook as the stored table holds it: one row per word of a book (shelf
// index) answered wrong, with its review box and due day. Every read and write goes through
// the settings store's tables; a read that fails gives an empty notebook and says why.

struct NotebookEntry {
  int book = 0;  // shelf index
  int unit = 0;
  std::string word;  // the English text
  int box = 1;
  WallSeconds due = 0;
  int wrong = 0;      // times answered wrong
  std::string typed;  // the last wrong answer as typed
  friend bool operator==(const NotebookEntry&, const NotebookEntry&) = default;
};

// What the book menu needs: how many entries are due now (counted up to kDueCountCap, as the
// badge shows no more), the earliest due day (none for an empty notebook).
inline constexpr std::size_t kDueCountCap = 100;
struct NotebookSummary {
  std::size_t dueNow = 0;
  std::optional<WallSeconds> nextDue;
};

// The entries of one book due at `now`, earliest due first (equal dues in the order they were
// first written), at most `limit`. The index on (book, due) keeps this about the size of the
// answer, whatever the notebook holds. False with error (and no entries) when unreadable.
[[nodiscard]] bool readDueEntries(const engine::SettingsStore& store, int book, WallSeconds now,
                                  std::size_t limit, std::vector<NotebookEntry>& entries,
                                  std::string& error);

// The one entry of a word; nullopt when it is not in the notebook (or cannot be read: error).
std::optional<NotebookEntry> readEntry(const engine::SettingsStore& store, int book, int unit,
                                       const std::string& word, std::string& error);

// Counts for one book, through the index: a large notebook costs no more than a small one. A
// zero summary with error when unreadable.
[[nodiscard]] bool readSummary(const engine::SettingsStore& store, int book, WallSeconds now,
                               NotebookSummary& summary, std::string& error);

// What one answer did to the notebook: nothing, an entry now in `box` due at `due`, or the
// entry taken out (box 0).
struct NotebookChange {
  bool written = false;
  int box = 0;
  WallSeconds due = 0;
};

// Applies one answer to the word's entry (the schedule of review_schedule.h) and stores it in
// one transaction. A wrong answer counts one more time wrong and keeps what was typed. False
// with error when the entry could not be read or stored; the notebook is then unchanged.
[[nodiscard]] bool recordAnswer(engine::SettingsStore& store, int book, int unit,
                                const std::string& word, const std::string& typed, bool right,
                                AnswerSource source, WallSeconds now, NotebookChange& change,
                                std::string& error);

// The questions of a review: the entries' words found in the book's word dictionary by unit
// and English text, in the entries' order; an entry whose word the catalogue no longer has is
// left out.
std::vector<WordInfo> reviewWords(const engine::ValueMap& dict, int book,
                                  const std::vector<NotebookEntry>& entries);

}  // namespace wf
