#pragma once

#include <functional>

namespace wf {

// A card's place in the book: 1-based unit and word number within the unit.
struct WordPosition {
  int unit;
  int index;
  friend bool operator==(const WordPosition&, const WordPosition&) = default;
};

// The card after `at`: the next word of the unit, else word 1 of the next unit, else word 1 of
// unit 1. `wordCount` and `unitCount` are those of the card being left.
WordPosition nextWordPosition(WordPosition at, int wordCount, int unitCount);

// The card before `at`: the previous word of the unit, else the last word of the previous unit,
// else the last word of the last unit; `wordCountOf(unit)` gives a unit's word count. A unit or
// word number never falls below 1, so an empty unit or a book without units gives word 1 of
// unit 1 rather than a card numbered 0.
WordPosition prevWordPosition(WordPosition at, int unitCount,
                              const std::function<int(int unit)>& wordCountOf);

}  // namespace wf
