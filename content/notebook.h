#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "content/review_schedule.h"
#include "content/word_info.h"
#include "engine/base/value.h"

namespace wf {

// The mistakes notebook as the stored table holds it: one row per word of a book (shelf
// index) answered wrong, with its review box and due day. progress/notebook_store.h reads and
// writes the table; these are its values and the review's choice of words.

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

// What one answer did to the notebook: nothing, an entry now in `box` due at `due`, or the
// entry taken out (box 0).
struct NotebookChange {
  bool written = false;
  int box = 0;
  WallSeconds due = 0;
};

// The questions of a review: the entries' words found in the book's word dictionary by unit
// and English text, in the entries' order; an entry whose word the catalogue no longer has is
// left out.
std::vector<WordInfo> reviewWords(const engine::ValueMap& dict, int book,
                                  const std::vector<NotebookEntry>& entries);

}  // namespace wf
