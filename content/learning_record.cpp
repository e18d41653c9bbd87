#include "content/learning_record.h"

#include <algorithm>

namespace wf {

std::string unitsText(const std::vector<int>& units) {
  std::string text;
  for (int u : units) {
    if (!text.empty()) text += ',';
    text += std::to_string(u);
  }
  return text;
}

double roundScore(int questions, int right) {
  if (questions <= 0) return 0;
  return 100.0 * std::clamp(right, 0, questions) / questions;
}

ProgressMark progressMarkOf(const std::vector<WordMark>& marks, int unit, const std::string& word) {
  for (const WordMark& m : marks) {
    if (m.word.unit != unit || m.word.word != word) continue;
    if (m.inNotebook) return ProgressMark::InNotebook;
    return m.lastRight ? ProgressMark::Right : ProgressMark::None;
  }
  return ProgressMark::None;
}

double knownShare(const std::vector<WordMark>& marks, int wordCount) {
  if (wordCount <= 0) return 0;
  int known = 0;
  for (const WordMark& m : marks) known += m.lastRight;
  return std::min(1.0, static_cast<double>(known) / wordCount);
}

}  // namespace wf
