#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "content/word_info.h"
#include "engine/base/value.h"

namespace wf {

// One Chinese meaning or one sound can stand for two words of a book (再见: "goodbye" and
// "bye"); a child who writes the other word has not answered wrong.

// The separate meanings of a catalogue meaning: notes in brackets （…） or (…) removed (nested
// ones too; an opening bracket never closed is kept as text), then split on "；" and ";", each
// part trimmed of spaces (ASCII and U+3000), blank parts dropped.
std::vector<std::string> meaningParts(std::string_view meaning);

// The two meanings have at least one part in common.
bool meaningsShare(std::string_view a, std::string_view b);

// The same-sound spellings of a catalogue "b%d_hp%d_%d" text: split on ";", each trimmed of
// spaces, blank parts dropped.
std::vector<std::string> homophoneSpellings(std::string_view text);

// How the question put the word: its Chinese meaning (type 1), its recording (type 2), or both
// (the notebook's review and today's lesson).
enum class PromptKind { Meaning, Recording, MeaningAndRecording };

// The prompt of a spelling test of the given type (1, 2, or the review's).
PromptKind promptOfTestType(int type, int reviewType);

// The words of one book with what a prompt can share: meaning parts, phonetic transcription and
// same-sound spellings. Built once per test from the catalogue's word dictionary; each check
// walks the book's words.
class BookAnswers {
 public:
  BookAnswers(const engine::ValueMap& dict, int bookIndex);

  // Right by the answer check against the asked word itself, or else by what the prompt gave
  // the child. A meaning alone (Meaning): another word of the book that shares a meaning part
  // with the asked one. A sound alone (Recording): another word of the book with the same
  // non-empty transcription, or one of the asked word's same-sound spellings, series word or
  // not. Meaning and sound together name one word: only the word itself. The asked word is
  // found by its unit and word number.
  bool accepts(const WordInfo& asked, PromptKind prompt, std::string_view typed) const;

  std::size_t size() const { return words_.size(); }

 private:
  struct Word {
    int unit;
    int word;
    std::string en;
    std::string transcription;
    std::vector<std::string> meanings;
    std::vector<std::string> homophones;
  };
  const Word* find(int unit, int word) const;

  std::vector<Word> words_;  // catalogue order
};

}  // namespace wf
