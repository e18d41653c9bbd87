/*
 * Decides whether a typed answer may count as right although it is not the asked word itself.
 * Dictionary meanings and homophone lists are cut into trimmed pieces once, when a BookAnswers is
 * built, and kept per word. Its accepts then tries the asked word first and, depending on what the
 * prompt gave away, looks for another word of the book with a shared meaning or the same
 * transcription. Pieces are compared whole and byte for byte, so both sides of a comparison must
 * come through the same splitting and trimming.
 */
#include "content/answer_alternatives.h"

#include <algorithm>

#include "content/content_keys.h"
#include "content/spelling.h"
#include "content/word_dictionary.h"

namespace wf {

namespace {

constexpr std::string_view kWideOpen = "\xef\xbc\x88";       // （
constexpr std::string_view kWideClose = "\xef\xbc\x89";      // ）
constexpr std::string_view kWideSemicolon = "\xef\xbc\x9b";  // ；
constexpr std::string_view kIdeographicSpace = "\xe3\x80\x80";

bool startsWith(std::string_view text, std::size_t at, std::string_view piece) {
  // `at` must not exceed the text's size, or substr throws; a tail shorter than the piece just
  // compares unequal.
  return text.substr(at, piece.size()) == piece;
}

// Length of an opening (1) or closing (-1) bracket at `at`, 0 for anything else.
std::size_t bracketAt(std::string_view text, std::size_t at, int& direction) {
  // The comma operator sets `direction` first and then returns the length in bytes.
  if (text[at] == '(') return direction = 1, 1;
  if (text[at] == ')') return direction = -1, 1;
  if (startsWith(text, at, kWideOpen)) return direction = 1, kWideOpen.size();
  if (startsWith(text, at, kWideClose)) return direction = -1, kWideClose.size();
  return direction = 0, 0;
}

// The text without its bracketed notes. A bracket that opens no note, or one never closed,
// stays as text.
std::string withoutNotes(std::string_view text) {
  std::string out;
  std::size_t noteStart = 0;
  int depth = 0;
  for (std::size_t i = 0; i < text.size();) {
    int direction = 0;
    const std::size_t len = bracketAt(text, i, direction);
    if (direction > 0) {
      // Note text is copied to the output as it is read, and noteStart remembers where the
      // outermost note began. Only the bracket that closes it cuts the output back, so "a(b(c)d)e"
      // gives "ae" while "a(b" stays whole.
      if (depth++ == 0) noteStart = out.size();
      out.append(text.substr(i, len));
      i += len;
    } else if (direction < 0 && depth > 0) {
      if (--depth == 0) out.resize(noteStart);
      i += len;
    } else {
      out.push_back(text[i++]);
    }
  }
  return out;
}

// The result is a view into the caller's text, which must outlive it. The ideographic space is
// three bytes and is removed as a unit, so no character is split.
std::string_view trimmed(std::string_view part) {
  while (!part.empty()) {
    if (part.front() == ' ' || part.front() == '\t') {
      part.remove_prefix(1);
    } else if (part.starts_with(kIdeographicSpace)) {
      part.remove_prefix(kIdeographicSpace.size());
    } else {
      break;
    }
  }
  while (!part.empty()) {
    if (part.back() == ' ' || part.back() == '\t') {
      part.remove_suffix(1);
    } else if (part.ends_with(kIdeographicSpace)) {
      part.remove_suffix(kIdeographicSpace.size());
    } else {
      break;
    }
  }
  return part;
}

bool sharePart(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  for (const std::string& part : b)
    if (std::find(a.begin(), a.end(), part) != a.end()) return true;
  return false;
}

}  // namespace

std::vector<std::string> meaningParts(std::string_view meaning) {
  // Notes go before the split, so a semicolon inside brackets separates nothing: "run (a; b); jog;
  // run" gives "run" and "jog", the repeat being dropped. The named string keeps the views below
  // alive.
  const std::string plain = withoutNotes(meaning);
  const std::string_view text = plain;
  std::vector<std::string> parts;
  auto keep = [&](std::size_t from, std::size_t to) {
    std::string_view part = trimmed(text.substr(from, to - from));
    if (!part.empty() && std::find(parts.begin(), parts.end(), part) == parts.end())
      parts.emplace_back(part);
  };
  std::size_t from = 0;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == ';') {
      keep(from, i);
      from = ++i;
    } else if (startsWith(text, i, kWideSemicolon)) {
      keep(from, i);
      from = i += kWideSemicolon.size();
    } else {
      ++i;
    }
  }
  // The last part has no separator after it.
  keep(from, text.size());
  return parts;
}

// Blank meanings have no parts, so two of them share nothing.
bool meaningsShare(std::string_view a, std::string_view b) {
  return sharePart(meaningParts(a), meaningParts(b));
}

std::vector<std::string> homophoneSpellings(std::string_view text) {
  std::vector<std::string> spellings;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find(';'), text.size());
    const std::string_view spelling = trimmed(text.substr(0, end));
    if (!spelling.empty()) spellings.emplace_back(spelling);
    // Without a semicolon `end` is the text's size, and the min keeps remove_prefix from running
    // past the end.
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return spellings;
}

PromptKind promptOfTestType(int type, int reviewType) {
  // Tested first, so the review type wins even if it equals 2.
  if (type == reviewType) return PromptKind::MeaningAndRecording;
  return type == 2 ? PromptKind::Recording : PromptKind::Meaning;
}

BookAnswers::BookAnswers(const engine::ValueMap& dict, int bookIndex) {
  const int units = unitCountOf(dict, bookIndex);
  for (int u = 1; u <= units; ++u) {
    const int count = wordCountOf(dict, bookIndex, u);
    for (int w = 1; w <= count; ++w) {
      // Units and words count from 1. The trimmed view is copied into a string within the same
      // expression, while the text it points into still exists.
      words_.push_back({u, w, dictText(dict, wordEnKey(bookIndex, u, w)),
                        std::string(trimmed(dictText(dict, wordYbKey(bookIndex, u, w)))),
                        meaningParts(dictText(dict, wordCnKey(bookIndex, u, w))),
                        homophoneSpellings(dictText(dict, wordHpKey(bookIndex, u, w)))});
    }
  }
}

// Null when the book has no such word; the pointer leads into words_.
const BookAnswers::Word* BookAnswers::find(int unit, int word) const {
  for (const Word& w : words_)
    if (w.unit == unit && w.word == word) return &w;
  return nullptr;
}

bool BookAnswers::accepts(const WordInfo& asked, PromptKind prompt, std::string_view typed) const {
  if (isAnswerRight(typed, asked.enText)) return true;
  // Shown the meaning and played the sound, the child was asked for this one word.
  if (prompt == PromptKind::MeaningAndRecording) return false;
  // The meaning is read from the question, as the child saw it; the sound from the catalogue.
  std::vector<std::string> askedMeanings;
  std::string askedSound;
  if (prompt == PromptKind::Meaning) {
    askedMeanings = meaningParts(asked.cnText);
  } else if (const Word* own = find(asked.unitNum, asked.wordNum)) {
    for (const std::string& spelling : own->homophones)
      if (isAnswerRight(typed, spelling)) return true;
    askedSound = own->transcription;
  }
  // Without a sound to compare, an empty transcription would equal that of every word that lacks
  // one.
  if (askedMeanings.empty() && askedSound.empty()) return false;
  for (const Word& other : words_) {
    if (other.unit == asked.unitNum && other.word == asked.wordNum) continue;
    if (!isAnswerRight(typed, other.en)) continue;
    if (prompt == PromptKind::Recording) {
      if (other.transcription == askedSound) return true;
      // Goes on searching, as another entry with the same spelling may carry the matching
      // transcription.
      continue;
    }
    if (sharePart(askedMeanings, other.meanings)) return true;
  }
  return false;
}

}  // namespace wf
