/*
 * Steps to the next or previous word card, wrapping round at both ends of the book.
 */
#include "content/word_steps.h"

#include <algorithm>

namespace wf {

WordPosition nextWordPosition(WordPosition at, int wordCount, int unitCount) {
  if (at.index < wordCount) return {at.unit, at.index + 1};
  if (at.unit < unitCount) return {at.unit + 1, 1};
  return {1, 1};
}

WordPosition prevWordPosition(WordPosition at, int unitCount,
                              const std::function<int(int unit)>& wordCountOf) {
  if (at.index > 1) return {at.unit, at.index - 1};
  const int unit = std::max(at.unit > 1 ? at.unit - 1 : unitCount, 1);
  // Calling an empty std::function would throw, so it counts as 0 words and the result is word 1.
  return {unit, std::max(wordCountOf ? wordCountOf(unit) : 0, 1)};
}

}  // namespace wf
