#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "content/text_occurrences.h"

namespace wf {

// The stored word-to-text index of one book: for each word of the book that occurs in the
// package's English, the places it occurs, in page then region order. Written into the book
// folder once a package is in place, so the word cards need not split the texts again.

inline constexpr const char* kTextIndexFileName = "text_index.txt";
// A stored index larger than this is not ours (the series' largest is a few kilobytes): it is
// built again instead of read.
inline constexpr std::uint64_t kMaxTextIndexBytes = std::uint64_t{16} << 20;

// A word as the index keys it: its words for matching, one space apart ("Ice  Cream" and
// "ice cream" are one key). Empty for a word with no words in it.
std::string textIndexKey(const std::string& word);

struct WordTextIndex {
  std::map<std::string, std::vector<TextPlace>> places;  // by textIndexKey; no empty lists

  // The places of a word of the book; none when it occurs nowhere.
  std::vector<TextPlace> find(const std::string& word) const;
  friend bool operator==(const WordTextIndex&, const WordTextIndex&) = default;
};

// The index of the given words over the package's content dictionary (its region texts, the
// word pages left out).
WordTextIndex buildWordTextIndex(const std::vector<std::string>& words,
                                 const engine::ValueMap& packageDict);

// The stored form: a header line, then one line a word, "key<TAB>page:region page:region".
std::string formatWordTextIndex(const WordTextIndex& index);
// Nothing when the bytes are not an index of this form (a foreign, cut short or older file):
// the caller builds it again.
std::optional<WordTextIndex> parseWordTextIndex(const std::string& bytes);

// Writes the index to `path` (below the writable `root`, written as engine/storage/root_writes.h
// writes) through a file beside it renamed into place, so a reader never sees half of one; false
// with `error` set when any write, close or rename fails.
bool writeWordTextIndex(const std::string& root, const std::string& path,
                        const WordTextIndex& index, std::string& error);

// Builds the index of `words` over the package dictionary in `contentFolder` (a folder ending
// in "/", read without following links below it) and writes it beside that dictionary. A
// package without English texts gets an empty index: it simply has no places. False with
// `error` set when the dictionary cannot be read or the index cannot be written.
bool writeBookTextIndex(const std::string& root, const std::string& contentFolder,
                        const std::vector<std::string>& words, std::string& error);

// The stored index is there and no older than the package's dictionary it was built from.
bool isWordTextIndexCurrent(const std::string& indexPath, const std::string& dictionaryPath);

// The index of the package in `contentFolder` for a word card: the stored one when it is
// current, at most kMaxTextIndexBytes and reads as ours; otherwise built again from the dictionary
// there and stored (a store that fails still gives the index, `error` saying why). Nothing, `error`
// set, when the dictionary cannot be read. Blocks on the files: for a worker thread.
std::optional<WordTextIndex> loadBookTextIndex(const std::string& root,
                                               const std::string& contentFolder,
                                               const std::vector<std::string>& words,
                                               std::string& error);

}  // namespace wf
