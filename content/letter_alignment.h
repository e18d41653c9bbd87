#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace wf {

// A wrong answer teaches only when the child sees where it went wrong: the right spelling
// lined up letter by letter against what was typed.

struct AlignedLetter {
  enum class Kind { Right, Wrong, Missing, Extra };
  Kind kind = Kind::Right;
  std::string expected;  // one code point of the word as spelt; empty for Extra
  std::string typed;     // one code point as typed; empty for Missing
  friend bool operator==(const AlignedLetter&, const AlignedLetter&) = default;
};

// A minimal edit alignment of the word against the typed answer, over UTF-8 code points (an
// invalid byte counts as one of its own). Letters compare as the answer check compares them:
// ASCII capitals folded, spaces left out. Of equally short alignments the one taking, at the
// first place they differ, a substitution before a missing letter before an extra one wins.
// Spaces are no letters to be right or wrong: each becomes a Right cell of its own ("" against a
// typed space, a space against ""), paired with one on the other side where both stand at the
// same place. Joining the cells' `expected` gives the word, their `typed` the answer.
std::vector<AlignedLetter> alignLetters(std::string_view word, std::string_view typed);

// The number of Wrong, Missing and Extra cells: 0 exactly when the letters all line up.
int alignmentErrors(const std::vector<AlignedLetter>& cells);

}  // namespace wf
