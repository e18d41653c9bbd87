#include "content/letter_alignment.h"

#include <algorithm>
#include <cstddef>

#include "engine/base/utf8.h"

namespace wf {

namespace {

// One code point with where it stands in its text.
struct Letter {
  std::string text;
  char32_t folded;
};

// The text split into code points, each keeping its own bytes (an invalid byte alone).
std::vector<Letter> lettersOf(std::string_view text) {
  std::vector<Letter> out;
  const std::u32string points = engine::utf8::decode(text);
  std::size_t at = 0;
  for (std::size_t n = 0; n < points.size(); ++n) {
    const std::size_t next = engine::utf8::byteOffset(text, n + 1);
    char32_t c = points[n];
    if (c >= U'A' && c <= U'Z') c = c - U'A' + U'a';
    out.push_back({std::string(text.substr(at, next - at)), c});
    at = next;
  }
  return out;
}

bool isSpace(const Letter& l) {
  return l.folded == U' ';
}

}  // namespace

std::vector<AlignedLetter> alignLetters(std::string_view word, std::string_view typed) {
  using Kind = AlignedLetter::Kind;
  const std::vector<Letter> a = lettersOf(word);
  const std::vector<Letter> b = lettersOf(typed);
  // Positions of the letters that count; spaces are woven back in while walking.
  std::vector<std::size_t> ia, ib;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!isSpace(a[i])) ia.push_back(i);
  for (std::size_t j = 0; j < b.size(); ++j)
    if (!isSpace(b[j])) ib.push_back(j);
  const std::size_t n = ia.size(), m = ib.size();

  // cost[i][j]: edits between the suffixes from letter i and letter j, so that walking from the
  // front picks the preferred step at the first place where the choices differ.
  std::vector<int> cost((n + 1) * (m + 1));
  auto at = [&](std::size_t i, std::size_t j) -> int& { return cost[i * (m + 1) + j]; };
  for (std::size_t i = n + 1; i-- > 0;) {
    for (std::size_t j = m + 1; j-- > 0;) {
      if (i == n) {
        at(i, j) = static_cast<int>(m - j);
      } else if (j == m) {
        at(i, j) = static_cast<int>(n - i);
      } else {
        const int same = a[ia[i]].folded == b[ib[j]].folded ? 0 : 1;
        at(i, j) = std::min({at(i + 1, j + 1) + same, at(i + 1, j) + 1, at(i, j + 1) + 1});
      }
    }
  }

  std::vector<AlignedLetter> cells;
  std::size_t pa = 0, pb = 0;  // next code point of the word and of the answer, spaces included
  // Spaces standing before the next letter of each side (up to `ea` and `eb`).
  auto spacesUpTo = [&](std::size_t ea, std::size_t eb) {
    while (pa < ea || pb < eb) {
      AlignedLetter space;
      if (pa < ea) space.expected = a[pa++].text;
      if (pb < eb) space.typed = b[pb++].text;
      cells.push_back(std::move(space));
    }
  };
  std::size_t i = 0, j = 0;
  while (i < n || j < m) {
    const int here = at(i, j);
    Kind kind;
    if (i < n && j < m && at(i + 1, j + 1) + (a[ia[i]].folded == b[ib[j]].folded ? 0 : 1) == here) {
      kind = a[ia[i]].folded == b[ib[j]].folded ? Kind::Right : Kind::Wrong;
    } else if (i < n && at(i + 1, j) + 1 == here) {
      kind = Kind::Missing;
    } else {
      kind = Kind::Extra;
    }
    const bool takesWord = kind != Kind::Extra;
    const bool takesTyped = kind != Kind::Missing;
    spacesUpTo(takesWord ? ia[i] : pa, takesTyped ? ib[j] : pb);
    AlignedLetter cell;
    cell.kind = kind;
    if (takesWord) cell.expected = a[ia[i++]].text, ++pa;
    if (takesTyped) cell.typed = b[ib[j++]].text, ++pb;
    cells.push_back(std::move(cell));
  }
  spacesUpTo(a.size(), b.size());
  return cells;
}

int alignmentErrors(const std::vector<AlignedLetter>& cells) {
  return static_cast<int>(std::count_if(cells.begin(), cells.end(), [](const AlignedLetter& c) {
    return c.kind != AlignedLetter::Kind::Right;
  }));
}

}  // namespace wf
