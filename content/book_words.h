#pragma once

#include <string>
#include <vector>

#include "engine/base/value.h"

namespace wf {

// A word as the child's record keys it within a book: its unit and English text.
struct WordKey {
  int unit = 0;
  std::string word;
  friend bool operator==(const WordKey&, const WordKey&) = default;
};

// Every word the book has, in catalogue order (from the catalogue's word dictionary): what the
// record's reads are bounded by, so rows for words the book does not have are never counted.
std::vector<WordKey> bookWordKeys(const engine::ValueMap& dict, int book);

// The keys as one JSON array of [unit, "word"] pairs (strings escaped as JSON asks), the form
// a single bound parameter carries them in.
std::string wordKeysJson(const std::vector<WordKey>& words);

}  // namespace wf
