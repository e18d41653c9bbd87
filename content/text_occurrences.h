#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/base/value.h"

namespace wf {

// Where a word of the book occurs in the textbook's English, so a word card can lead to the
// sentence it is used in.

// One region's English text on a page of the book package.
struct RegionText {
  int page = 0;
  int region = 0;
  std::string en;
};

struct TextPlace {
  int page = 0;
  int region = 0;
  friend bool operator==(const TextPlace&, const TextPlace&) = default;
  friend auto operator<=>(const TextPlace&, const TextPlace&) = default;
};

// The English texts of a package's content dictionary ("page_%d_%d_en"), pages "page_start_no"
// to "page_num" in order, leaving out the word pages ("page_word_start_no" to
// "page_word_end_no") and regions without text.
std::vector<RegionText> packageRegionTexts(const engine::ValueMap& dict);

// The words of a text, folded for matching: runs of letters (ASCII and Latin accented ones),
// digits, apostrophes (' and ’, read as ') and hyphens, ASCII capitals in lower case.
std::vector<std::string> textWords(std::string_view text);

// The places whose text holds the word (a phrase: its words in sequence) as whole words, in
// page then region order, each place once. A word with no words in it is found nowhere.
std::vector<TextPlace> findWordInTexts(std::string_view word, const std::vector<RegionText>& texts);

// The same for many words over one set of texts: each text is split once, and a word's
// candidates are the places of its first word only.
class TextIndex {
 public:
  explicit TextIndex(const std::vector<RegionText>& texts);
  std::vector<TextPlace> find(std::string_view word) const;

 private:
  struct Region {
    TextPlace place;
    std::vector<std::string> words;
  };
  struct Start {
    std::size_t region;
    std::size_t at;  // index of the word in the region
  };
  std::vector<Region> regions_;  // page then region order
  std::unordered_map<std::string, std::vector<Start>> starts_;
};

}  // namespace wf
