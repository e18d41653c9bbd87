/*
 * Pure rules over the learning record: the stored text of a round's units, a round's score, a
 * word's list mark and the known share of a book. Nothing is kept between calls.
 */
#include "content/learning_record.h"

#include <algorithm>
#include <utility>

namespace wf {

std::string unitsText(const std::vector<int>& units) {
  std::string text;
  for (int u : units) {
    if (!text.empty()) text += ',';
    text += std::to_string(u);
  }
  return text;
}

// Right answers are held within 0 and the question count: 7 of 10 gives 70, 12 of 10 gives 100.
double roundScore(int questions, int right) {
  if (questions <= 0) return 0;
  return 100.0 * std::clamp(right, 0, questions) / questions;
}

ProgressMark progressMarkOf(const std::vector<WordMark>& marks, int unit, const std::string& word) {
  // Must agree with the order the marks are sorted in, unit first and then word, or the binary
  // search misses words that are present.
  auto before = [](const WordMark& m, const std::pair<int, const std::string&>& key) {
    return m.word.unit != key.first ? m.word.unit < key.first : m.word.word < key.second;
  };
  const std::pair<int, const std::string&> key{unit, word};
  auto it = std::lower_bound(marks.begin(), marks.end(), key, before);
  if (it == marks.end() || it->word.unit != unit || it->word.word != word)
    return ProgressMark::None;
  if (it->inNotebook) return ProgressMark::InNotebook;
  return it->lastRight ? ProgressMark::Right : ProgressMark::None;
}

double knownShare(const std::vector<WordMark>& marks, int wordCount) {
  if (wordCount <= 0) return 0;
  int known = 0;
  for (const WordMark& m : marks) known += m.lastRight;
  // Capped because the marks may outnumber wordCount: 12 known of 10 gives 1, not 1.2.
  return std::min(1.0, static_cast<double>(known) / wordCount);
}

}  // namespace wf
