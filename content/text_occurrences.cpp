/*
 * Splits English texts into folded words and finds the regions where a word or phrase stands as
 * whole words. The package dictionary is first reduced to texts with page and region numbers;
 * TextIndex then splits each text once and maps every word to the spots where it occurs. A lookup
 * splits its query with the same textWords, so both sides fold alike. The spots are positions in
 * regions_, which must therefore be sorted before the map is filled.
 */
#include "content/text_occurrences.h"

#include <algorithm>

#include "content/content_keys.h"
#include "content/word_dictionary.h"
#include "engine/base/utf8.h"

namespace wf {

namespace {

// Hyphens and apostrophes join letters, so "ice-cream" is one word and the phrase "ice cream" does
// not match it.
bool isWordPoint(char32_t c) {
  if ((c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9')) return true;
  if (c == U'\'' || c == U'\u2019' || c == U'-') return true;
  // Latin letters with accents (café, naïve); × and ÷ are signs.
  return c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7;
}

// Appends one code point as UTF-8: é (U+00E9) becomes the bytes C3 A9. Three bytes reach only to
// U+FFFF, which covers what isWordPoint lets through.
void appendPoint(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// Page and region of a key "page_P_R_en" written as the key functions write it (no sign, no
// leading zero); false for any other key.
bool regionEnKeyNumbers(const std::string& key, int& page, int& region) {
  constexpr std::string_view head = "page_", tail = "_en";
  // The length test must come first: "page_en" has both the head and the tail, sharing one
  // underscore, and the middle's length would wrap below zero.
  if (key.size() <= head.size() + tail.size() || key.compare(0, head.size(), head) != 0 ||
      key.compare(key.size() - tail.size(), tail.size(), tail) != 0)
    return false;
  const std::string_view middle =
      std::string_view(key).substr(head.size(), key.size() - head.size() - tail.size());
  const std::size_t bar = middle.find('_');
  if (bar == std::string_view::npos) return false;
  auto number = [](std::string_view digits, int& out) {
    // Nine digits always fit an int, so the sum below cannot overflow. A lone "0" passes here and
    // is refused by the final test for a positive number.
    if (digits.empty() || digits.size() > 9 || (digits[0] == '0' && digits.size() > 1))
      return false;
    out = 0;
    for (char c : digits) {
      if (c < '0' || c > '9') return false;
      out = out * 10 + (c - '0');
    }
    return out > 0;
  };
  return number(middle.substr(0, bar), page) && number(middle.substr(bar + 1), region);
}

}  // namespace

std::vector<RegionText> packageRegionTexts(const engine::ValueMap& dict) {
  // Read from the keys present, so a page count far beyond the pages costs nothing.
  std::vector<RegionText> texts;
  const int first = dictInt(dict, kPageStartNoKey);
  const int last = dictInt(dict, kPageNumKey);
  const int wordStart = dictInt(dict, kPageWordStartNoKey);
  const int wordEnd = dictInt(dict, kPageWordEndNoKey);
  for (const auto& [key, value] : dict) {
    int page = 0, region = 0;
    if (!regionEnKeyNumbers(key, page, region)) continue;
    // Missing word page bounds both read 0 and exclude nothing, as page numbers start at 1.
    if (page < first || page > last || (wordStart <= page && page <= wordEnd)) continue;
    // A page without a stored region count reads 0, so all its regions are dropped.
    if (region > dictInt(dict, pageRegionCountKey(page))) continue;
    std::string en = value.asString();
    if (!en.empty()) texts.push_back({page, region, std::move(en)});
  }
  // Numbers decide the order, since as text page 10 would come before page 2.
  std::sort(texts.begin(), texts.end(), [](const RegionText& a, const RegionText& b) {
    return a.page != b.page ? a.page < b.page : a.region < b.region;
  });
  return texts;
}

std::vector<std::string> textWords(std::string_view text) {
  std::vector<std::string> words;
  std::string current;
  for (char32_t c : engine::utf8::decode(text)) {
    if (!isWordPoint(c)) {
      // A moved-from string has no guaranteed content; clear() makes it empty for the next word.
      if (!current.empty()) words.push_back(std::move(current)), current.clear();
      continue;
    }
    // Only ASCII capitals fold, so É and é stay different letters.
    if (c >= U'A' && c <= U'Z') c = c - U'A' + U'a';
    if (c == U'\u2019') c = U'\'';
    appendPoint(current, c);
  }
  if (!current.empty()) words.push_back(std::move(current));
  return words;
}

std::vector<TextPlace> findWordInTexts(std::string_view word,
                                       const std::vector<RegionText>& texts) {
  return TextIndex(texts).find(word);
}

TextIndex::TextIndex(const std::vector<RegionText>& texts) {
  regions_.reserve(texts.size());
  for (const RegionText& t : texts) regions_.push_back({{t.page, t.region}, textWords(t.en)});
  std::stable_sort(regions_.begin(), regions_.end(),
                   [](const Region& a, const Region& b) { return a.place < b.place; });
  // Walking regions and words in ascending order leaves each word's list in place order, which
  // find() relies on.
  for (std::size_t r = 0; r < regions_.size(); ++r) {
    const std::vector<std::string>& words = regions_[r].words;
    for (std::size_t i = 0; i < words.size(); ++i) starts_[words[i]].push_back({r, i});
  }
}

std::vector<TextPlace> TextIndex::find(std::string_view word) const {
  const std::vector<std::string> phrase = textWords(word);
  std::vector<TextPlace> places;
  if (phrase.empty()) return places;
  auto candidates = starts_.find(phrase.front());
  if (candidates == starts_.end()) return places;
  for (const Start& s : candidates->second) {
    const Region& region = regions_[s.region];
    // Starts in one region are adjacent, so comparing with the last place found is enough to list
    // it once.
    if (!places.empty() && places.back() == region.place) continue;
    // A phrase of two words starting at the last of five has 1 word left and is skipped, which
    // keeps std::equal inside the region.
    if (region.words.size() - s.at < phrase.size()) continue;
    if (std::equal(phrase.begin() + 1, phrase.end(),
                   region.words.begin() + static_cast<std::ptrdiff_t>(s.at) + 1))
      places.push_back(region.place);
  }
  return places;
}

}  // namespace wf
