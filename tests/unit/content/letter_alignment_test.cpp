#include "content/letter_alignment.h"

#include <gtest/gtest.h>

#include <string>

namespace wf {
namespace {

// A compact picture of an alignment: a right letter as typed, [x] a wrong one (the word's x),
// _x a missing x, +x an extra typed x, ~ a space of the word only, ^ a typed space only, and
// a blank a space on both sides.
std::string sketch(const std::vector<AlignedLetter>& cells) {
  std::string out;
  for (const AlignedLetter& c : cells) {
    switch (c.kind) {
      case AlignedLetter::Kind::Right:
        if (c.expected == " " && c.typed.empty())
          out += '~';
        else if (c.typed == " " && c.expected.empty())
          out += '^';
        else
          out += c.typed;
        break;
      case AlignedLetter::Kind::Wrong:
        out += "[" + c.expected + "]";
        break;
      case AlignedLetter::Kind::Missing:
        out += "_" + c.expected;
        break;
      case AlignedLetter::Kind::Extra:
        out += "+" + c.typed;
        break;
    }
  }
  return out;
}

TEST(LetterAlignment, MinimalAlignmentWithPreferredTies) {
  struct Case {
    const char* word;
    const char* typed;
    const char* picture;
    int errors;
  };
  const Case cases[] = {
      {"apple", "apple", "apple", 0},
      // Deletions: the letter left out shows where it belongs.
      {"apple", "aple", "ap_ple", 1},
      {"apple", "pple", "_apple", 1},
      {"apple", "appl", "appl_e", 1},
      // Insertions.
      {"cat", "cart", "ca+rt", 1},
      {"cat", "cats", "cat+s", 1},
      {"cat", "scat", "+scat", 1},
      // Doubled and undoubled letters: the extra one after the letters that match.
      {"apple", "appple", "app+ple", 1},
      {"letter", "leter", "let_ter", 1},
      {"bus", "buss", "bus+s", 1},
      // Swaps are two substitutions, which come before a missing and an extra letter.
      {"apple", "aplpe", "ap[p][l]e", 2},
      {"from", "form", "f[r][o]m", 2},
      {"ab", "ba", "[a][b]", 2},
      // Substitution before missing before extra when the costs tie.
      {"ab", "c", "[a]_b", 2},
      {"a", "bc", "[a]+c", 2},
      {"abc", "xyz", "[a][b][c]", 3},
      // Capitals compare folded and are shown as spelt and as typed.
      {"Mr", "mr", "mr", 0},
      {"apple", "APPLE", "APPLE", 0},
      {"T-shirt", "t-shirt", "t-shirt", 0},
      {"T-shirt", "tshirt", "t_-shirt", 1},
      // Spaces are neither right nor wrong letters.
      {"ice cream", "icecream", "ice~cream", 0},
      {"ice cream", "ice  cream", "ice ^cream", 0},
      {"ice cream", "ice cram", "ice cr_eam", 1},
      {"ice cream", "i ce cream", "i^ce cream", 0},
      {"good", " good ", "^good^", 0},
      {"a b", "axb", "a+x~b", 1},
      // An empty answer misses every letter.
      {"cat", "", "_c_a_t", 3},
      {"ice cream", "", "_i_c_e~_c_r_e_a_m", 8},
      {"", "", "", 0},
      {"", "ab", "+a+b", 2},
      {"   ", "", "~~~", 0},
      // Letters outside ASCII are single code points, not bytes; only ASCII folds.
      {"caf\xc3\xa9", "cafe", "caf[\xc3\xa9]", 1},
      {"caf\xc3\xa9", "caf\xc3\xa9", "caf\xc3\xa9", 0},
      {"CAF\xc3\x89", "caf\xc3\xa9", "caf[\xc3\x89]", 1},
      {"\xe8\x8b\xb9\xe6\x9e\x9c", "\xe8\x8b\xb9", "\xe8\x8b\xb9_\xe6\x9e\x9c", 1},
  };
  for (const Case& c : cases) {
    const std::vector<AlignedLetter> cells = alignLetters(c.word, c.typed);
    EXPECT_EQ(sketch(cells), c.picture) << '"' << c.word << "\" typed \"" << c.typed << '"';
    EXPECT_EQ(alignmentErrors(cells), c.errors) << c.word << " / " << c.typed;
    std::string word, typed;
    for (const AlignedLetter& cell : cells) {
      word += cell.expected;
      typed += cell.typed;
    }
    EXPECT_EQ(word, c.word);
    EXPECT_EQ(typed, c.typed);
  }
}

TEST(LetterAlignment, CellsHoldTheTextsOfBothSides) {
  using Kind = AlignedLetter::Kind;
  const std::vector<AlignedLetter> expected = {
      {Kind::Right, "B", "b"},  {Kind::Wrong, "u", "a"}, {Kind::Right, " ", ""},
      {Kind::Missing, "s", ""}, {Kind::Right, "", " "},  {Kind::Right, "", " "},
  };
  // The word's space is taken with its next letter, the answer's trailing ones at the end.
  EXPECT_EQ(alignLetters("Bu s", "ba  "), expected);
}

TEST(LetterAlignment, ThirtyCharacters) {
  const std::string word = "abcdefghijklmnopqrstuvwxyzabcd";
  ASSERT_EQ(word.size(), 30u);
  std::string typed = word;
  typed[3] = 'X';                                        // a wrong letter
  typed.erase(10, 1);                                    // a missing one ("k")
  typed = typed.substr(0, 20) + "z" + typed.substr(20);  // an extra one
  typed[typed.size() - 1] = 'D';                         // a capital that still counts as right
  const std::vector<AlignedLetter> cells = alignLetters(word, typed);
  EXPECT_EQ(alignmentErrors(cells), 3);
  EXPECT_EQ(sketch(cells), "abc[d]efghij_klmnopqrstu+zvwxyzabcD");
  // Nothing in common: thirty substitutions, never missing-and-extra pairs.
  const std::vector<AlignedLetter> other = alignLetters(word, std::string(30, '1'));
  EXPECT_EQ(alignmentErrors(other), 30);
  for (const AlignedLetter& c : other) EXPECT_EQ(c.kind, AlignedLetter::Kind::Wrong);
}

}  // namespace
}  // namespace wf
