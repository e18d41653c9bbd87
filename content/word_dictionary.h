#pragma once

#include <list>
#include <string>

#include "content/word_info.h"
#include "engine/base/value.h"

namespace wf {

// Reads of one book's words from a copy of the catalogue's word dictionary ("dict"). A missing
// number reads 0 and a missing text reads empty, as the screens' insert-on-miss lookups would,
// but the dictionary is left as it is, so a word count far beyond the words present cannot make
// it grow.
int dictInt(const engine::ValueMap& dict, const std::string& key);
std::string dictText(const engine::ValueMap& dict, const std::string& key);
// A number that may have a fraction (font sizes); missing reads 0.
float dictFloat(const engine::ValueMap& dict, const std::string& key);

int unitCountOf(const engine::ValueMap& dict, int bookIndex);
int wordCountOf(const engine::ValueMap& dict, int bookIndex, int unit);
// One word of the book with its texts; missing texts read empty.
WordInfo wordAt(const engine::ValueMap& dict, int bookIndex, int unit, int word);

// Every word of the book in catalogue order: unit 1 word 1, unit 1 word 2, ..., then unit 2.
std::list<WordInfo> gatherBookWords(const engine::ValueMap& dict, int bookIndex);
// Alphabetical by compare_wordInfo with the list's stable merge sort: words equal but for case
// keep their catalogue order.
void sortBookWords(std::list<WordInfo>& words);

// The card's phonetic line: "[ ", the transcription, " ]".
std::string phoneticLine(const std::string& transcription);

}  // namespace wf
