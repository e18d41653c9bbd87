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

// How the question put the word: its Chinese meaning (type 1) or its recording (type 2).
enum class PromptKind { Meaning, Recording };

// The words of one book with what a prompt can share: meaning parts and phonetic transcription.
// Built once per test from the catalogue's word dictionary; each check walks the book's words.
class BookAnswers {
 public:
  BookAnswers(const engine::ValueMap& dict, int bookIndex);

  // Right by the answer check against the asked word itself, or against another word of the
  // book that shares a meaning part with the asked one (Meaning) or has the same non-empty
  // transcription (Recording). The asked word is found by its unit and word number.
  bool accepts(const WordInfo& asked, PromptKind prompt, std::string_view typed) const;

  std::size_t size() const { return words_.size(); }

 private:
  struct Word {
    int unit;
    int word;
    std::string en;
    std::string transcription;
    std::vector<std::string> meanings;
  };
  const Word* find(int unit, int word) const;

  std::vector<Word> words_;  // catalogue order
};

}  // namespace wf
